/*
 * Password routes are answered here from a map of token to optional password, and left to the
 * scenario for a token not in it. A token enters the map only through amend, when a setloginpwd
 * reply carries a true is_ok; after that, reply decides its changes and clears.
 */
#include "LoginPasswords.h"

namespace testserver {

using engine::Value;

namespace {
// A missing or non-string field reads as empty, so an absent old_password counts as none given.
std::string text(const Value& form, const char* key) {
    const Value* v = engine::val::field(form, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}
}  // namespace

std::optional<Value> LoginPasswords::reply(const std::string& route, const Value& form) {
    if (route != "loginpwdcheck" && route != "setloginpwd" && route != "clearloginpwd") return std::nullopt;
    std::lock_guard<std::mutex> lock(mu_);
    auto it = kept_.find(text(form, "token"));
    if (it == kept_.end()) return std::nullopt;
    std::optional<std::string>& pwd = it->second;
    const std::string given = text(form, route == "loginpwdcheck" ? "password" : "old_password");
    if (route == "loginpwdcheck") {
        // After a clear the check falls back to the scenario, though setting and clearing are
        // still decided here.
        if (!pwd) return std::nullopt;
        return Value{{"status", given == *pwd}};
    }
    // Once cleared, a new password is set without an old one.
    const bool ok = pwd ? given == *pwd : given.empty();
    if (ok) {
        if (route == "setloginpwd") pwd = text(form, "new_password");
        else pwd.reset();
    }
    return Value{{"is_ok", ok}};
}

void LoginPasswords::amend(const std::string& route, const Value& form, Value& reply) {
    if (!reply.is_object()) return;
    std::lock_guard<std::mutex> lock(mu_);
    const std::string token = text(form, "token");
    if (route == "setloginpwd") {
        const Value* ok = engine::val::field(reply, "is_ok");
        if (ok && ok->is_boolean() && ok->get<bool>()) kept_[token] = text(form, "new_password");
        return;
    }
    if (route != "player" && route != "player/create") return;
    auto it = kept_.find(token);
    // A cleared token stays in the map, so this writes false over the scenario's value.
    if (it != kept_.end()) reply["hasloginpwd"] = it->second.has_value();
}

}  // namespace testserver
