#pragma once
// Stands in for ending the process: counts the exits and keeps the last code.
#include <memory>

#include "engine/services/Process.h"

class FakeProcessExit : public engine::ProcessExit {
public:
    struct Seen {
        int exits = 0;
        int lastCode = -1;
    };
    explicit FakeProcessExit(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}
    void exit(int code) override {
        ++seen_->exits;
        seen_->lastCode = code;
    }

    // Installs a fake and returns what it sees.
    static std::shared_ptr<Seen> install() {
        auto seen = std::make_shared<Seen>();
        engine::setProcessExit(std::make_unique<FakeProcessExit>(seen));
        return seen;
    }

private:
    std::shared_ptr<Seen> seen_;
};
