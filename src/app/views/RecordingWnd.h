#pragma once
// What the minimal window forms share until each window is drawn for real: the
// parameters they were built with and every call they received (method name and
// arguments), which tests read to check the reply handlers.
#include <string>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"

struct WndCall {
    std::string name;
    engine::Value args;  // null, or the arguments in order
};

class RecordingWnd : public Wnd {
public:
    explicit RecordingWnd(std::string key, engine::Value params = engine::Value::object());

    const engine::Value& params() const { return params_; }
    const std::vector<WndCall>& calls() const { return calls_; }
    std::vector<std::string> callNames() const;
    // Arguments of the last call of that name, null when there was none.
    engine::Value lastArgs(const std::string& name) const;
    size_t count(const std::string& name) const;
    void clearCalls() { calls_.clear(); }

    void dispose() override;

protected:
    void record(std::string name, engine::Value args = nullptr);
    // Adds the window to `parent` when one is given.
    void attachTo(engine::Node* parent);

private:
    engine::Value params_;
    std::vector<WndCall> calls_;
};
