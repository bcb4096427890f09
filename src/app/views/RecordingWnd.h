#pragma once
// The minimal window forms: the shared panel, plus every call they received
// (method name and arguments), which tests still read to check the reply
// handlers until each window shows what the calls change.
#include <string>
#include <vector>

#include "app/views/PanelWnd.h"
#include "engine/base/Value.h"

struct WndCall {
    std::string name;
    engine::Value args;  // null, or the arguments in order
};

class RecordingWnd : public PanelWnd {
public:
    RecordingWnd(std::string key, std::string_view titleKey, engine::Value params = engine::Value::object(),
                 bool modal = true);

    const std::vector<WndCall>& calls() const { return calls_; }
    std::vector<std::string> callNames() const;
    // Arguments of the last call of that name, null when there was none.
    engine::Value lastArgs(const std::string& name) const;
    size_t count(const std::string& name) const;
    void clearCalls() { calls_.clear(); }

    void dispose() override;

protected:
    void record(std::string name, engine::Value args = nullptr);

private:
    std::vector<WndCall> calls_;
};
