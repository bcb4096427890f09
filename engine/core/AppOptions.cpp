#include "engine/core/AppOptions.h"

#include <charconv>
#include <string_view>

namespace engine {
namespace {
bool toInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string AppOptions::usage() {
    return "usage: client [--headless] [--virtual-time] [--frames N] [--screenshot FILE] [--script FILE]\n"
           "              [--size WxH] [--debug 0|1|2] [--settings FILE]";
}

AppOptions AppOptions::parse(int argc, const char* const* argv) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        std::string value;
        bool inlineValue = false;
        if (a.starts_with("--")) {
            if (auto eq = a.find('='); eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                inlineValue = true;
            }
        }
        auto need = [&](std::string& dst) {
            if (inlineValue) {
                dst = value;
                return true;
            }
            if (i + 1 >= argc) {
                o.error = a + " needs a value";
                return false;
            }
            dst = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--virtual-time") {
            o.virtualTime = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            if (!need(v)) break;
            if (!toInt(v, o.frames) || o.frames < 0) {
                o.error = "--frames needs a whole number of frames, not '" + v + "'";
                break;
            }
        } else if (a == "--screenshot") {
            if (!need(o.screenshot)) break;
        } else if (a == "--script") {
            if (!need(o.script)) break;
        } else if (a == "--settings") {
            if (!need(o.settings)) break;
        } else if (a == "--size") {
            if (!need(v)) break;
            auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !toInt(std::string_view(v).substr(0, x), w) ||
                !toInt(std::string_view(v).substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
                o.error = "--size needs WIDTHxHEIGHT, not '" + v + "'";
                break;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--debug") {
            if (!need(v)) break;
            int d = 0;
            if (!toInt(v, d) || d < 0 || d > 2) {
                o.error = "--debug needs 0, 1 or 2, not '" + v + "'";
                break;
            }
            o.debug = d;
        } else {
            o.extra.push_back(argv[i] ? argv[i] : "");
        }
    }
    return o;
}

}  // namespace engine
