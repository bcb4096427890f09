#pragma once
// The secretary: a seven-day savings event. Tab 1 shows the days with their
// rewards, the progress, the last saving, the claim and a ticker of the top
// savers; tab 2 the rules, today's saving, the five top savers and a way to a
// table. A one-time upgrade costs gold; the server decides every figure.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class Progress;
class TabButtonBar;

class SecretaryWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "SecretaryWnd";
    static constexpr const char* LAYOUT = "SecretaryWnd/SecretaryWnd.json";
    static constexpr int DAY_NUM = 7;
    static constexpr int RANK_LEN = 5;
    static constexpr float PROGRESS_BASE_X = 5;
    static constexpr float PROGRESS_DELTA = 15;
    static constexpr int64_t UPGRADE_TOKEN = 10;
    static constexpr int SCROLL_NUM = 4;
    static constexpr float SCROLL_DELTA_Y = 25;
    static constexpr int PLAYER_NAME_LENGTH = 12;
    static constexpr double SCROLL_ONCE_TIME = 3;
    static constexpr double SCROLL_DURATION = 1;
    static constexpr double SCROLL_WAIT_TIME = 2;
    static constexpr int PAGE_1 = 1, PAGE_2 = 2;

    // One ticker row.
    class ScrollItem {
    public:
        // Binds the row's nodes through the window that owns it.
        ScrollItem(Wnd& owner, engine::WidgetPtr node);
        void setContent(const std::string& playerName, int64_t playerChip);
        void setOpacity(uint8_t alpha);
        void fadeIn(double duration);
        void fadeOut(double duration);
        engine::WidgetPtr node() const { return node_; }
        std::string name() const;
        std::string chips() const;
        void stop() const;

    private:
        void each(const std::function<void(engine::Node&)>& fn) const;
        engine::WidgetPtr node_;
        std::shared_ptr<engine::Text> name_, chip_, win_;
        engine::NodePtr icon_;
    };

    // params: "scale" (default 1), "x", "y".
    explicit SecretaryWnd(engine::Value params);
    ~SecretaryWnd() override;
    static std::shared_ptr<SecretaryWnd> create(engine::Node* parent, engine::Value params = engine::Value::object());

    void handleData();
    void setUpgrade();
    void receiveReward(bool isOK);
    // A lost collect or upgrade: says so and gives the buttons back.
    void requestFailed();
    void selectItem();
    void dispose() override;
    void onCleanup() override;

    // The row's day: claimed days, plus the open claim.
    static int currentDay();
    static float progressFor(int day);

    // The player's controls.
    void tapClaim();
    void tapUpgrade();
    void tapGoto();
    void selectTab(int tab);

    float progress() const;
    engine::ButtonPtr claimButton() const { return button1_; }
    engine::ButtonPtr upgradeButton() const { return upgrade_; }
    const std::array<std::unique_ptr<ScrollItem>, SCROLL_NUM>& tickerRows() const { return rows_; }
    int scrollIndex() const { return scrollIndex_; }
    bool tickerStarted() const { return tickerStarted_; }

protected:
    void onOpen() override;

private:
    void fillRows();
    void startTicker();
    void scrollStep();
    void stopTicker();

    engine::Value params_;
    float scale_;
    std::shared_ptr<TabButtonBar> tabs_;
    std::shared_ptr<Progress> progress_;
    engine::ButtonPtr button1_, button2_, upgrade_, close_;
    std::shared_ptr<engine::Widget> panel1_, panel2_, tickerBox_;
    engine::SpritePtr token_;
    std::shared_ptr<engine::Text> upgradeLabel_, tokenLabel_;
    std::array<std::shared_ptr<engine::Text>, RANK_LEN> topNames_, topChips_;
    std::array<std::unique_ptr<ScrollItem>, SCROLL_NUM> rows_;
    std::array<engine::Vec2, SCROLL_NUM> slots_{};
    int scrollIndex_ = 1;
    bool tickerStarted_ = false;
    engine::TimerId scrollTimer_ = 0, resetTimer_ = 0;
};
