#include "engine/base/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::atomic<int> g_debug{0};
LogSink& sink() {
    static LogSink s;
    return s;
}
// Servers in tests log from their own threads: one line at a time reaches the
// sink (recursive: a sink may log).
std::recursive_mutex& logMutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

int debugLevel() { return g_debug.load(std::memory_order_relaxed); }
void setDebugLevel(int level) { g_debug = level < 0 ? 0 : (level > 2 ? 2 : level); }

LogSink setLogSink(LogSink s) {
    std::lock_guard lock(logMutex());
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void logLine(std::string_view line) {
    std::lock_guard lock(logMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

LogCapture::LogCapture() {
    previous_ = setLogSink([this](std::string_view l) { lines_.emplace_back(l); });
}
LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
