/*
 * Builds the options from a settings object, accepting numbers and switches either as such or as
 * text. Absent and null keys leave the defaults alone. The first malformed value is described in
 * error and later checks are skipped, so a caller must look at error before using the rest, which
 * may be only partly filled.
 */
#include "engine/core/AppOptions.h"

#include <cctype>
#include <cstdint>
#include <charconv>
#include <string_view>

namespace engine {
namespace {
// The whole text must be a number: "12px", "+12" and "" all fail. out may be written even when the
// result is false, as "12px" stores 12 first.
bool toInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Texts are returned bare, since dump() would put them in quotes.
std::string shown(const Value& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// A whole number given as a number or as its decimal text.
bool wholeNumber(const Value& v, int& out) {
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        // Checked at 64 bits before narrowing, so 3000000000 is refused and does not wrap.
        if (i < INT32_MIN || i > INT32_MAX) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (d != static_cast<double>(static_cast<int64_t>(d)) || d < INT32_MIN || d > INT32_MAX) return false;
        out = static_cast<int>(d);
        return true;
    }
    return v.is_string() && toInt(v.get<std::string>(), out);
}

// An empty result means the value was not understood. Among integers only 0 and 1 count; 2 is
// refused.
std::optional<bool> yesNo(const Value& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer() && (v.get<int64_t>() == 0 || v.get<int64_t>() == 1)) return v.get<int64_t>() == 1;
    if (!v.is_string()) return std::nullopt;
    std::string s;
    // tolower() is undefined for negative values, which a plain char can hold for non-ASCII bytes;
    // hence the cast.
    for (char c : v.get<std::string>()) s.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
    // Empty text means no, so it also turns off a switch that is on by default.
    if (s == "false" || s == "0" || s == "no" || s == "off" || s.empty()) return false;
    return std::nullopt;
}
}  // namespace

AppOptions AppOptions::fromSettings(const Value& s) {
    AppOptions o;
    // The returned pointer refers into s. Settings that are not an object behave as if every key
    // were absent.
    auto field = [&](const char* key) -> const Value* {
        if (!s.is_object()) return nullptr;
        auto it = s.find(key);
        return it == s.end() || it->is_null() ? nullptr : &*it;
    };
    auto boolean = [&](const char* key, bool& dst) {
        const Value* v = field(key);
        if (!v || !o.error.empty()) return;
        if (auto b = yesNo(*v)) dst = *b;
        else o.error = std::string("setting ") + key + " must be true or false, not '" + shown(*v) + "'";
    };
    auto text = [&](const char* key, std::string& dst) {
        if (const Value* v = field(key)) dst = v->is_string() ? v->get<std::string>() : v->dump();
    };
    boolean("headless", o.headless);
    boolean("virtual_time", o.virtualTime);
    boolean("debug_fps", o.debugFps);
    boolean("debug_mem", o.debugMem);
    boolean("damage_redraw", o.damageRedraw);
    text("screenshot", o.screenshot);
    text("frame_trace", o.frameTrace);
    text("renderer", o.renderer);
    if (o.error.empty() && o.renderer != "auto" && o.renderer != "software" && o.renderer != "accelerated")
        o.error = "setting renderer needs auto, software or accelerated, not '" + o.renderer + "'";
    text("script", o.script);
    if (!o.error.empty()) return o;
    if (const Value* v = field("frames")) {
        if (!wholeNumber(*v, o.frames) || o.frames < 0) {
            o.error = "setting frames needs a whole number of frames (0: run until closed), not '" + shown(*v) + "'";
            return o;
        }
    }
    if (const Value* v = field("size")) {
        std::string t = shown(*v);
        auto x = t.find('x');
        int w = 0, h = 0;
        // Without the npos test, "1280" would be parsed whole for both sides and give 1280x1280.
        // Only the first x splits, so "1280x720x2" fails on "720x2".
        if (x == std::string::npos || !toInt(std::string_view(t).substr(0, x), w) ||
            !toInt(std::string_view(t).substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
            o.error = "setting size needs WIDTHxHEIGHT, not '" + t + "'";
            return o;
        }
        o.width = w;
        o.height = h;
    }
    if (const Value* v = field("debug")) {
        int d = 0;
        if (!wholeNumber(*v, d) || d < 0 || d > 2) {
            o.error = "setting debug needs 0, 1 or 2, not '" + shown(*v) + "'";
            return o;
        }
        // Assigned only when the key is present and valid, so an empty optional still tells "not
        // set" from level 0.
        o.debug = d;
    }
    return o;
}

}  // namespace engine
