#pragma once
// The red-black card game: chips staked over eleven predictions about the suits
// of three cards, sent as one bet; the server deals and pays, the window turns
// the cards, marks and flashes the winning areas, shows the return and keeps
// the last winning deals. Beside it: the reward display, the record page and
// the rules page.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <functional>
#include <string>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class Card;
class ChipSet;

class RedBlackCardRewardLayer : public Wnd {
public:
    static constexpr std::string_view LAYOUT = "RedBlackCard/RedBlackCardRewardLayer.ExportJson";
    static constexpr double REWARD_STAY_TIME = 2;
    static constexpr const char* ICON_PATH = "RedBlackCard/icon/rbcard_icon_";

    explicit RedBlackCardRewardLayer(float scale);
    // "+" and the amount in digit images, with a coin rain above 0; after 2 s
    // it hides and runs `callBack`.
    void showReward(int64_t reward, std::function<void()> callBack);
    // The image names of the row for a return ("plus" or "minus", "chip_1", "dot", ...).
    static std::vector<std::string> iconNames(int64_t reward);
    size_t coinCount() const { return coins_.size(); }
    const std::vector<engine::SpritePtr>& icons() const { return icons_; }

private:
    void rain();
    float scale_;
    std::vector<engine::SpritePtr> icons_;
    std::vector<engine::NodePtr> coins_;
};

class RedBlackCardLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "redblackcardwnd";
    static constexpr const char* LAYOUT = "RedBlackCard/RedBlackCardLayer.ExportJson";
    static constexpr int AREA_NUM = 11;
    static constexpr int TYPE_RED = 1, TYPE_BLACK = 2, TYPE_ONE_HEART = 3, TYPE_ONE_DIAMOND = 4, TYPE_ONE_SPADE = 5,
                         TYPE_ONE_CLUB = 6, TYPE_TWO_HEART = 7, TYPE_TWO_DIAMOND = 8, TYPE_TWO_SPADE = 9,
                         TYPE_TWO_CLUB = 10, TYPE_SAME = 11;
    static constexpr int CARD_NUM = 3;
    static constexpr size_t RECORD_LIMIT_NUM = 20;
    static constexpr double RUNNING_TIME = 0.4;
    static constexpr double FLASH_BASE_TIME = 2;
    static constexpr double WAIT_CARDS_TIME = 2;
    static constexpr float CARD_GAP = 70;
    static constexpr std::array<int64_t, 6> BET_LIST{100, 1000, 10000, 100000, 500000, 1000000};
    static constexpr std::array<std::string_view, AREA_NUM> NAME_LIST{
        "r", "b", "1heart", "1diamond", "1spade", "1club", "2heart", "2diamond", "2spade", "2club", "same"};
    static constexpr std::array<double, AREA_NUM> ODDS_LIST{1.9, 1.9, 2, 2, 2, 2, 6, 6, 6, 6, 15};
    static const std::array<std::string_view, AREA_NUM>& nameKeys();

    struct Record {
        std::array<int, CARD_NUM> cards{};
        int64_t reward = 0;
        std::vector<int> detail;  // winning staked areas, in area order
    };
    // The chips on offer for some free chips: the current chip after the
    // update and the shown denominations as 1-based indexes (0 when none).
    struct Offer {
        int64_t current = 0;
        int lowest = 0;
        int highest = 0;
    };

    // params: "scale" (default 1), "x", "y" (default the screen centre).
    explicit RedBlackCardLayer(engine::Value params);
    ~RedBlackCardLayer() override;
    // Disposes a red-black window already open, then builds this one on `parent`.
    static std::shared_ptr<RedBlackCardLayer> create(engine::Node* parent,
                                                     engine::Value params = engine::Value::object());

    // A bet whose request was lost: the failure text, the bet button free.
    void betFailed();
    // One deal's result: the reply's cards and return.
    void receiveResult(const engine::Value& cards, int64_t reward);
    void dispose() override;

    // Rules, kept apart so tests can table them.
    static std::vector<int> winningAreas(const std::array<int, CARD_NUM>& cards);
    static Offer chipOffer(int64_t freeChips, int64_t current);
    // The bet entries for stakes by area (index 0 = area 1).
    static engine::Value betList(const std::array<int64_t, AREA_NUM>& stakes);

    // The player's controls.
    void tapArea(int area);
    void tapBetIcon();
    void chooseChip(int index);  // 1..6
    void sendBet();
    void clearBoard();
    void openRecord();
    void openRule();

    int64_t currentBet() const { return currentBet_; }
    int64_t stake(int area) const { return selectBets_.at(static_cast<size_t>(area - 1)); }
    int64_t totalBet() const { return totalBet_; }
    const std::vector<Record>& records() const { return records_; }
    bool chipListShown() const { return betList_->isVisible(); }
    engine::CheckBoxPtr areaButton(int area) const { return areas_.at(static_cast<size_t>(area - 1)).select; }
    bool markerShown(int area) const { return areas_.at(static_cast<size_t>(area - 1)).result->isVisible(); }
    bool flashing(int area) const { return areas_.at(static_cast<size_t>(area - 1)).flash->isVisible(); }
    engine::ButtonPtr betButton() const { return betButton_; }
    engine::ButtonPtr closeButton() const { return closeButton_; }
    std::shared_ptr<RedBlackCardRewardLayer> rewardLayer() const { return reward_; }
    const std::vector<std::shared_ptr<Card>>& cards() const { return cards_; }

