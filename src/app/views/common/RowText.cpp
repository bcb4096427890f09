/*
 * Reads loosely typed number fields and trims texts to a column.
 */
#include "app/views/common/RowText.h"

#include <string_view>

#include "app/utils/Utf8.h"

namespace row_text {

int64_t numberOf(const engine::Value& row, const char* key) {
    const engine::Value v = row.value(key, engine::Value());
    if (auto i = engine::val::integer(v)) return *i;
    if (auto t = engine::val::text(v)) {
        try {
            // Leading digits are enough ("12ab" gives 12); no digits or an overflow throws and
            // becomes 0.
            return std::stoll(*t);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

void setFitting(engine::Text& t, const std::string& full, float maxWidth, const std::string& tail) {
    t.setString(full + tail);
    std::string_view kept = full;
    while (t.getContentSize().width > maxWidth && !kept.empty()) {
        // One byte less makes utf8Prefix drop the last character whole, so no broken sequence is
        // drawn.
        kept = utf8Prefix(kept, kept.size() - 1);
        while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
        t.setString(std::string(kept) + "..." + tail);
    }
}

}  // namespace row_text
