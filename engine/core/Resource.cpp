/*
 * Turns a resource name into the path of an existing file: the resolver that was plugged in
 * answers alone when there is one, otherwise the built-in search does.
 */
#include "engine/core/Resource.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace engine {
namespace {
// Held in a function, so it is constructed on first use even if another file's static initialiser
// is the caller.
ResourceResolver& resolver() {
    static ResourceResolver r;
    return r;
}
// With the error_code overload a failed lookup counts as "not a file" instead of throwing.
bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}
const std::string& baseDir() {
    static std::string dir = [] {
        std::string d;
        if (char* b = SDL_GetBasePath()) {
            d = b;
            SDL_free(b);
        }
        return d;
    }();
    return dir;
}
}  // namespace

void setResourceResolver(ResourceResolver fn) { resolver() = std::move(fn); }

std::string defaultResolveResource(const std::string& name) {
    if (name.empty()) return "";
    if (isFile(name)) return name;
    std::filesystem::path rel(name);
    // Joining an absolute path to "res" would discard the "res" part.
    if (rel.is_absolute()) return "";
    if (isFile("res" / rel)) return ("res" / rel).string();
    // Beside the executable: build/client finds the checkout's res/.
    if (!baseDir().empty()) {
        std::filesystem::path b(baseDir());
        for (auto p : {b / "res" / rel, b / ".." / "res" / rel})
            if (isFile(p)) return p.lexically_normal().string();
    }
    return "";
}

std::string resolveResource(const std::string& name) {
    if (resolver()) return resolver()(name);
    return defaultResolveResource(name);
}

}  // namespace engine
