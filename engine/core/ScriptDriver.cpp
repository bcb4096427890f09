/*
 * Plays a line-based UI script against the running scene. load checks the whole text and turns it
 * into steps before anything runs; pump, meant to be called every frame, then runs steps until one
 * has to wait, keeping its place in pos_, resumeAt_ and waitForSince_. Touches and keys go through
 * SDL's event queue when its event subsystem is up and straight to the director otherwise. Checks
 * read the node tree and the requests recorded by noteSent. The first step that fails ends the
 * script and asks the director to quit.
 */
#include "engine/core/ScriptDriver.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/RowList.h"
#include "engine/core/Sprite.h"

namespace engine {
namespace {
constexpr double kMaxSeconds = 86400;
constexpr int kDragSteps = 10;
// Milliseconds slept by paceToRealTime, close to one frame at 60 Hz.
constexpr Uint32 kPaceMs = 16;

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// What follows the first `n` words of the raw line and one separator, spaces
// kept (typed and expected texts).
std::string restAfterWords(std::string raw, int n) {
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.pop_back();
    // i ends just past word n, then one separator is skipped. With n = 2, "type name  hi" (two
    // spaces before "hi") gives " hi": the second space belongs to the text.
    size_t i = 0;
    for (int w = 0; w < n; ++w) {
        while (i < raw.size() && isSpace(raw[i])) ++i;
        while (i < raw.size() && !isSpace(raw[i])) ++i;
    }
    if (i < raw.size()) ++i;
    return raw.substr(std::min(i, raw.size()));
}

// Accepts a string only if it is a number from end to end: from_chars must succeed and stop at the
// last character, so "", "+5" and "12px" are refused. For "12px" out already holds 12 when false
// comes back, so callers must not use it after a failure.
template <typename T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The range test also refuses "inf" and "nan", which from_chars parses: neither compares as lying
// between 0 and kMaxSeconds.
bool seconds(const std::string& s, double& out) { return number(s, out) && out >= 0 && out <= kMaxSeconds; }

// Physical window coordinates of a design point (inverse of pixelToDesign).
void toWindow(const Director& d, Vec2 p, int& x, int& y) {
    // Two probes recover the mapping: the design distance covered by 1000 window units gives the
    // scale, and o.y is the design height of the window's top edge. With o = (0, 640) and one.x =
    // 500, k is 0.5 and the design point (100, 600) becomes window (200, 80). y is flipped because
    // design y grows upwards; x takes the window's left edge to be design 0.
    Vec2 o = d.pixelToDesign(0, 0), one = d.pixelToDesign(1000, 0);
    float k = (one.x - o.x) / 1000.0f;  // design units per window unit
    // Keeps the divisions below from dividing by zero or mirroring the point; one design unit then
    // counts as one window unit.
    if (k <= 0) k = 1;
    x = static_cast<int>(std::lround(p.x / k));
    y = static_cast<int>(std::lround((o.y - p.y) / k));
}

// Decides for press, move, release and pressKey whether they queue SDL events or call the director
// directly.
bool sdlEvents() { return SDL_WasInit(SDL_INIT_EVENTS) != 0; }

Vec2 centreOf(const Node& n) {
    Size sz = n.getContentSize();
    return n.convertToWorldSpace({sz.width / 2, sz.height / 2});
}

// "/mail/read/" -> "mail/read"; a URL gives its path without the query.
std::string routeOf(std::string path) {
    // The query goes first, so that a "://" inside a parameter is not taken for the scheme.
    if (size_t q = path.find_first_of("?#"); q != std::string::npos) path.resize(q);
    if (size_t scheme = path.find("://"); scheme != std::string::npos) {
        size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "" : path.substr(slash);
    }
    size_t a = path.find_first_not_of('/');
    if (a == std::string::npos) return "";
    size_t b = path.find_last_not_of('/');
    return path.substr(a, b - a + 1);
}

// Whether the path's last segments are the route's ("api/mail/read" is "mail/read"'s).
bool pathIsRoute(const std::string& path, const std::string& route) {
    // The character before the match must be a slash: "api/mail/read" matches "mail/read", while
    // "api/email/read" ends in the same letters but does not.
    if (path.size() < route.size() || path.compare(path.size() - route.size(), route.size(), route) != 0) return false;
    return path.size() == route.size() || path[path.size() - route.size() - 1] == '/';
}

// Counts code points by leaving out UTF-8 continuation bytes (binary 10xxxxxx): a two-byte letter
// has one lead byte and counts once.
size_t characters(const std::string& utf8) {
    return static_cast<size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string point(Vec2 p) {
    std::ostringstream o;
    o << p.x << "," << p.y;
    return o.str();
}

// Every node of the subtree, the root first, children in drawing order.
void walk(const NodePtr& n, const std::function<void(const NodePtr&)>& fn) {
    // There is no early stop. Callers that overwrite their result on each match therefore end with
    // the node drawn last, the topmost one.
    fn(n);
    for (const NodePtr& c : n->getChildren()) walk(c, fn);
}

// True while an action runs on the node or anything under it.
bool busy(const NodePtr& root) {
    bool moving = false;
    walk(root, [&](const NodePtr& n) { moving = moving || n->getNumberOfRunningActions() > 0; });
    return moving;
}
}  // namespace

// Parses everything into a local list that replaces steps_ only at the end, so a bad line leaves
// no half-loaded script, just error_ and false. Progress, failures and recorded requests of an
// earlier script are dropped first.
bool ScriptDriver::load(const std::string& text) {
    steps_.clear();
    failures_.clear();
    error_.clear();
    pos_ = 0;
    resumeAt_ = -1;
    waitForSince_ = -1;
    sent_.clear();
    sentChecked_.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::vector<Step> out;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(raw);
        // A '#' opens a comment only as the first non-blank character; later in a line it is part
        // of the step.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> w = words(line);
        Step s;
        s.line = lineNo;
        s.op = w[0];
        const size_t args = w.size() - 1;
        // Hides the member fail inside load: this one records a parse error and returns false for
        // load to pass on, while the member ends a running script.
        auto fail = [&](const std::string& why) {
            error_ = "script line " + std::to_string(lineNo) + ": " + why;
            steps_.clear();
            return false;
        };
        // What an expect or a wait-for checks from word k on: nothing, "text"
        // and the rest of the line, or "image" and one file.
        auto checkedLook = [&](size_t k) {
            if (w.size() <= k) return true;
            if (w[k] == "text") {
                s.hasText = true;
                // Taken from the raw line instead of the split words, so repeated and trailing
                // spaces in the expected text count. k is the index of "text", hence k + 1 words
                // to skip.
                s.text = restAfterWords(raw, static_cast<int>(k) + 1);
            } else if (w[k] == "image") {
                if (w.size() != k + 2) return fail(s.op + ": 'image' needs one file");
                s.image = w[k + 1];
            } else if (w[k] == "value") {
                if (w.size() != k + 2) return fail(s.op + ": 'value' needs one value");
                s.hasValue = true;
                s.value = w[k + 1];
            } else if ((w[k] == "moving" || w[k] == "in-view") && s.op == "expect") {
                if (w.size() != k + 1) return fail("expect: nothing goes after '" + w[k] + "'");
                (w[k] == "moving" ? s.moving : s.inView) = true;
            } else {
                return fail(s.op + ": '" + w[k] + "' where 'text', 'image'" +
                            (s.op == "expect" ? ", 'value', 'moving', 'in-view'" : ", 'value'") +
                            " or the line's end belongs");
            }
            return true;
        };
        if (s.op == "wait") {
            if (args != 1 || !seconds(w[1], s.seconds))
                return fail("wait needs seconds, not '" + trim(line.substr(s.op.size())) + "'");
            s.arg = w[1];
        } else if (s.op == "touch") {
            if (args == 0 || args > 3)
                return fail("touch needs a node name, or a list, a row and optionally a node in it");
            s.arg = w[1];
            if (args >= 2 && !number(w[2], s.row)) return fail("touch: row must be a number, not '" + w[2] + "'");
            // A negative row has to be refused here because run and expectFails read s.row < 0 as
            // "no row given".
            if (args >= 2 && s.row < 0) return fail("touch: row must not be negative");
            if (args == 3) s.rowNode = w[3];
        } else if (s.op == "screenshot") {
            if (args == 0) return fail("screenshot needs a file");
            // Everything after the step's name, so the file's path may contain spaces.
            s.arg = trim(line.substr(s.op.size()));
        } else if (s.op == "drag") {
            // from_chars also parses "inf" and "nan", which would leave the drag without a usable
            // end point.
            if (args != 3 || !number(w[2], s.dx) || !number(w[3], s.dy) || !std::isfinite(s.dx) || !std::isfinite(s.dy))
                return fail("drag needs a node name and two distances");
            s.arg = w[1];
        } else if (s.op == "type") {
            if (args == 0) return fail("type needs a node name");
            s.arg = w[1];
            s.text = restAfterWords(raw, 2);
        } else if (s.op == "expect") {
            if (args == 0) return fail("expect needs a node name");
            s.arg = w[1];
            size_t k = 2;  // the word after the node, the row or the row's node
            // A number after the node is taken for a row, and a word after that for a node in the
            // row unless it is a keyword. "expect list 3 title text Hi" gives row 3, rowNode
            // "title" and k = 4, where checkedLook finds "text". A row's node named like one of
            // the keywords cannot be addressed.
            if (long row = -1; args >= 2 && number(w[2], row)) {
                if (row < 0) return fail("expect: row must not be negative");
                s.row = row;
                k = 3;
                if (w.size() > 3 && w[3] != "text" && w[3] != "image" && w[3] != "value" && w[3] != "moving" &&
                    w[3] != "in-view") {
                    s.rowNode = w[3];
                    k = 4;
                }
            }
            if (!checkedLook(k)) return false;
        } else if (s.op == "expect-not") {
            long row = -1;
            // The second argument tells the forms apart: a non-negative number means a row, then
            // come 'image' with a file and 'in-view'; whatever is left must be a single node name.
            if ((args == 2 || args == 3) && number(w[2], row) && row >= 0) {
                s.row = row;
                if (args == 3) s.rowNode = w[3];
            } else if (args == 3 && w[2] == "image") {
                s.image = w[3];
            } else if (args == 2 && w[2] == "in-view") {
                s.inView = true;
            } else if (args != 1) {
                return fail(
                    "expect-not needs one node name, a node and 'in-view', a node, 'image' and a file, or a list, a "
                    "row and optionally a node in it");
            }
            s.arg = w[1];
        } else if (s.op == "wait-for" && args >= 3) {
            // wait-for NODE SECONDS text TEXT, or a list's row (and a node in
            // it) before the seconds: until `expect` of the same holds.
            s.arg = w[1];
            size_t k = 2;  // the seconds
            double secs = 0;
            // The first number can be a row or the seconds, and the word after it decides. In
            // "wait-for node 5 text Hi" a keyword follows, so 5 is the seconds; in "wait-for list
            // 3 5" the 3 is a row and the 5 the seconds.
            if (long row = -1; number(w[2], row) && row >= 0 && w[3] != "text" && w[3] != "image" && w[3] != "value") {
                s.row = row;
                k = 3;
                // A word that is no valid time names a node in the row: "wait-for list 3 title 5"
                // moves k to 4. Requiring four arguments keeps w[k] below within the line.
                if (!seconds(w[3], secs) && args >= 4) {
                    s.rowNode = w[3];
                    k = 4;
                }
            }
            if (!seconds(w[k], s.seconds))
                return fail(
                    "wait-for needs a node name (or a list, a row and optionally a node in it), seconds "
                    "and optionally 'text' and a text");
            if (!checkedLook(k + 1)) return false;
        } else if (s.op == "wait-for" || s.op == "wait-idle" || s.op == "wait-gone") {
            if (args != 2 || !seconds(w[2], s.seconds)) return fail(s.op + " needs a node name and seconds");
            s.arg = w[1];
        } else if (s.op == "clear") {
            if (args != 1) return fail("clear needs one node name");
            s.arg = w[1];
        } else if (s.op == "expect-sent") {
            if (args < 2 || !number(w[2], s.count) || s.count < 0)
                return fail("expect-sent needs a route and a count, then optionally field=value pairs");
            s.arg = routeOf(w[1]);
            if (s.arg.empty()) return fail("expect-sent: empty route");
            for (size_t i = 3; i < w.size(); ++i) {
                const size_t eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0)
                    return fail("expect-sent: '" + w[i] + "' where field=value belongs");
                // Split at the first '=', so a value may be empty or contain '=' itself, but no
                // spaces, since the line was already cut into words.
                s.fields.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
            }
            // checkSent compares fields with the last matching request, and a count of 0 would
            // leave it none to read.
            if (s.count == 0 && !s.fields.empty()) return fail("expect-sent: fields need a request to check");
        } else if (s.op == "back" || s.op == "quit") {
            if (args != 0) return fail(s.op + " takes no argument");
        } else {
            return fail("unknown step '" + s.op + "'");
        }
        out.push_back(std::move(s));
    }
    steps_ = std::move(out);
    return true;
}

