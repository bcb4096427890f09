#include "engine/core/ScriptDriver.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"

namespace engine {
namespace {
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Physical window coordinates of a design point (inverse of pixelToDesign).
void toWindow(const Director& d, Vec2 p, int& x, int& y) {
    Vec2 o = d.pixelToDesign(0, 0), one = d.pixelToDesign(1000, 0);
    float k = (one.x - o.x) / 1000.0f;  // design units per window unit
    if (k <= 0) k = 1;
    x = static_cast<int>(std::lround(p.x / k));
    y = static_cast<int>(std::lround((o.y - p.y) / k));
}

bool sdlEvents() { return SDL_WasInit(SDL_INIT_EVENTS) != 0; }
}  // namespace

bool ScriptDriver::load(const std::string& text) {
    steps_.clear();
    failures_.clear();
    error_.clear();
    pos_ = 0;
    resumeAt_ = -1;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::vector<Step> out;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        Step s;
        s.line = lineNo;
        size_t sp = line.find_first_of(" \t");
        s.op = line.substr(0, sp);
        std::string rest = sp == std::string::npos ? "" : trim(line.substr(sp));
        auto fail = [&](const std::string& why) {
            error_ = "script line " + std::to_string(lineNo) + ": " + why;
            steps_.clear();
            return false;
        };
        if (s.op == "wait") {
            double secs = -1;
            auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), secs);
            if (ec != std::errc() || p != rest.data() + rest.size() || !(secs >= 0) || secs > 86400)
                return fail("wait needs seconds, not '" + rest + "'");
            s.arg = rest;
        } else if (s.op == "touch" || s.op == "screenshot") {
            if (rest.empty()) return fail(s.op + " needs an argument");
            s.arg = rest;
        } else if (s.op == "type") {
            size_t sp2 = rest.find_first_of(" \t");
            if (rest.empty()) return fail("type needs a node name");
            s.arg = rest.substr(0, sp2);
            // The text is the rest of the raw line after one separator, spaces kept.
            if (sp2 != std::string::npos) {
                std::string full = raw;
                while (!full.empty() && (full.back() == '\r' || full.back() == '\n')) full.pop_back();
                size_t at = full.find(s.op);
                at = full.find(s.arg, at + s.op.size());
                s.text = full.substr(std::min(full.size(), at + s.arg.size() + 1));
            }
        } else if (s.op == "back" || s.op == "quit") {
            if (!rest.empty()) return fail(s.op + " takes no argument");
        } else {
            return fail("unknown step '" + s.op + "'");
        }
        out.push_back(std::move(s));
    }
    steps_ = std::move(out);
    return true;
}

bool ScriptDriver::loadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error_ = "cannot read script " + path;
        steps_.clear();
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return load(ss.str());
}

bool ScriptDriver::waiting() const { return resumeAt_ >= 0 && scheduler().now() < resumeAt_ - 1e-9; }

double ScriptDriver::waitRemaining() const { return waiting() ? resumeAt_ - scheduler().now() : 0; }

void ScriptDriver::pump() {
    if (waiting()) return;
    resumeAt_ = -1;
    while (pos_ < steps_.size() && !director_.quitRequested()) {
        const Step s = steps_[pos_++];
        if (s.op == "wait") {
            double secs = std::stod(s.arg);
            if (secs > 0) {
                resumeAt_ = scheduler().now() + secs;
                return;
            }
            continue;
        }
        run(s);
    }
}

void ScriptDriver::run(const Step& s) {
    auto failure = [&](const std::string& why) {
        std::string msg = "script line " + std::to_string(s.line) + ": " + why;
        log(msg);
        failures_.push_back(msg);
    };
    auto scene = director_.getRunningScene();
    auto findNode = [&](const std::string& name) -> NodePtr {
        if (!scene) return nullptr;
        if (scene->getName() == name) return scene;
        return scene->findByName(name);
    };
    if (s.op == "touch") {
        NodePtr n = findNode(s.arg);
        if (!n) return failure("no node named '" + s.arg + "'");
        Size sz = n->getContentSize();
        Vec2 c = n->convertToWorldSpace({sz.width / 2, sz.height / 2});
        debugLog(1, "script: touch ", s.arg, " at ", c.x, ",", c.y);
        if (!sdlEvents()) {
            director_.touchBegan(c);
            director_.touchEnded(c);
            return;
        }
        // Real input: a left button press and release at the node's centre.
        int x = 0, y = 0;
        toWindow(director_, c, x, y);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        director_.processEvents();
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        director_.processEvents();
    } else if (s.op == "type") {
        NodePtr n = findNode(s.arg);
        if (!n) return failure("no node named '" + s.arg + "'");
        if (!n->acceptsTextInput()) return failure("node '" + s.arg + "' takes no text");
        director_.setTextFocus(n);
        if (!sdlEvents()) {
            director_.typeText(s.text);
            return;
        }
        // SDL text events carry at most 31 bytes; split on character boundaries.
        size_t i = 0;
        while (i < s.text.size()) {
            size_t end = std::min(s.text.size(), i + 31);
            while (end < s.text.size() && end > i && (static_cast<unsigned char>(s.text[end]) & 0xC0) == 0x80) --end;
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            std::string chunk = s.text.substr(i, end - i);
            std::copy(chunk.begin(), chunk.end(), e.text.text);
            SDL_PushEvent(&e);
            director_.processEvents();
            i = end;
        }
    } else if (s.op == "back") {
        if (!sdlEvents()) {
            director_.pressBack();
            return;
        }
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        director_.processEvents();
    } else if (s.op == "screenshot") {
        if (!director_.screenshot(s.arg)) failure("screenshot not written: " + s.arg);
    } else if (s.op == "quit") {
        director_.quit();
        pos_ = steps_.size();
    }
}

void ScriptDriver::runVirtual() {
    if (!runtime().virtualClock) {
        failures_.push_back("runVirtual needs the virtual clock");
        return;
    }
    while (!director_.quitRequested()) {
        pump();
        if (waiting()) {
            scheduler().advance(waitRemaining());
            continue;
        }
        if (pos_ >= steps_.size()) break;
    }
}

}  // namespace engine
