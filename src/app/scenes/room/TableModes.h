#pragma once
// The room kinds and what each adds to the table: the tutorial and the novice
// room (the standard seat only), the sit-and-go and spin-and-go tournaments
// (the prize box and line, the result), the weekend tournament (its countdown
// and ranks), the simple room, the activity corner, the lucky bag, the
// treasure bowl, the feeds after a win, and the middle notice.
//
// Node names: "room_bg", "rankTip", "simpleRoomRuleBtn", "luckyBag",
// "treasurebowl", "spinAndGoBonusLabel", "tableTouch".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/room/RoomWire.h"

namespace engine {
class Node;
class Label;
}  // namespace engine
class TableContext;

class TableModes {
public:
    explicit TableModes(TableContext& ctx);
    ~TableModes();

    // Construction: what each kind adds to the table; each entry into the scene.
    void build();
    void enter();
    // Everything the kinds started or registered, let go once.
    void teardown();

    bool isTutorialRoom() const;
    bool isNoviceRoom() const;
    bool isSitngo() const;
    bool isSpinAndGo() const;
    bool isWeekendMatch() const;
    bool isSimpleRoom() const;
    std::string getBgPath() const;
    std::string getTable() const;
    std::string getDealerPath() const;
    // The novice room and the tutorial offer only the standard seat.
    void limitSit(int seat);
    // A sit-and-go table fills before it plays: the notice counts the free seats.
    void tournamentSeats();

    void showSitngoResult(const RoomWire::SitngoResult& result);
    // Asks for the spin-and-go prize while none is known; the box shows before the game only.
    void getSpinAndGoBonus();
    // A prize of no value leaves the prize unknown (0).
    void receiveBonus(std::optional<int64_t> prize);
    // A prize of no value keeps the one known.
    void updateBonusLabel(std::optional<int64_t> prize = std::nullopt);
    void updateCDLabel();
    void showMURank();
    void updateMURank();
    void updateSelfRank();
    void canBuyinAgain(int64_t chips);
    void setBlindChips();
    void luckyBagArmaturePlay();
    void luckyBagArmatureStop();
    void playTreasurebowl();
    // The social feed offered after an own win at the showdown.
    void cardFeed(int handType, int64_t win);
    bool isTablePlaying() const;
    // The middle notice on the table (centre by default; higher at spin-and-go tables).
    void showRoomMiddleLabel(const std::string& text, float x = -1, float y = -1, int fontSize = 24);
    void closeRoomMiddleLabel();
    // The chest state of the model shown on the activity corner, and the daily reward's row.
    void updateChestPanel();
    void updateDailyReward();
    // What the room kinds ask for at each snapshot and each new betting round.
    void afterSnapshot();
    void afterBetRound();

    int64_t bonus() const { return bonus_; }
    int winStreak() const { return winStreak_; }
    bool luckyBagAction() const { return luckyBagAction_; }
    int feedsLeft(const std::string& name) const;
    // The showdown ends a streak when the own seat wins nothing.
    void resetWinStreak() { winStreak_ = 0; }
    // The activity corner of a ring-game table (a RoomActivityPanel), or null.
    std::shared_ptr<engine::Node> activityPanel() const { return activityPanel_; }

private:
    void initForTutorial();
    void initForNovice();
    void initForSpinAndGo();
    void initForMU();
    void initForSimpleRoom();
    void removeScrollStartTimer();
    void spinAndGoDispose();
    void showCDLabel();
    void tapLuckyBag();

    TableContext& ctx_;
    int64_t bonus_ = 0;
    uint64_t scrollStartTimer_ = 0;
    // The revealed multiple stays in view this long before the box may go.
    static constexpr double REVEAL_HOLD = 2;
    uint64_t revealHoldTimer_ = 0;
    uint64_t cdTimer_ = 0;
    bool cdPending_ = false;
    bool tornDown_ = false;
    std::shared_ptr<engine::Node> spinAndGoBox_, rankTip_, simpleRoomRuleBtn_, luckyBag_, treasureBowl_;
    std::shared_ptr<engine::Node> activityPanel_, parlayRule_;
    std::shared_ptr<engine::Label> spinAndGoBonusLabel_;
    bool luckyBagAction_ = false;
    int winStreak_ = 0;
    std::map<std::string, int> feedMap_;
};