bool ScriptDriver::loadFile(const std::string& path) {
    // Read as raw bytes; the carriage returns of CRLF files are removed while load parses.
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

// A negative resumeAt_ means that no pause is pending. The small margin absorbs rounding in the
// clock, so that advancing by waitRemaining() really ends the pause and does not leave a sliver of
// it.
bool ScriptDriver::waiting() const { return resumeAt_ >= 0 && scheduler().now() < resumeAt_ - 1e-9; }

double ScriptDriver::waitRemaining() const { return waiting() ? resumeAt_ - scheduler().now() : 0; }

NodePtr ScriptDriver::shownNode(const std::string& name) const {
    NodePtr scene = director_.getRunningScene();
    if (!scene) return nullptr;
    NodePtr found;
    walk(scene, [&](const NodePtr& n) {
        if (n->getName() == name && n->isVisibleInTree()) found = n;
    });
    return found;
}

// The node a drag or type acts on: the topmost shown one, else the first of
// that name.
NodePtr ScriptDriver::target(const std::string& name) const {
    if (NodePtr n = shownNode(name)) return n;
    NodePtr scene = director_.getRunningScene();
    if (!scene) return nullptr;
    if (scene->getName() == name) return scene;
    return scene->findByName(name);
}

// Returns "" when the point is in view, else the reason. The window is tested first, then the clip
// box of each ancestor from the nearest up, so the message names the innermost one that hides the
// point. Only `at` is tested: a node partly cut off still counts as in view while that point
// shows.
std::string ScriptDriver::outOfView(const Node& n, Vec2 at) const {
    const Vec2 o = director_.getVisibleOrigin();
    const Size win = director_.getVisibleSize();
    if (!Rect(o.x, o.y, win.width, win.height).contains(at))
        return "its centre " + point(at) + " is outside the window";
    for (const Node* p = n.getParent(); p; p = p->getParent()) {
        Rect box;
        bool clips = false;
        if (auto* c = dynamic_cast<const ClippingNode*>(p)) {
            // An inverted stencil cuts a hole: no one box holds what shows.
            clips = !c->isInverted();
            if (clips) box = c->clipRect();
        } else if (clipBoxOf_) {
            // Clipping by other kinds of node is known only through this callback; when it is not
            // set they count as not clipping.
            clips = clipBoxOf_(*p, box);
        }
        if (clips && !box.contains(at))
            return "its centre " + point(at) + " is outside the clipping box of '" + p->getName() +
                   "' (scrolled out of view)";
    }
    return "";
}

// Finds the node showing row s.row, which must not be negative as it is cast to size_t. A missing,
// hidden or non-list node sets why in either mode. With unbuiltIsOutOfView, a row that is past the
// end or not built returns null and leaves why empty, which lets the caller tell "not showing"
// from a mistake in the script.
NodePtr ScriptDriver::listRow(const Step& s, std::string& why, bool unbuiltIsOutOfView) const {
    NodePtr n = shownNode(s.arg);
    if (!n) {
        why = target(s.arg) ? "node '" + s.arg + "' is hidden" : "no node named '" + s.arg + "'";
        return nullptr;
    }
    auto* list = dynamic_cast<RowList*>(n.get());
    if (!list) {
        why = "node '" + s.arg + "' is not a list";
        return nullptr;
    }
    const size_t row = static_cast<size_t>(s.row);
    if (row >= list->rowCount()) {
        if (!unbuiltIsOutOfView)
            why = "no row " + std::to_string(row) + " (" + std::to_string(list->rowCount()) + " rows)";
        return nullptr;
    }
    NodePtr r = list->rowAt(row);
    if (!r && !unbuiltIsOutOfView) why = "row " + std::to_string(row) + " is out of view";
    return r;
}

// Returns the first condition of the step that does not hold, or "" when all do. expect reports
// the answer as its failure; wait-for asks again on each pump until it is empty and quotes it when
// time runs out.
std::string ScriptDriver::expectFails(const Step& s) const {
    NodePtr n;
    std::string what = "node '" + s.arg + "'";
    if (s.row >= 0) {
        std::string why;
        NodePtr r = listRow(s, why);
        if (!r) return why;
        what = "row " + std::to_string(s.row);
        if (!r->isVisibleInTree()) return what + " is hidden";
        // A row has to be in view even when the script does not ask for it; a plain node is tested
        // for that only with 'in-view'.
        if (std::string out = rowOutOfView(s, *r); !out.empty()) return out;
        n = s.rowNode.empty() ? r : inRow(r, s.rowNode);
        if (!n) return what + " shows no node named '" + s.rowNode + "'";
        if (!s.rowNode.empty()) what += " " + s.rowNode;
    } else {
        n = shownNode(s.arg);
        if (!n) return target(s.arg) ? what + " is hidden" : "no node named '" + s.arg + "'";
    }
    if (s.moving && !busy(n)) return what + " is not moving";
    if (s.inView && s.row < 0)
        if (std::string why = outOfView(*n, centreOf(*n)); !why.empty()) return what + ": " + why;
    if (!s.image.empty()) {
        std::string shown;
        if (!drawsImage(*n, s.image, shown))
            return what + " draws " + (shown.empty() ? "no image" : shown) + ", not '" + s.image + "'";
    }
    if (s.hasValue) {
        std::string v;
        // Without the valueOf_ callback, no node has a value and the check fails.
        if (!valueOf_ || !valueOf_(*n, v)) return what + " shows no value";
        if (v != s.value) return what + ": value is '" + v + "', not '" + s.value + "'";
    }
    // hasText decides, not an empty s.text: expecting an empty text is a real check that the label
    // shows nothing.
    if (!s.hasText) return "";
    std::string shown;
    if (!textOf(*n, shown)) return what + " shows no text";
    if (shown != s.text) return (s.row >= 0 ? what + ": " : "") + "text is '" + shown + "', not '" + s.text + "'";
    return "";
}

std::string ScriptDriver::rowOutOfView(const Step& s, const Node& r) const {
    const std::string row = "row " + std::to_string(s.row);
    const Vec2 c = centreOf(r);
    // Looked up again by name, which gives the list that listRow used as long as the tree has not
    // changed in between.
    NodePtr list = shownNode(s.arg);
    // A row scrolled out of the list's box is not one a player sees or reaches.
    if (!list || !list->getWorldBoundingBox().contains(c)) return row + " is out of view";
    if (std::string why = outOfView(r, c); !why.empty()) return row + ": " + why;
    return "";
}

// The row itself is left out, so a row that shares its control's name is not mistaken for it.
NodePtr ScriptDriver::inRow(const NodePtr& row, const std::string& name) {
    NodePtr in;
    walk(row, [&](const NodePtr& k) {
        if (k != row && k->getName() == name && k->isVisibleInTree()) in = k;
    });
    return in;
}

// Searches n and its visible descendants for a sprite whose file is `file` or ends in it after a
// slash: "on.png" matches "ui/on.png" but not "ui/icon.png". shown gathers the file of each sprite
// met, for the failure message.
bool ScriptDriver::drawsImage(const Node& n, const std::string& file, std::string& shown) {
    bool found = false;
    std::function<void(const Node&)> look = [&](const Node& k) {
        // Returning here skips the children as well, since a hidden parent hides them.
        if (!k.isVisible()) return;
        if (auto* sp = dynamic_cast<const Sprite*>(&k); sp && !sp->getFile().empty()) {
            const std::string& f = sp->getFile();
            if (f == file || (f.size() > file.size() && f.compare(f.size() - file.size(), file.size(), file) == 0 &&
                              f[f.size() - file.size() - 1] == '/'))
                found = true;
            shown += (shown.empty() ? "'" : ", '") + f + "'";
        }
        for (const NodePtr& c : k.getChildren()) look(*c);
    };
    look(n);
    return found;
}

// Reduces the URL to the same form load gives the route of expect-sent, so that pathIsRoute can
// compare the two.
void ScriptDriver::noteSent(const std::string& url, Fields fields) {
    sent_.push_back({routeOf(url), std::move(fields)});
}

// Counts the matching requests recorded since the same route was last checked. Each route has its
// own mark, starting at 0, so checking one does not use up another's requests. With two "login"
// requests recorded, "expect-sent login 2" passes, and the same line straight after it finds 0.
void ScriptDriver::checkSent(const Step& s) {
    size_t& from = sentChecked_[s.arg];
    const Sent* last = nullptr;
    long count = 0;
    for (size_t i = std::min(from, sent_.size()); i < sent_.size(); ++i) {
        if (!pathIsRoute(sent_[i].path, s.arg)) continue;
        ++count;
        last = &sent_[i];
    }
    from = sent_.size();
    if (count != s.count) return fail(s, "sent " + std::to_string(count) + " requests, not " + std::to_string(s.count));
    for (const auto& [name, want] : s.fields) {
        auto it =
            std::find_if(last->fields.begin(), last->fields.end(), [&](const auto& f) { return f.first == name; });
        if (it == last->fields.end()) return fail(s, "the last one carried no field '" + name + "'");
        if (it->second != want) return fail(s, "field '" + name + "' was '" + it->second + "', not '" + want + "'");
    }
}

// Depth first: the node's own text if it is a label, else that of the first label found among its
// visible children. An empty label still counts as found. Without a label it returns false and
// leaves out untouched. The visibility of n itself is not looked at.
bool ScriptDriver::textOf(const Node& n, std::string& out) {
    if (auto* l = dynamic_cast<const Label*>(&n)) {
        out = l->getString();
        return true;
    }
    for (const NodePtr& c : n.getChildren())
        if (c->isVisible() && textOf(*c, out)) return true;
    return false;
}

// Records the failure and puts the driver in the state of a finished script. It does not unwind
// the caller, which has to return by itself; hence the many "return fail(...)".
void ScriptDriver::fail(const Step& s, const std::string& why) {
    std::string msg = "script line " + std::to_string(s.line) + ": " + s.op + " " + s.arg + ": " + why;
    log(msg);
    failures_.push_back(msg);
    // Later steps would run against the wrong screen: the run ends here.
    pos_ = steps_.size();
    resumeAt_ = -1;
    waitForSince_ = -1;
    director_.quit();
}

// One frame's worth of real time, when the client runs on the virtual clock
// (runVirtual's tests have no servers to wait for).
void ScriptDriver::paceToRealTime() const {
    if (runtime().virtualClock && !inRunVirtual_) SDL_Delay(kPaceMs);
}

// Runs steps until one must wait, the script ends or a quit is requested. Several steps can run in
// one call, so an expect straight after a touch sees the scene before another frame has passed;
// scripts put a wait or wait-for between them where that matters.
void ScriptDriver::pump() {
    if (waiting()) {
        // A pause must not race past a reply the server is still sending.
        if (outsideWork_ && outsideWork_()) paceToRealTime();
        return;
    }
    resumeAt_ = -1;
    while (pos_ < steps_.size() && !director_.quitRequested()) {
        // A copy, so s stays valid even if steps_ is replaced while the step runs.
        const Step s = steps_[pos_];
        if (s.op == "wait") {
            // Moved on before the pause starts, so the pump that ends the pause continues with the
            // following step. A wait of 0 goes on within this same call.
            ++pos_;
            if (s.seconds > 0) {
                resumeAt_ = scheduler().now() + s.seconds;
                return;
            }
            continue;
        }
        if (s.op == "wait-for" || s.op == "wait-idle" || s.op == "wait-gone") {
            const double now = scheduler().now();
            const bool idleStep = s.op == "wait-idle", goneStep = s.op == "wait-gone";
            // Idleness can only be judged on an existing node, so a missing one fails at once. The
            // other two waits treat absence as an ordinary state: one waits for it to end, the
            // other for it to come.
            NodePtr idleRoot = idleStep ? target(s.arg) : nullptr;
            if (idleStep && !idleRoot) return fail(s, "no node named '" + s.arg + "'");
            bool done = false;
            if (idleStep) {
                done = !busy(idleRoot);
            } else if (goneStep) {
                done = shownNode(s.arg) == nullptr;
            } else {
                done = expectFails(s).empty();
            }
            if (done) {
                // Cleared so that the next wait step measures its own full time.
                waitForSince_ = -1;
                ++pos_;
                continue;
            }
            // Time runs from the first look that finds the condition unmet. pos_ stays where it
            // is, so the next pump repeats this step. Because the condition is tested before the
            // time, a limit of 0 seconds still gets one look.
            if (waitForSince_ < 0) waitForSince_ = now;
            if (now - waitForSince_ >= s.seconds - 1e-9) {
                std::ostringstream why;
                why << (idleStep   ? "still moving after "
                        : goneStep ? "still shown after "
                                   : "not shown within ")
                    << s.seconds << " s";
                if (s.hasText) why << " with the text '" << s.text << "'";
                if (!s.image.empty()) why << " drawing '" << s.image << "'";
                if (s.hasValue) why << " with the value " << s.value;
                if (!idleStep && !goneStep) why << " (" << expectFails(s) << ")";
                return fail(s, why.str());
            }
            // On the virtual clock frames race ahead of the servers' replies:
            // while waiting for a node they keep to the real frame rate.
            paceToRealTime();
            return;  // looks again next frame
        }
        // Must come before run: fail and the quit step set pos_ to the end, and advancing
        // afterwards would push it past the end.
        ++pos_;
        run(s);
    }
}

// Sends a left-button press at a design point. With SDL the event is queued in window coordinates
// and processed at once, so its effect is in place before the next step runs.
void ScriptDriver::press(Vec2 at) {
    if (!sdlEvents()) return director_.touchBegan(at);
    int x = 0, y = 0;
    toWindow(director_, at, x, y);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    director_.processEvents();
}

void ScriptDriver::move(Vec2 at) {
    if (!sdlEvents()) return director_.touchMoved(at);
    int x = 0, y = 0;
    toWindow(director_, at, x, y);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // Marks the left button as held, the way SDL reports motion during a drag.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
    director_.processEvents();
}

// Ends the touch that press began; run pairs each press with a release at the last point reached.
void ScriptDriver::release(Vec2 at) {
    if (!sdlEvents()) return director_.touchEnded(at);
    int x = 0, y = 0;
    toWindow(director_, at, x, y);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    director_.processEvents();
}

// Queues key-down and key-up together, so the key is not left held. Without SDL events only Escape
// and Backspace have a counterpart in the director, and other keys do nothing.
void ScriptDriver::pressKey(int sym) {
    if (!sdlEvents()) {
        if (sym == SDLK_ESCAPE) director_.pressBack();
        else if (sym == SDLK_BACKSPACE) director_.deleteBackward();
        return;
    }
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    director_.processEvents();
}

// Carries out one step of the kinds that pump does not handle itself. A plain return means
// success; failures go through fail, which ends the script.
void ScriptDriver::run(const Step& s) {
    auto noNode = [&] { fail(s, "no node named '" + s.arg + "'"); };
    if (s.op == "touch") {
        NodePtr scene = director_.getRunningScene();
        if (!scene) return noNode();
        Vec2 c;
        if (s.row < 0) {
            // The topmost shown node of the name that a finger can reach.
            NodePtr pick;
            // These flags separate three failures: no node of the name, only hidden ones, and
            // shown ones that are all out of view. In the last case why keeps the reason of the
            // last one tried. A topmost match that is out of view does not block a reachable one
            // beneath it.
            bool any = false, shown = false;
            std::string why;
            walk(scene, [&](const NodePtr& n) {
                if (n->getName() != s.arg) return;
                any = true;
                if (!n->isVisibleInTree()) return;
                shown = true;
                const Vec2 at = centreOf(*n);
                if (std::string w = outOfView(*n, at); !w.empty()) {
                    why = std::move(w);
                    return;
                }
                pick = n;
                c = at;
            });
            if (!any) return noNode();
            if (!shown) return fail(s, "node '" + s.arg + "' is hidden");
            if (!pick) return fail(s, why);
        } else {
            std::string missing;
            NodePtr r = listRow(s, missing);
            if (!r) return fail(s, missing);
            const Rect listBox = shownNode(s.arg)->getWorldBoundingBox();  // listRow found it shown
            const std::string row = std::to_string(s.row);
            c = centreOf(*r);
            if (std::string why = rowOutOfView(s, *r); !why.empty()) return fail(s, why);
            if (!s.rowNode.empty()) {
                // A control of that row: the topmost shown one of the name in it.
                NodePtr in = inRow(r, s.rowNode);
                if (!in) return fail(s, "row " + row + " shows no node named '" + s.rowNode + "'");
                c = centreOf(*in);
                // The row's centre being in view says nothing about the control, which may stick
                // out of the list, so its own centre is tested too.
                std::string why = listBox.contains(c) ? outOfView(*in, c) : "it is outside the list";
                if (!why.empty()) return fail(s, "row " + row + " " + s.rowNode + ": " + why);
            }
        }
        debugLog(1, "script: touch ", s.arg, " at ", c.x, ",", c.y);
        press(c);
        release(c);
    } else if (s.op == "drag") {
        NodePtr n = target(s.arg);
        if (!n) return noNode();
        Vec2 from = centreOf(*n);
        debugLog(1, "script: drag ", s.arg, " from ", from.x, ",", from.y, " by ", s.dx, ",", s.dy);
        press(from);
        Vec2 at = from;
        // Moves in equal parts so that handlers see gradual motion: a dx of 100 passes through 10,
        // 20 and so on, and the last step covers the full distance.
        for (int i = 1; i <= kDragSteps; ++i) {
            at = {from.x + s.dx * i / kDragSteps, from.y + s.dy * i / kDragSteps};
            move(at);
        }
        release(at);
    } else if (s.op == "type" || s.op == "clear") {
        NodePtr n = target(s.arg);
        if (!n) return noNode();
        if (!n->acceptsTextInput()) return fail(s, "node '" + s.arg + "' takes no text");
        // The key and text events below name no target, so the field must have the focus before
        // they are sent.
        director_.setTextFocus(n);
        // What the field holds goes first, a backspace at a time, as a player
        // would take it away: the typed text replaces it. The shown text has a
        // character for each one held (a password field's mask) or is the
        // placeholder of an empty field, where a backspace does nothing.
        std::string shown;
        // If there is no label under the field, shown stays empty and no backspace is sent.
        textOf(*n, shown);
        for (size_t left = characters(shown); left > 0; --left) pressKey(SDLK_BACKSPACE);
        if (s.op == "clear") return;
        if (!sdlEvents()) {
            director_.typeText(s.text);
            return;
        }
        // SDL text events carry at most 31 bytes; split on character boundaries.
        size_t i = 0;
        while (i < s.text.size()) {
            // The chunk is shortened while the byte after it continues a character. If a two-byte
            // character starts at byte 30, end goes from 31 back to 30 and the whole character
            // opens the next chunk.
            size_t end = std::min(s.text.size(), i + 31);
            while (end < s.text.size() && end > i && (static_cast<unsigned char>(s.text[end]) & 0xC0) == 0x80) --end;
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            std::string chunk = s.text.substr(i, end - i);
            // The event was zeroed, so the byte after the chunk is already the terminating null.
            std::copy(chunk.begin(), chunk.end(), e.text.text);
            SDL_PushEvent(&e);
            director_.processEvents();
            i = end;
        }
    } else if (s.op == "back") {
        pressKey(SDLK_ESCAPE);
    } else if (s.op == "expect-sent") {
        checkSent(s);
    } else if (s.op == "expect") {
        if (std::string why = expectFails(s); !why.empty()) fail(s, why);
    } else if (s.op == "expect-not") {
        if (s.row >= 0) {
            // Without a node: the row is scrolled out of view (or put away, not
            // built, or past the last row).
            std::string missing;
            // When no inner node is named, a row that is not built is the wanted outcome, so
            // missing stays empty and the step passes. When one is named, such a row fails the
            // step, as nothing can be said about its contents.
            NodePtr r = listRow(s, missing, s.rowNode.empty());
            if (!missing.empty()) return fail(s, missing);
            if (!r || !r->isVisibleInTree()) return;
            if (s.rowNode.empty() && rowOutOfView(s, *r).empty())
                fail(s, "row " + std::to_string(s.row) + " is in view");
            else if (!s.rowNode.empty() && inRow(r, s.rowNode))
                fail(s, "row " + std::to_string(s.row) + " shows a node named '" + s.rowNode + "'");
            return;
        }
        if (s.inView) {
            // Scrolled or slid away, or not shown at all.
            NodePtr n = shownNode(s.arg);
            if (n && outOfView(*n, centreOf(*n)).empty()) fail(s, "node '" + s.arg + "' is in view");
            return;
        }
        if (!s.image.empty()) {
            // The node is there but does not draw the image (a box not ticked).
            NodePtr n = shownNode(s.arg);
            // The node has to be shown; otherwise a mistyped name would pass as "does not draw
            // it".
            if (!n) return target(s.arg) ? fail(s, "node '" + s.arg + "' is hidden") : noNode();
            std::string shown;
            if (drawsImage(*n, s.image, shown)) fail(s, "node '" + s.arg + "' draws '" + s.image + "'");
            return;
        }
        // Holds as well when no node has the name.
        if (shownNode(s.arg)) fail(s, "node '" + s.arg + "' is shown");
    } else if (s.op == "screenshot") {
        if (!director_.screenshot(s.arg)) fail(s, "screenshot not written");
    } else if (s.op == "quit") {
        director_.quit();
        // Drops the remaining steps, so a later pump does not take them up.
        pos_ = steps_.size();
    }
}

// Plays the script to its end by moving the virtual clock itself: a pause is skipped in one
// advance (a "wait 5" is a single jump of 5 s), while an unmet wait step moves on 1/60 s at a
// time, so that scheduled work runs between looks. A failure also ends the loop, since fail asks
// the director to quit.
void ScriptDriver::runVirtual() {
    if (!runtime().virtualClock) {
        failures_.push_back("runVirtual needs the virtual clock");
        return;
    }
    // Turns off the real sleep in paceToRealTime for as long as the loop runs.
    inRunVirtual_ = true;
    while (!director_.quitRequested()) {
        pump();
        if (waiting()) {
            scheduler().advance(waitRemaining());
            continue;
        }
        // Tested only after waiting(): when the last step is a wait, pos_ is already at the end
        // while its pause has yet to pass.
        if (pos_ >= steps_.size()) break;
        scheduler().advance(1.0 / 60.0);  // a wait-for in progress: one frame on
    }
    inRunVirtual_ = false;
}

}  // namespace engine
