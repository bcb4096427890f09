#pragma once
// The daily-task reply handler ("task" and "task/reward").
#include "app/event/SocketEvent.h"

class TaskProxy {
public:
    static TaskProxy& instance();
    static void resetInstance();

    // Registers the daily-task handler once per process; a later call does nothing.
    void init();

    // Keeps the day's task record as sent (the task windows read it).
    static void onDailyTask(const SocketEvent& e);
    static const engine::Value& dailyTask();

private:
    bool inited_ = false;
};
