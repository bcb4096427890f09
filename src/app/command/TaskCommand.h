#pragma once
// The daily-task builder. The server counts the tasks itself: a submit sends nothing.
class TaskCommand {
public:
    static TaskCommand& instance();
    static void resetInstance();

    // (task id of TaskConst) returns at once without sending anything.
    void dailyTaskSubmit(int taskId);
};