protected:
    void onOpen() override;

private:
    struct Area {
        engine::CheckBoxPtr select;
        engine::NodePtr result, flash, img1, img2;
        std::shared_ptr<ChipSet> chips;
        engine::TimerId flashTimer = 0;
    };
    void updateBetPanel(bool showList);
    void setChipListShown(bool shown);
    void startFlash(int area);
    void lockControls(bool locked);
    void endOfDeal();
    void placeBackCards();
    void removeCards();
    void failRound();
    int64_t freeChips() const;
    bool betButtonLocked() const;

    engine::Value params_;
    float scale_;
    std::array<Area, AREA_NUM> areas_;
    std::array<int64_t, AREA_NUM> selectBets_{};
    int64_t totalBet_ = 0;
    int64_t currentBet_ = 0;
    std::vector<Record> records_;
    std::vector<std::shared_ptr<Card>> cards_;
    std::shared_ptr<engine::Node> bg_;
    engine::ButtonPtr closeButton_, clearButton_, betButton_, ruleButton_, recordButton_, betIcon_;
    std::shared_ptr<engine::Widget> betList_;
    std::array<engine::ButtonPtr, 6> chipButtons_;
    std::shared_ptr<engine::Text> totalLabel_;
    std::shared_ptr<RedBlackCardRewardLayer> reward_;
    engine::TimerId enableTimer_ = 0;
    bool locked_ = false;
};

// The last winning deals, oldest first, in a list of rows.
class RedBlackCardRecordLayer : public Wnd {
public:
    static constexpr const char* LAYOUT = "RedBlackCard/RedBlackCardRecordLayer.ExportJson";
    RedBlackCardRecordLayer(float scale, std::vector<RedBlackCardLayer::Record> records);
    ~RedBlackCardRecordLayer() override;
    static std::shared_ptr<RedBlackCardRecordLayer> create(engine::Node* parent,
                                                           std::vector<RedBlackCardLayer::Record> records,
                                                           float scale = 1);
    // The label of a record's row.
    static std::string rowText(const RedBlackCardLayer::Record& r);
    engine::ListViewPtr list() const { return list_; }

protected:
    void onOpen() override;

private:
    float scale_;
    std::vector<RedBlackCardLayer::Record> records_;
    std::vector<std::shared_ptr<Card>> cards_;
    engine::ListViewPtr list_;
};

// The rules page.
class RedBlackCardRuleLayer : public Wnd {
public:
    static constexpr const char* LAYOUT = "RedBlackCard/RedBlackCardRuleLayer.ExportJson";
    explicit RedBlackCardRuleLayer(float scale);
    static std::shared_ptr<RedBlackCardRuleLayer> create(engine::Node* parent, float scale = 1);

protected:
    void onOpen() override;

private:
    float scale_;
};
