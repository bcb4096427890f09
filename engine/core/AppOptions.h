#pragma once
// The engine switches of the client, read from the settings (built-in defaults,
// settings file, CLIENT_* variables, flags: one path for every key).
#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace engine {

struct AppOptions {
    bool headless = false;
    bool virtualTime = false;        // frames advance a virtual clock by 1/60 s
    int frames = 0;                  // end after N frames (0: run until closed)
    std::string screenshot;          // PNG of the last frame
    std::string script;              // test driver steps
    int width = 1280, height = 720;  // window (or off-screen) pixels
    std::optional<int> debug;        // DEBUG level 0..2
    bool debugFps = false;           // frame rate drawn over the scene
    bool debugMem = false;           // memory in use logged every 10 s
    bool damageRedraw = true;        // redraw only the regions that changed (screenshots draw whole)
    std::string renderer = "auto";   // window: "auto", "software" or "accelerated"
    std::string frameTrace;          // file of one line a frame with its cost; "" none
    bool hiddenWindowOk = false;     // benchmarks: a window on SDL's off-screen driver
    std::string error;               // set when a value is malformed; names the setting

    // From the settings object (keys as in engine/services/Settings.h); missing
    // keys keep the defaults above.
    static AppOptions fromSettings(const Value& settings);
};

}  // namespace engine
