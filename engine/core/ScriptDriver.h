#pragma once
// The test driver: a text script, one step a line, run against the director
// with real input events.
//   wait <seconds>
//   touch <node>                touch began + ended at the node's world centre
//   touch <list> <row>          the same at the centre of the list's row (0-based)
//   drag <node> <dx> <dy>       press at the node's centre, move by dx, dy (design
//                               units, y up) in steps, release
//   type <node> <text>          focus the node and type the text
//   back                        the back key
//   expect <node>               a node of that name is shown (it and every ancestor visible)
//   expect <node> text <text>   ... and its text (the first label in it) is the text
//   expect-not <node>           no node of that name is shown
//   wait-for <node> <seconds>   waits until `expect <node>` holds, up to the seconds
//   wait-for <node> <seconds> text <text>  ... until it shows exactly that text
//   wait-gone <node> <seconds>  waits until `expect-not <node>` holds, up to the seconds
//                               (on the virtual clock its frames keep to the real
//                               frame rate, so that servers' replies can arrive)
//   wait-idle <node> <seconds>  waits until no action runs on the node or under it
//                               (a flight or a deal has ended), up to the seconds
//   screenshot <file>           PNG of the current frame
//   quit
// Blank lines and lines starting with '#' are skipped. The first step that
// fails (unknown node, failed expect or wait-for, unwritten screenshot) is
// logged with its line and ends the run: the director quits and `failed()`.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class Director;

class ScriptDriver {
public:
    struct Step {
        std::string op;
        std::string arg;   // seconds, node name or file
        std::string text;  // for type and expect ... text
        bool hasText = false;
        long row = -1;  // touch of a list row
        float dx = 0, dy = 0;
        double seconds = 0;  // wait, wait-for
        int line = 0;
    };

    explicit ScriptDriver(Director& d) : director_(d) {}
    // False with `error()` set when a line is malformed (nothing is run then).
    bool load(const std::string& text);
    bool loadFile(const std::string& path);
    const std::string& error() const { return error_; }
    const std::vector<Step>& steps() const { return steps_; }

    // Runs every step that is due at the scheduler's current time; a wait sets
    // the time of the next step, a wait-for looks again at the next call.
    // Called by the director once a frame.
    void pump();
    bool finished() const { return pos_ >= steps_.size() && !waiting(); }
    bool waiting() const;
    double waitRemaining() const;
    // Tests: runs the whole script on a virtual clock, advancing it through
    // each wait (a frame at a time through a wait-for).
    void runVirtual();
    // Whether work outside the program is in flight (an HTTP request sent and
    // not yet answered). On the virtual clock a wait keeps to the real frame
    // rate meanwhile, so a server gets the time the same wait gives it live.
    void setOutsideWork(std::function<bool()> pending) { outsideWork_ = std::move(pending); }
    // Failures of steps, in order (at most one: the first ends the run).
    const std::vector<std::string>& failures() const { return failures_; }
    bool failed() const { return !failures_.empty(); }

    // What `expect` looks at, for the running scene: the shown node of that
    // name drawn last (topmost), or null.
    NodePtr shownNode(const std::string& name) const;
    // The text of a node: its own when it is a label, else the first label's
    // under it in drawing order (a button's title, a text field's shown text).
    static bool textOf(const Node& n, std::string& out);

private:
    void run(const Step& s);
    void fail(const Step& s, const std::string& why);
    NodePtr target(const std::string& name) const;
    void paceToRealTime() const;
    void press(Vec2 at);
    void move(Vec2 at);
    void release(Vec2 at);

    Director& director_;
    std::vector<Step> steps_;
    size_t pos_ = 0;
    double resumeAt_ = -1;
    double waitForSince_ = -1;  // start of the wait-for in progress
    bool inRunVirtual_ = false;
    std::function<bool()> outsideWork_;
    std::string error_;
    std::vector<std::string> failures_;
};

}  // namespace engine
