#pragma once
// Replies that change from one request to the next: a route entry
// {"cycle": [e1, e2, ...]} answers its first request with e1, the next with
// e2 and so on, starting over after the last. Each element is an entry of its
// own ("reply", "status", "by"/"cases"). Lets one scenario show a claim's
// success, its refusal and the bare values a route may answer.
#include <map>
#include <mutex>
#include <string>

#include "engine/base/Value.h"

class ReplyCycle {
public:
    // The element of `entry`'s cycle due for this request of `route`, or
    // `entry` itself when it has no cycle.
    const engine::Value& pick(const std::string& route, const engine::Value& entry);

private:
    std::mutex mu_;
    std::map<std::string, size_t> next_;
};
