#pragma once
// The error boundary: every touch, timer, action callback, network completion and
// scene step runs inside guarded(); an escaped error is logged and the program goes on.
#include <functional>
#include <string_view>

namespace engine {

// Runs fn; on an escaped exception writes 40 "-", "ERROR: <what>", "", the trace,
// 40 "-" to the log and returns false.
bool guarded(std::string_view where, const std::function<void()>& fn);

// Called after an error was logged (tests count errors through it).
void setErrorHook(std::function<void(std::string_view what)> hook);

}  // namespace engine
