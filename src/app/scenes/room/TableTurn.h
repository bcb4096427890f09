#pragma once
// The own turn's controls: the action buttons, the pre-action toggles, the
// raise panel with its limits, the round's highest bet and who may still
// raise, the turn clock on the acting badge with the own turn's alert, and the
// seconds before the next hand.
//
// Node names: "opButtons" (foldButton, checkButton, callButton, raiseButton,
// allinButton), "checkButtons" (checkOrFold, autoCheck, autoCall, callX),
// "raise_slider", "gameHint", "countdown_bg" with "countdown".
#include <cstdint>
#include <memory>

#include "app/room/TableRules.h"

namespace engine {
class Node;
}
class RaiseSlider;
class TableContext;

class TableTurn {
public:
    explicit TableTurn(TableContext& ctx);
    ~TableTurn();

    void build();
    // The controls put away (the table is left, or a script drives them).
    void hide();
    void hideButtons();

    // The armed pre-action (AUTO_CHECK 1, CHECK_OR_FOLD 2, AUTO_CALL 3, CALL_X 4), 0 for none.
    int armedPreAction() const { return armed_; }
    void disarm() { armed_ = 0; }
    int64_t raiseCount() const { return raiseCnt_; }
    int64_t minRaise() const { return minRaise_; }
    int64_t maxRaise() const { return maxRaise_; }
    RaiseSlider* raiseBar() const { return raiseBar_.get(); }
    // The own seat may raise: no short all-in alone stands between it and its last action.
    bool raisingOpen() const;
    // The round's highest bet as the scene tracks it (X of the betting rules).
    int64_t maxBet() const { return maxBet_; }
    void setMaxBet(int64_t bet);
    void setMaxBetZero() { maxBet_ = 0; }
    // The round's raising starts afresh over `level` with the model's step.
    void startRaising(int64_t level);
    // A snapshot: the round's highest bet and who has acted on it, as far as it tells.
    void resyncRaising();
    // A seat's action left `newBet` in the round: the step and who may raise follow it.
    void noteAction(int seat, int64_t newBet);
    // The largest raise total seat `seat` can use, and the smallest raise total of the own turn.
    int64_t getMaxRaise(int seat) const;
    int64_t getMinRaise() const;
    // The slider moved to a total; it is kept inside the turn's raise limits.
    void setRaiseCount(int64_t chips);

    // Which action buttons and pre-action toggles the model allows now.
    void opButtonSetUp();
    // While a board card still turns over, the turn's controls wait, and show once it has landed.
    void holdForBoard();
    // The hint stands where the buttons would, while the seated player has nothing to press.
    void setGameHint();
    // An armed pre-action acts on the own turn: true when it sent an action.
    bool checkAutoPlay();
    // The clock on the acting seat's badge, and the turn alert on the own turn.
    void displayClock();
    void stopClock(int seat);
    void cancelTurnAlert();
    bool turnAlertPending() const { return alertTimer_ != 0; }
    // Vibrates for ALERT_VIBRATE ms when the player's vibrate switch is on.
    void startYoyo();
    // The seconds before the next hand; only a snapshot of the waiting table gives them.
    void drawCountdown(bool fromSnapshot);

private:
    void showRaiseBar(bool shown);
    bool holdControlsForBoard();
    void markPreActions();
    double turnLength() const;
    void armTurnAlert();
    void pressAction(int action);
    void pressRaise();
    void pressPreAction(int id);
    table_rules::Stakes stakes(int seat) const;

    TableContext& ctx_;
    std::shared_ptr<engine::Node> controls_, checks_, slider_;
    int armed_ = 0;
    int64_t callxNum_ = 0;
    int64_t raiseCnt_ = 0, minRaise_ = 0, maxRaise_ = 0;
    int64_t maxBet_ = 0;
    int64_t clockLeft_ = 0;
    uint64_t clockTimer_ = 0;
    uint64_t alertTimer_ = 0;
    bool gameHintFlag_ = true;
    // Who may still raise this round (its step is the model's raiseBet).
    table_rules::Raising raising_;
    std::shared_ptr<RaiseSlider> raiseBar_;
};
