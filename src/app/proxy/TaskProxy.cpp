/*
 * Keeps the latest daily-task reply in one process-wide record. A single handler, subscribed to
 * both task events, replaces the whole record, and readers get it by reference.
 */
#include "app/proxy/TaskProxy.h"

#include <memory>

#include "app/event/MsgDispatcher.h"

namespace {
std::unique_ptr<TaskProxy>& slot() {
    static std::unique_ptr<TaskProxy> p;
    return p;
}
engine::Value& taskRecord() {
    static engine::Value v;
    return v;
}
}  // namespace

TaskProxy& TaskProxy::instance() {
    if (!slot()) slot() = std::make_unique<TaskProxy>();
    return *slot();
}

void TaskProxy::resetInstance() {
    slot().reset();
    // The record lives outside the instance, so dropping the instance alone would leave its data
    // behind.
    taskRecord() = nullptr;
}

void TaskProxy::init() {
    if (inited_) return;
    inited_ = true;
    auto& bus = MsgDispatcher::instance();
    bus.addEventListener("task", &onDailyTask);
    bus.addEventListener("task/reward", &onDailyTask);
}

void TaskProxy::onDailyTask(const SocketEvent& e) {
    // A reply without data leaves the previous record standing.
    if (e.hasData()) taskRecord() = e.data;
}

const engine::Value& TaskProxy::dailyTask() { return taskRecord(); }
