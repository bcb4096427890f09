#pragma once
// The lucky bag: the advert shown once per run, the bag window (five stake
// tiers of six bags each, the rank list, the period) and the own record list.
// The replies land in the activity record; these windows draw from it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class TabButtonBar;

class LuckyBagAdWnd : public Wnd {
public:
    static constexpr const char* PICTURE = "LuckyBagWnd/luckybagadwnd.png";
    static constexpr const char* BUTTON = "jifenzhibg.png";

    // params: "scale" of the picture (default 1).
    explicit LuckyBagAdWnd(engine::Value params);
    static std::shared_ptr<LuckyBagAdWnd> create(engine::Node* parent, engine::Value params = engine::Value::object());
    // Opens the bag window on the running scene and closes the advert.
    void openBag();
    // Set once the lobby has shown the advert; kept for the whole process run.
    static bool& shownThisRun();
    engine::SpritePtr picture() const { return picture_; }
    engine::ButtonPtr openButton() const { return open_; }

protected:
    void onOpen() override;

private:
    engine::Value params_;
    engine::SpritePtr picture_;
    engine::ButtonPtr open_;
};

class LuckyBagWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "luckybagwnd";
    static constexpr const char* LAYOUT = "LuckyBagWnd/LuckyBagWnd.ExportJson";
    static constexpr int TIER_NUM = 5;
    static constexpr int BAG_NUM = 6;
    enum class BagState { Claim, Share, Progress };

    explicit LuckyBagWnd(engine::Value params);
    static std::shared_ptr<LuckyBagWnd> create(engine::Node* parent, engine::Value params = engine::Value::object());

    void receiveData();
    void receiveRankList();
    void receiveSelfRank();
    void receiveReward(int tier, int bag);

    // A bag's state and label for a tier's record entry (bag 1..6).
    static BagState bagState(int64_t playTimes, int award, int feed, int bag, bool guest);
    static std::string progressLabel(int64_t playTimes, int bag);

    // The player's controls.
    void selectTier(int tier);  // through the tab bar
    void tapBag(int bag);
    void reset();
    void toggleRules();
    void setRankShown(bool shown);
    void openRecord();

    int tier() const;
    engine::ButtonPtr bagButton(int bag) const { return bags_.at(static_cast<size_t>(bag - 1)); }
    BagState shownState(int bag) const { return states_.at(static_cast<size_t>(bag - 1)); }
    engine::ButtonPtr resetButton() const { return reset_; }
    engine::ListViewPtr rankList() const { return rankList_; }
    bool rankShown() const { return rankPanel_->isVisible(); }
    std::shared_ptr<TabButtonBar> tabs() const { return tabs_; }

protected:
    void onOpen() override;

private:
    void labelTabs();
    void setBag(int bag, BagState state);

    engine::Value params_;
    float scale_;
    std::shared_ptr<TabButtonBar> tabs_;
    std::array<engine::ButtonPtr, BAG_NUM> bags_;
    std::array<BagState, BAG_NUM> states_{};
    engine::ButtonPtr reset_, rule_, record_;
    engine::CheckBoxPtr rankBox_;
    std::shared_ptr<engine::Widget> rankPanel_, bagPanel_, hint_;
    engine::ListViewPtr rankList_;
    engine::Color3B ruleColor_;
};

class LuckyBagRecordWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "luckybagrecordwnd";
    static constexpr const char* LAYOUT = "LuckyBagWnd/LuckyBagRecordWnd.ExportJson";

    // params: "scale", "titelColor" ([r, g, b], white by default).
    explicit LuckyBagRecordWnd(engine::Value params);
    static std::shared_ptr<LuckyBagRecordWnd> create(engine::Node* parent,
                                                     engine::Value params = engine::Value::object());
    void receiveSelfRecord();
    // A record time as the device's local date and time.
    static std::string timeText(int64_t epoch);
    engine::ListViewPtr list() const { return list_; }

protected:
    void onOpen() override;

private:
    engine::Value params_;
    engine::ListViewPtr list_;
};
