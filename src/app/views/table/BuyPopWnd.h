#pragma once
// The buy-in dialog of a ring-game table and the table's yes/no dialog, each
// drawn from its layout file over a dimming layer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/app/Wnd.h"
#include "engine/ui/Widgets.h"

// The stepped buy-in ladder: the amount for slider value s (0..100) in a room
// of minBuy..maxBuy, before the cap at the own chips. Never above maxBuy.
struct BuyLadder {
    static int64_t step(int64_t minBuy, int64_t maxBuy, double s);
    // The amount the dialog settles on: the step, capped at the own chips.
    static int64_t amount(int64_t minBuy, int64_t maxBuy, int64_t ownChips, double s);
    // Where the dialog puts the slider when it opens.
    static double startSlider(int64_t minBuy, int64_t maxBuy, int64_t ownChips);
    // The linear slider place of an amount (0..100).
    static double linear(int64_t minBuy, int64_t maxBuy, int64_t amount);
};

struct BuyPopParams {
    engine::Node* parent = nullptr;
    float x = 0, y = 0;
    engine::Vec2 align{0.5f, 0.5f};
    float scale = 1;
    struct Result {
        int64_t buyMoney = 0;
        bool autoBuyin = false;
    };
    std::function<void(const Result&)> callBack;
};

class BuyPopWnd : public Wnd {
public:
    static constexpr const char* KEY = "buypopwnd";
    static constexpr const char* LAYOUT = "room/buypopwnd/BuyPopWnd.json";
    explicit BuyPopWnd(BuyPopParams p);
    void updateMoneyLabel();
    int64_t buyMoney() const { return buyMoney_; }
    bool isRechargeState() const { return recharge_; }
    // The slider's value, 0..100.
    float sliderValue() const;
    void setSliderValue(float s);

protected:
    void onOpen() override;

private:
    void confirm();
    void toMinimum() { setSliderValue(0); }
    void toMaximum() { setSliderValue(100); }
    BuyPopParams p_;
    int64_t buyMoney_ = 0;
    bool recharge_ = false;
    bool inUpdate_ = false;
    std::shared_ptr<engine::Slider> slider_;
    std::shared_ptr<engine::Text> buyLabel_;
    engine::NodePtr arrow_;
    std::shared_ptr<engine::CheckBox> autoBox_;
    engine::NodePtr needChip_;
    engine::ButtonPtr minimum_, maximum_, yes_, close_;
};

struct StandUpParams {
    float x = 0, y = 0;
    engine::Vec2 align{0.5f, 0.5f};
    float scale = 1;
    std::string textLabel, yesLabel, noLabel;  // empty: the default texts
    std::function<void()> callBack;
};

class StandUpWnd : public Wnd {
public:
    static constexpr const char* KEY = "standupwnd";
    static constexpr const char* LAYOUT = "room/standupwnd/StandUpWnd.ExportJson";
    explicit StandUpWnd(StandUpParams p);
    const std::string& text() const { return text_; }

protected:
    void onOpen() override;

private:
    void confirm();
    void close();
    StandUpParams p_;
    std::string text_;
    engine::ButtonPtr yes_, no_, close_;
};
