#pragma once
// The cumulative recharge gifts: the tiers with their goals, rewards, progress
// and claim buttons, a countdown to the activity's end and a top-up button.
// showPurchase opens it first and hands it the purchase page as its close
// callback; the window's own top-up button drops that callback.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"

class TabButtonBar;

class RechargeGiftWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "RechargeGiftWnd";
    static constexpr const char* LAYOUT = "RechargeGiftWnd/RechargeGiftWnd.ExportJson";

    RechargeGiftWnd(engine::Value params, std::function<void()> closeCallBack);
    static std::shared_ptr<RechargeGiftWnd> create(engine::Node* parent, engine::Value params = engine::Value::object(),
                                                   std::function<void()> closeCallBack = nullptr);

    // Redraws the tiers from the model (the reply handlers call it).
    void receiveData();
    void dispose() override;
    void onCleanup() override;
    // Its own top-up button: the purchase page opens at once, the held callback is dropped.
    void topUp();
    // The tier button of tier k.
    void tapTier(int tier);

    // The countdown text for `seconds` left.
    static std::string timeText(int64_t seconds);
    const std::string& countdown() const { return timeText_; }
    int claimable() const { return claimable_; }

protected:
    void onOpen() override;

private:
    void tick();

    engine::Value params_;
    std::function<void()> closeCallBack_;
    std::shared_ptr<TabButtonBar> tabBar_;
    std::shared_ptr<engine::ListView> list_;
    int64_t remaining_ = 0;
    std::string timeText_;
    engine::TimerId timer_ = 0;
    std::map<int, std::weak_ptr<engine::Text>> timeLabels_;
    std::map<int, engine::ButtonPtr> tierBtns_;
    int claimable_ = 0;
};
