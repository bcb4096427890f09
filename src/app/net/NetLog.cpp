/*
 * Builds the JSON text for log lines from a masked copy, so the value that is sent or dispatched
 * is never altered.
 */
#include "app/net/NetLog.h"

#include <array>

namespace netlog {

// The match is exact and case-sensitive; a new secret field needs its name in this list.
bool isSecretKey(std::string_view key) {
    static constexpr std::array<std::string_view, 6> kSecret = {"token",        "password", "old_password",
                                                                "new_password", "email",    "access_token"};
    for (auto k : kSecret)
        if (k == key) return true;
    return false;
}

engine::Value masked(const engine::Value& v) {
    if (v.is_object()) {
        engine::Value out = engine::Value::object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            // A secret that holds a list or record is replaced whole, not descended into. Null
            // stays null, so the log still shows that the field was empty.
            if (isSecretKey(it.key()) && !it.value().is_null()) out[it.key()] = "***";
            else out[it.key()] = masked(it.value());
        }
        return out;
    }
    if (v.is_array()) {
        engine::Value out = engine::Value::array();
        for (const auto& e : v) out.push_back(masked(e));
        return out;
    }
    return v;
}

std::string maskedJson(const engine::Value& v) {
    return masked(v).dump(-1, ' ', false, engine::Value::error_handler_t::replace);
}

}  // namespace netlog
