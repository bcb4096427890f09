#pragma once
// The test driver: a text script, one step a line, run against the director
// with real input events.
//   wait <seconds>
//   touch <nodeName>        touch began + ended at the node's world centre
//   type <nodeName> <text>  focus the node and type the text
//   back                    the back key
//   screenshot <file>       PNG of the current frame
//   quit
// Blank lines and lines starting with '#' are skipped.
#include <string>
#include <vector>

namespace engine {

class Director;

class ScriptDriver {
public:
    struct Step {
        std::string op;
        std::string arg;   // seconds, node name or file
        std::string text;  // for type
        int line = 0;
    };

    explicit ScriptDriver(Director& d) : director_(d) {}
    // False with `error()` set when a line is malformed (nothing is run then).
    bool load(const std::string& text);
    bool loadFile(const std::string& path);
    const std::string& error() const { return error_; }
    const std::vector<Step>& steps() const { return steps_; }

    // Runs every step that is due at the scheduler's current time; a wait sets
    // the time of the next step. Called by the director once a frame.
    void pump();
    bool finished() const { return pos_ >= steps_.size() && !waiting(); }
    bool waiting() const;
    double waitRemaining() const;
    // Tests: runs the whole script on a virtual clock, advancing it through
    // each wait and drawing a frame before each screenshot.
    void runVirtual();
    // Failures of steps (unknown node, unwritable screenshot), in order.
    const std::vector<std::string>& failures() const { return failures_; }

private:
    void run(const Step& s);

    Director& director_;
    std::vector<Step> steps_;
    size_t pos_ = 0;
    double resumeAt_ = -1;
    std::string error_;
    std::vector<std::string> failures_;
};

}  // namespace engine
