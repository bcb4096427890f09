#pragma once
// The prompt shown when chips or gold fall short (built with {label, scale,
// x, y}): a message and one button that opens buying.
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"

class RechargeGuideLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "rechargeguidewnd";
    static constexpr const char* LAYOUT = "BankruptcyLayer/RechargeGuideLayer.ExportJson";

    explicit RechargeGuideLayer(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<RechargeGuideLayer> create(engine::Node* parent = nullptr,
                                                      engine::Value params = engine::Value::object());
    const engine::Value& params() const { return params_; }

protected:
    void onOpen() override;

private:
    void yes();
    engine::Value params_;
};
