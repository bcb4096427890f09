// libFuzzer target: the AMF3 decoder must survive any bytes, whatever it accepts
// must encode and decode again, and every object it builds must hold its members
// sorted by key with no key twice (lookups rely on it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/services/Amf3.h"

static bool wellFormed(const engine::Value& v) {
    if (v.is_array()) {
        for (const auto& e : v) {
            if (!wellFormed(e)) return false;
        }
    } else if (v.is_object()) {
        const std::string* prev = nullptr;
        for (const auto& [k, e] : v.get_ref<const engine::Value::object_t&>()) {
            if (prev && !(*prev < k)) return false;
            if (!wellFormed(e)) return false;
            prev = &k;
        }
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto r = engine::amf3::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r.ok) {
        if (!wellFormed(r.value)) __builtin_trap();
        auto again = engine::amf3::decode(engine::amf3::encode(r.value));
        if (!again.ok) __builtin_trap();
    }
    return 0;
}
