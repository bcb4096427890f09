#pragma once
// Daily tasks the table reports.
struct TaskConst {
    static constexpr int TASK_ROOM_FEE_DAILY_ID = 47;
    static constexpr int TASK_USE_EMOTION_DAILY_ID = 48;
    static constexpr int TASK_ROOM_CHIPS_ID = 49;
    static constexpr int TASK_QUICK_REPLY_ID = 52;
};
