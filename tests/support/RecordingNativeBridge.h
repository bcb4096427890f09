#pragma once
// A native bridge for tests: records what the phone was asked; answers come
// from a script by method name.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/NativeBridge.h"

namespace engine {

// Records every call; answers come from a script by method name.
class RecordingNativeBridge : public NativeBridge {
public:
    struct Call {
        std::string className;
        std::string method;
        std::vector<std::string> args;  // Android style
        Value fields;                   // iOS style (null for Android calls)
        std::vector<BridgeCallback> callbacks;
        std::map<std::string, BridgeCallback> namedCallbacks;
        bool named = false;
    };

    std::optional<std::string> callStatic(const std::string& className, const std::string& method,
                                          const std::vector<std::string>& args = {},
                                          const std::vector<BridgeCallback>& callbacks = {}) override;
    std::optional<Value> callStaticNamed(const std::string& className, const std::string& method,
                                         const Value& fields = Value::object(),
                                         const std::map<std::string, BridgeCallback>& callbacks = {}) override;

    // Scripted answers (kept until changed); a method without one answers nothing.
    void answer(const std::string& method, std::string text) { answers_[method] = std::move(text); }
    void answerNamed(const std::string& method, Value fields) { named_[method] = std::move(fields); }
    void clearAnswers() {
        answers_.clear();
        named_.clear();
    }

    const std::vector<Call>& calls() const { return calls_; }
    // Calls of one method, in order.
    std::vector<const Call*> callsOf(const std::string& method) const;
    // Runs callback `index` (Android) of call `callIndex` with `result` (guarded).
    bool invokeCallback(size_t callIndex, size_t index, const std::string& result);
    // Runs the named callback of call `callIndex` (iOS).
    bool invokeNamedCallback(size_t callIndex, const std::string& name, const std::string& result);
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
    std::map<std::string, std::string> answers_;
    std::map<std::string, Value> named_;
};

}  // namespace engine
