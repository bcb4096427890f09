#pragma once
// The test server's memory of login passwords set during a run, by token.
// Once "setloginpwd" has set one, the player reply says "hasloginpwd", the
// gate's check ("loginpwdcheck") accepts that password only, and a change or a
// clear must give it as the old password; a clear forgets it again. Before any
// is set the scenario answers as written. Thread-safe: HTTP threads call in.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace testserver {

class LoginPasswords {
public:
    // The whole reply of a route it decides for this token, else nullopt.
    std::optional<engine::Value> reply(const std::string& route, const engine::Value& form);
    // Corrects the scenario's reply: learns a password the scenario let be set,
    // and marks the player reply of a token that has one (or cleared it).
    void amend(const std::string& route, const engine::Value& form, engine::Value& reply);

private:
    mutable std::mutex mu_;
    // token -> the password; an empty one: cleared during the run.
    std::map<std::string, std::optional<std::string>> kept_;
};

}  // namespace testserver
