#pragma once
// The cumulative recharge-gift window. Minimal form: registers its key and
// runs the close callback it holds when disposed.
#include <functional>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class RechargeGiftWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "RechargeGiftWnd";

    RechargeGiftWnd(engine::Value params, std::function<void()> closeCallBack);
    static std::shared_ptr<RechargeGiftWnd> create(engine::Node* parent, engine::Value params = engine::Value::object(),
                                                   std::function<void()> closeCallBack = nullptr);

    void dispose() override;
    // Its own top-up button: the purchase page takes over, the held callback is dropped.
    void topUp();

private:
    std::function<void()> closeCallBack_;
};
