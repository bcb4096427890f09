#pragma once
// Logging: one line per call, to stderr unless a test installs its own sink.
// log() is for warnings and errors, written at every DEBUG level; progress and
// detail go through debugLog(1 or 2), so DEBUG 0 prints warnings and errors only.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// DEBUG: 0 no debug output, 1 less, 2 verbose.
int debugLevel();
void setDebugLevel(int level);

using LogSink = std::function<void(std::string_view line)>;
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Safe from any thread: lines never interleave and the sink runs for one at a time.
void logLine(std::string_view line);

namespace detail {
inline void append(std::ostringstream&) {}
template <typename T, typename... R>
void append(std::ostringstream& os, const T& v, const R&... rest) {
    os << v;
    append(os, rest...);
}
}  // namespace detail

// log("a", 1, "b") writes "a1b" as one line. Never a format string.
template <typename... A>
void log(const A&... parts) {
    std::ostringstream os;
    detail::append(os, parts...);
    logLine(os.str());
}

// Only when DEBUG is at least `level`.
template <typename... A>
void debugLog(int level, const A&... parts) {
    if (debugLevel() >= level) log(parts...);
}

// Sets the DEBUG level while alive, then puts the old one back (tests).
class DebugLevelScope {
public:
    explicit DebugLevelScope(int level) : previous_(debugLevel()) { setDebugLevel(level); }
    ~DebugLevelScope() { setDebugLevel(previous_); }
    DebugLevelScope(const DebugLevelScope&) = delete;
    DebugLevelScope& operator=(const DebugLevelScope&) = delete;

private:
    int previous_;
};

// Collects log lines while alive (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace engine
