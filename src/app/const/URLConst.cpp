/*
 * Expands URLRoutes.def into one static table and looks routes up by path or constant name.
 */
#include "app/const/URLConst.h"

#include <array>

namespace {
constexpr URLRoute kRoutes[] = {
#define URL_ROUTE(NAME, PATH, REPLY, PUBLISH) {#NAME, PATH, REPLY, PUBLISH},
#include "app/const/URLRoutes.def"
#undef URL_ROUTE
};
}  // namespace

std::span<const URLRoute> URLConst::routes() { return kRoutes; }

const URLRoute* URLConst::findByPath(std::string_view path) {
    // A linear search with exact comparison: the path must come without API_URL_PREFIX, and the
    // first match wins.
    for (const auto& r : kRoutes)
        if (r.path == path) return &r;
    return nullptr;
}

const URLRoute* URLConst::findByConstant(std::string_view constant) {
    for (const auto& r : kRoutes)
        if (r.constant == constant) return &r;
    return nullptr;
}
