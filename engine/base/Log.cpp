#include "engine/base/Log.h"

#include <cstdio>

namespace engine {
namespace {
int g_debug = 0;
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

int debugLevel() { return g_debug; }
void setDebugLevel(int level) { g_debug = level < 0 ? 0 : (level > 2 ? 2 : level); }

LogSink setLogSink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void logLine(std::string_view line) {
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
