#pragma once
// Command-line switches of the client shared by every start-up path.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    bool headless = false;
    bool virtualTime = false;   // --virtual-time: frames advance a virtual clock by 1/60 s
    int frames = -1;            // --frames N: end after N frames (-1: run until closed)
    std::string screenshot;     // --screenshot FILE: PNG of the last frame
    std::string script;         // --script FILE: test driver steps
    int width = 1280, height = 720;  // --size WxH: window (or off-screen) pixels
    std::optional<int> debug;   // --debug N: DEBUG level 0..2
    std::string settings;       // --settings FILE (read by the services layer)
    std::vector<std::string> extra;  // unrecognised arguments, in order
    bool help = false;
    std::string error;  // set when an argument is malformed

    static AppOptions parse(int argc, const char* const* argv);
    static std::string usage();
};

}  // namespace engine
