#pragma once
// Ending the process: the desktop ends it at once; a test puts its own in place
// and sees the exit without losing the test run.
#include <memory>

namespace engine {

class ProcessExit {
public:
    virtual ~ProcessExit() = default;
    virtual void exit(int code) = 0;
};

// std::exit.
class DesktopProcessExit : public ProcessExit {
public:
    void exit(int code) override;
};

// The one in use (the desktop's until another is set).
ProcessExit& processExit();
// nullptr puts the desktop's back.
void setProcessExit(std::unique_ptr<ProcessExit> exit);

}  // namespace engine
