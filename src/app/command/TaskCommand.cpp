/*
 * Creates the single TaskCommand on first use; submitting a daily task does nothing.
 */
#include "app/command/TaskCommand.h"

#include <memory>

namespace {
std::unique_ptr<TaskCommand>& slot() {
    static std::unique_ptr<TaskCommand> p;
    return p;
}
}  // namespace

TaskCommand& TaskCommand::instance() {
    if (!slot()) slot() = std::make_unique<TaskCommand>();
    return *slot();
}

// References from instance() dangle after this; the next call builds a new object.
void TaskCommand::resetInstance() { slot().reset(); }

void TaskCommand::dailyTaskSubmit(int) {}
