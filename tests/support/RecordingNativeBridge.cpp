/*
 * Logs each call before looking up its scripted answer, so calls without an answer are recorded
 * too. Positional and named calls share one list in call order but take their answers from
 * separate maps. Callbacks are stored with the call and run only when the test invokes them by
 * call index.
 */
#include "tests/support/RecordingNativeBridge.h"

#include "engine/base/Guard.h"

namespace engine {

std::optional<std::string> RecordingNativeBridge::callStatic(const std::string& className, const std::string& method,
                                                             const std::vector<std::string>& args,
                                                             const std::vector<BridgeCallback>& callbacks) {
    Call c;
    c.className = className;
    c.method = method;
    c.args = args;
    c.callbacks = callbacks;
    calls_.push_back(std::move(c));
    // Only the method name is looked up, so classes sharing a method name share its answer.
    auto it = answers_.find(method);
    if (it == answers_.end()) return std::nullopt;
    return it->second;
}

std::optional<Value> RecordingNativeBridge::callStaticNamed(const std::string& className, const std::string& method,
                                                            const Value& fields,
                                                            const std::map<std::string, BridgeCallback>& callbacks) {
    Call c;
    c.className = className;
    c.method = method;
    c.fields = fields;
    c.namedCallbacks = callbacks;
    c.named = true;
    calls_.push_back(std::move(c));
    auto it = named_.find(method);
    if (it == named_.end()) return std::nullopt;
    return it->second;
}

std::vector<const RecordingNativeBridge::Call*> RecordingNativeBridge::callsOf(const std::string& method) const {
    std::vector<const Call*> out;
    // Matches both call styles and any class; the pointers last until another call is recorded or
    // the list is cleared.
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(&c);
    return out;
}

bool RecordingNativeBridge::invokeCallback(size_t callIndex, size_t index, const std::string& result) {
    if (callIndex >= calls_.size() || index >= calls_[callIndex].callbacks.size()) return false;
    // Copied because the callback may call the bridge again, and growing calls_ would invalidate a
    // reference into it.
    BridgeCallback cb = calls_[callIndex].callbacks[index];
    if (!cb) return false;
    guarded("native bridge callback", [&] { cb(result); });
    return true;
}

bool RecordingNativeBridge::invokeNamedCallback(size_t callIndex, const std::string& name, const std::string& result) {
    if (callIndex >= calls_.size()) return false;
    auto it = calls_[callIndex].namedCallbacks.find(name);
    // An unknown name and an empty callback both give false, and nothing runs.
    if (it == calls_[callIndex].namedCallbacks.end() || !it->second) return false;
    BridgeCallback cb = it->second;
    guarded("native bridge callback", [&] { cb(result); });
    return true;
}

}  // namespace engine
