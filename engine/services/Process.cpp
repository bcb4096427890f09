/*
 * Holds the one exit handler of the process, never null because a null replacement becomes a
 * desktop one; setting another destroys the old and ends references to it.
 */
#include "engine/services/Process.h"

#include <cstdlib>

namespace engine {
namespace {
std::unique_ptr<ProcessExit>& slot() {
    static std::unique_ptr<ProcessExit> p = std::make_unique<DesktopProcessExit>();
    return p;
}
}  // namespace

void DesktopProcessExit::exit(int code) { std::exit(code); }

ProcessExit& processExit() { return *slot(); }

void setProcessExit(std::unique_ptr<ProcessExit> exit) {
    slot() = exit ? std::move(exit) : std::make_unique<DesktopProcessExit>();
}

}  // namespace engine
