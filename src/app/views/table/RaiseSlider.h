#pragma once
// The raise panel of the betting controls, drawn from its layout file: a
// vertical slider over the turn's legal raise range, one-big-blind step buttons
// and four quick amounts. Every amount is the player's new total bet of the round.
// The panel is a node holding the layout; it goes with its parent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Widgets.h"

class RaiseSlider : public engine::Node {
public:
    static constexpr const char* LAYOUT = "room/raiseslider/raiseslider.json";
    static constexpr int PANEL_Z = 50;
    // Taken off the distance between the minus and plus buttons for the slider.
    static constexpr float SLIDER_CLEARANCE = 88;

    explicit RaiseSlider(std::function<void()> raiseFunc);
    static std::shared_ptr<RaiseSlider> create(engine::Node* parent, std::function<void()> raiseFunc);

    // The panel's background is scaled, placed and shown; the node stays at its parent's origin.
    void setPanelScale(float factor);
    void setPos(float x, float y);
    void setPanelVisible(bool shown);
    bool isPanelVisible() const;
    // The node stays at its parent's origin: the panel's own calls above scale and show it.
    void setVisible(bool) = delete;
    bool isVisible() const = delete;
    void setScale(float) = delete;
    void onSliderValueChanged(std::function<void()> handler) { onChange_ = std::move(handler); }
    double getSliderValue() const;
    void setSliderValue(double u);
    int64_t getSliderBarValue() const;
    void setString(const std::string& text);
    void initThumb(int64_t p, int64_t q, int64_t lipat);
    void setCanAllin(bool b) { canAllin_ = b; }
    void setbetPool(int64_t v) { betPool_ = v; }
    void setbigBlindBet(int64_t v) { bigBlindBet_ = v; }
    void setIsFirstRound(bool b) { isFirstRound_ = b; }
    void setIsRoundFirstRaise(bool b);
    void setButtonLabels();
    int64_t getRaiseChip() const;
    void setSliderButton(int direction);
    void pressQuick(int n);

    // The turn's range, renewed on every own turn: a turn that allows a single
    // amount (minimum not below the maximum) gets the range of that amount alone.
    void setTurn(int64_t minRaise, int64_t maxRaise, int64_t highestBet);
    // Opening the panel: the big blind is taken on every opening.
    void open(int64_t bigBlind, bool firstRound, bool roundFirstRaise);
    // Whether the turn may raise at all: the largest raise must lie above both the
    // call amount and the round's highest bet (never RAISE 0 or a non-raise).
    static bool canRaise(int64_t maxRaise, int64_t callAmount, int64_t highestBet);

    int buttonType() const { return buttonType_; }
    int64_t low() const { return p_; }
    int64_t high() const { return p_ + q_; }
    engine::NodePtr root() const { return bg_; }

    // The amount quick button n (1 "ALL-in", 2..4) sends for this range and
    // context, always inside [p, p + q] (p the minimum raise, p + q the most).
    static int64_t quickAmount(int n, int buttonType, int64_t p, int64_t q, int64_t lipat, int64_t betPool,
                               int64_t bigBlindBet);

private:
    std::function<void()> raiseFunc_;
    std::function<void()> onChange_;
    double value_ = 0;
    bool settingValue_ = false;
    int64_t p_ = 0, q_ = 1, lipat_ = 0, betPool_ = 0, bigBlindBet_ = 0;
    bool isFirstRound_ = true, isRoundFirstRaise_ = true, canAllin_ = false;
    int buttonType_ = 1;
    int button_ = 4;
    float scale_ = 1;
    engine::NodePtr layout_;  // the layout's root
    engine::NodePtr bg_;
    std::shared_ptr<engine::Text> amount_;
    std::shared_ptr<engine::Slider> slider_;
    engine::ButtonPtr quick_[4];
};
