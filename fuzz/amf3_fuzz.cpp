// libFuzzer target: the AMF3 decoder must survive any bytes, and whatever it
// accepts must encode and decode again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/services/Amf3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto r = engine::amf3::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r.ok) {
        auto again = engine::amf3::decode(engine::amf3::encode(r.value));
        if (!again.ok) __builtin_trap();
    }
    return 0;
}
