#include "engine/base/Guard.h"

#include <exception>
#include <string>

#include "engine/base/Log.h"

namespace engine {
namespace {
std::function<void(std::string_view)>& hook() {
    static std::function<void(std::string_view)> h;
    return h;
}
void report(std::string_view where, const std::string& what) {
    const std::string dashes(40, '-');
    logLine(dashes);
    logLine("ERROR: " + what);
    logLine("");
    logLine("traceback: in " + std::string(where));
    logLine(dashes);
    if (hook()) hook()(what);
}
}  // namespace

void setErrorHook(std::function<void(std::string_view)> h) { hook() = std::move(h); }

bool guarded(std::string_view where, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        report(where, e.what());
    } catch (...) {
        report(where, "unknown error");
    }
    return false;
}

}  // namespace engine
