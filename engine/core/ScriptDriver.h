#pragma once
// The test driver: a text script, one step a line, run against the director
// with real input events.
//   wait <seconds>
//   touch <node>                touch began + ended at the node's world centre; the
//                               node must be shown, its centre inside the window and
//                               every clipping ancestor's box (a list's visible box)
//   touch <list> <row>          the same at the centre of the list's row (0-based)
//   touch <list> <row> <node>   the same at the centre of the shown node of that
//                               name in the row (a row's own button)
//   drag <node> <dx> <dy>       press at the node's centre, move by dx, dy (design
//                               units, y up) in steps, release
//   type <node> <text>          focus the node, empty it and type the text
//   clear <node>                focus the node and empty it
//   back                        the back key
//   expect <node>               a node of that name is shown (it and every ancestor visible)
//   expect <node> text <text>   ... and its text (the first label in it) is the text
//   expect <node> image <file>  ... and it draws the image (it or a shown sprite in it)
//   expect <node> value <v>     ... and it shows the value (a slider's percent)
//   expect <node> moving        ... and an action runs on it or under it (a slide begun)
//   expect <node> in-view       ... and its centre is in the window and every clipping
//                               box above it (a touch could reach it)
//   expect-not <node> in-view   the node is not shown, or shown out of view
//   expect <list> <row> [<node>] [text <text> | image <file>]
//                               the list's row is in view (as for a touch), and
//                               it, or the shown node of that name in it, is checked
//   expect-not <list> <row>     the row is out of view (scrolled away) or not there
//   expect-not <list> <row> <node>  the row shows no node of that name
//   expect-not <node> image <file>  the node is shown and draws no such image
//   expect-not <node>           no node of that name is shown
//   wait-for <node> <seconds>   waits until `expect <node>` holds, up to the seconds
//   wait-for <node> <seconds> text <text>  ... until it shows exactly that text
//   wait-for <list> <row> [<node>] <seconds> [text <text> | image <file>]
//                               ... until `expect` of the same holds
//   wait-gone <node> <seconds>  waits until `expect-not <node>` holds, up to the seconds
//                               (on the virtual clock its frames keep to the real
//                               frame rate, so that servers' replies can arrive)
//   wait-idle <node> <seconds>  waits until no action runs on the node or under it
//                               (a flight or a deal has ended), up to the seconds
//   expect-sent <route> <n> [field=value ...]
//                               n requests of the route were sent since the start
//                               or the route's last expect-sent; the last one
//                               carried the fields
//   screenshot <file>           PNG of the current frame
//   quit
// Blank lines and lines starting with '#' are skipped. The first step that
// fails (unknown node, failed expect or wait-for, unwritten screenshot) is
// logged with its line and ends the run: the director quits and `failed()`.
#include <functional>
#include <map>
#include <string>
#include <utility>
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
        std::string image;    // expect ... image
        bool moving = false;  // expect ... moving
        bool inView = false;  // expect(-not) ... in-view
        std::string value;    // expect ... value
        bool hasValue = false;
        long row = -1;        // touch or expect of a list row
        std::string rowNode;  // the node in that row
        float dx = 0, dy = 0;
        double seconds = 0;                                       // wait, wait-for
        long count = 0;                                           // expect-sent
        std::vector<std::pair<std::string, std::string>> fields;  // expect-sent
        int line = 0;
    };
    using Fields = std::vector<std::pair<std::string, std::string>>;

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
    // The client tells of each request it sends (fed by its HTTP client):
    // `expect-sent` counts them by the URL path's last segments, so the driver
    // needs to know no routes.
    void noteSent(const std::string& url, Fields fields);
    // The box a node of a kind the engine core does not know (a widget panel)
    // clips its children to; false when it does not clip. Clipping nodes are
    // known without it.
    using ClipBoxOf = std::function<bool(const Node&, Rect&)>;
    void setClipBoxOf(ClipBoxOf fn) { clipBoxOf_ = std::move(fn); }
    // The value a control of a kind the engine core does not know shows by
    // where its parts stand, not by a text (a slider's percent); false when it
    // has none.
    using ValueOf = std::function<bool(const Node&, std::string&)>;
    void setValueOf(ValueOf fn) { valueOf_ = std::move(fn); }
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
    // The row of a `touch/expect LIST ROW` step, or null with why not (or, when
    // told, null and no reason for a row not built or not there).
    NodePtr listRow(const Step& s, std::string& why, bool unbuiltIsOutOfView = false) const;
    // Empty when what an `expect` (or a `wait-for`) step asks holds; else why not.
    std::string expectFails(const Step& s) const;
    // Empty when the row's centre is in its list's box and every clipping box
    // above it; else why not.
    std::string rowOutOfView(const Step& s, const Node& row) const;
    // The topmost shown node of the name inside the row, not the row itself.
    static NodePtr inRow(const NodePtr& row, const std::string& name);
    // Whether the node draws the image: it, or a shown sprite under it, holds
    // that file (the whole path or its last segments).
    static bool drawsImage(const Node& n, const std::string& file, std::string& shown);
    // Empty when the world point can be touched: inside the window and every
    // clipping box above the node; else why not.
    std::string outOfView(const Node& n, Vec2 at) const;
    void checkSent(const Step& s);
    void pressKey(int sym);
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
    ClipBoxOf clipBoxOf_;
    ValueOf valueOf_;
    std::string error_;
    std::vector<std::string> failures_;
    struct Sent {
        std::string path;
        Fields fields;
    };
    std::vector<Sent> sent_;
    std::map<std::string, size_t> sentChecked_;  // route -> sent_ index its next count starts at
};

}  // namespace engine
