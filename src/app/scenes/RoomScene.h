#pragma once
// The table scene, registered under `roomwnd` from its construction (and again
// on every entry) until it is disposed or cleaned up. It draws only from
// RoomInfoModel; the reply handlers change the model and then call one of the
// operations below, which redraw the part of the table concerned.
//
// The scene's code is split by concern: RoomScene.cpp (construction, seats,
// betting and the turn), RoomSceneHand.cpp (cards, board, chips and payout),
// RoomSceneServices.cpp (chat, emotes, items, gifts, the chest) and
// RoomSceneModes.cpp (room kinds, notices and leaving).
//
// Node names (tests and screen scripts find them): "felt", "dealer_point",
// "room_name", "blinds", "seat_1".."seat_n" (children "sit", "name", "chips",
// "action", "bet", "clock"), "opButtons" (foldButton, checkButton, callButton,
// raiseButton, allinButton), "checkButtons" (checkOrFold, autoCheck, autoCall,
// callX), "raise_slider", "closeBtnSet", "panel" (standButton, exitButton,
// changeButton), "waiting_layer", "buyin_dialog", "notices" (one label per notice).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Value.h"
#include "engine/core/Scene.h"

namespace engine {
class Label;
class Button;
}  // namespace engine

class RoomScene : public engine::Scene {
public:
    static constexpr std::string_view WND_KEY = "roomwnd";

    // Builds the scene and registers it under `roomwnd`.
    static std::shared_ptr<RoomScene> create();
    // The scene under `roomwnd`, or nullptr.
    static std::shared_ptr<RoomScene> current();
    // Leaving for a table change: closeRoomScene(true) when isDispatch, else
    // closeScene(true). False when no table scene is registered.
    static bool leaveTable(bool isDispatch);

    RoomScene();

    void onEnter() override;
    void onCleanup() override;

    // --- Snapshot, seats and betting
    void updateTableInfo();
    void satDown(int seat);
    void standedUp(int seat);
    void folded();
    void checked();
    void called();
    void raised();
    void privateCards(int seat);
    void gameWait();
    void gameNextBetRound();
    void gameNextTurn();
    void updateRoomBlind();

    // --- Hand end and players
    void gameShowDown();
    void gameSettle();
    void updateBetPools();
    void updatePlayers();
    void updateSinglePlayer(int seat);
    void updatePlayerGifts(int64_t playerId);

    // --- Table services
    void showChestInfo();
    void getChestReward(int64_t reward, int64_t nextChips);
    void appendFormateMsg();
    void giveFeeSuccess();
    // A chip gift passes {to_player_chips, from_player_chips}; other services nothing.
    void receiveRoomServiceInfo(const engine::Value& data = nullptr);
    void receiveFace();
    void activeItemUseFailed();
    void showRoomTopLabel(const std::string& label, double time = 3);
    // The own chip gift went through: the own lastGiveChipsTime becomes the server clock.
    void sendChipsSuccess();

    // --- Tournaments, bonuses and the lucky bag
    void showSitngoResult(const engine::Value& data);
    void receiveBonus(const engine::Value& data);
    void updateBonusLabel(const engine::Value& data);
    void updateSelfRank();
    void updateMURank();
    void canBuyinAgain(int64_t chips);
    void showLuckyBag(int64_t playerId);

    // --- Construction, entering and leaving
    void initConst();
    // The own seat (1-based) from the model, 0 when the own player has no seat.
    int mySeatIndex() const;
    // Posts "room/exit", then closeRoomScene with the same flag.
    void closeScene(bool muDispatch);
    // Covers the table with the waiting layer and its way back to the lobby.
    void closeRoomScene(bool muDispatch);
    void showWaitingLayer(const std::string& text);
    void removeWaitingWnd();
    // Clears `roomwnd` while it names this scene and removes the scene.
    void dispose();

    // --- Seats on the screen
    int style() const { return style_; }
    int rotateKey() const { return rotateKey_; }
    int stdPos() const { return stdPos_; }
    // ((seat + rotateKey - 1) mod n) + 1.
    int rotationPos(int seat) const;
    // The display slot (1..9) a seat is drawn in, 0 for no seat of this table.
    int slotOf(int seat) const;
    // Turns the table so that `seat` is drawn at the bottom centre.
    void rotatePos(int seat);
    // The node of a seat, null outside the table.
    std::shared_ptr<engine::Node> seatNode(int seat) const;
    // The armed pre-action (AUTO_CHECK 1, CHECK_OR_FOLD 2, AUTO_CALL 3, CALL_X 4), 0 for none.
    int armedPreAction() const { return armed_; }
    int64_t raiseCount() const { return raiseCnt_; }
    int64_t minRaise() const { return minRaise_; }
    int64_t maxRaise() const { return maxRaise_; }
    // The slider moved to a total; it is kept inside the turn's raise limits.
    void setRaiseCount(int64_t chips);

private:
    void build();
    void buildSeats();
    void buildControls();
    void buildMenu();
    void placeSeats();
    engine::Vec2 slotPosition(int slot) const;

    // The stand-in seat views; the real badges replace these three functions.
    void drawSeat(int seat);
    void drawSeatAction(int seat);
    void drawClock();

    void drawBaseInfo();
    void drawDealer();
    void refreshControls();
    void onOwnTurn();
    void pressAction(int action);
    void pressRaise();
    void pressPreAction(int id);
    void pressSit(int seat);
    void confirmBuyin(int seat, int64_t chips);
    void standUpPressed();
    void exitPressed();
    void changePressed();
    void armTurnAlert();
    void cancelTurnAlert();
    void notice(const std::string& name, const std::string& text);
    int64_t maxBet() const;
    int seatCount() const;

    std::shared_ptr<engine::Label> label(engine::Node* parent, std::string_view name) const;
    std::shared_ptr<engine::Button> button(engine::Node* parent, std::string_view name) const;

    int seats_ = 0;
    int style_ = 2;
    int rotateKey_ = 0;
    int stdPos_ = 5;
    int armed_ = 0;
    int64_t callxNum_ = 0;
    int64_t raiseCnt_ = 0, minRaise_ = 0, maxRaise_ = 0;
    int64_t lastMaxBet_ = -1;
    int clockSeat_ = 0;
    int64_t clockLeft_ = 0;
    uint64_t clockTimer_ = 0;
    uint64_t alertTimer_ = 0;
    std::shared_ptr<engine::Node> seatsPanel_, controls_, checks_, slider_, menuPanel_, notices_;

    // --- Dealing, board, showdown, chips, pots and payout (RoomSceneHand.cpp)

    // --- Table services, player popup, dealer menu, chat and emotes (RoomSceneServices.cpp)

    // --- Table modes, notices, overlays, activity panel and leaving (RoomSceneModes.cpp)
public:
    bool isTutorialRoom() const;
    bool isNoviceRoom() const;
    bool isSitngo() const;
    bool isSpinAndGo() const;
    bool isWeekendMatch() const;
    bool isSimpleRoom() const;
    std::string getBgPath() const;
    std::string getTable() const;
    std::string getDealerPath() const;
    void initForTutorial();
    void initForNovice();
    void initForSpinAndGo();
    void initForMU();
    void initForSimpleRoom();
    // Asks for the spin-and-go prize while none is known; the box shows before the game only.
    void getSpinAndGoBonus();
    void removeScrollStartTimer();
    void spinAndGoDispose();
    void updateCDLabel();
    void showCDLabel();
    void showMURank();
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
    void stopMoveSprites();
    void onExit() override;
    int64_t bonus() const { return bonus_; }
    int winStreak() const { return winStreak_; }
    bool luckyBagAction() const { return luckyBagAction_; }
    int feedsLeft(const std::string& name) const;
    // The showdown ends a streak when the own seat wins nothing.
    void resetWinStreak() { winStreak_ = 0; }
    // The activity corner of a ring-game table (a RoomActivityPanel), or null.
    std::shared_ptr<engine::Node> activityPanel() const { return activityPanel_; }
    // The chest state of the model shown on the activity corner.
    void updateChestPanel();
    void updateDailyReward();

private:
    // Construction and entry hooks of the room kinds; the teardown of dispose.
    void initModes();
    void enterModes();
    void backPressed();
    void teardown();
    void tapLuckyBag();
    // What the room kinds ask for at each snapshot and each new betting round.
    void modesAfterSnapshot();
    void modesAfterBetRound();
    // The novice room and the tutorial offer only the standard seat.
    void limitSit(int seat);

    int64_t bonus_ = 0;
    uint64_t scrollStartTimer_ = 0;
    uint64_t cdTimer_ = 0;
    bool cdPending_ = false;
    std::shared_ptr<engine::Node> spinAndGoBox_, rankTip_, simpleRoomRuleBtn_, luckyBag_, treasureBowl_;
    std::shared_ptr<engine::Node> activityPanel_, parlayRule_;
    std::shared_ptr<engine::Label> spinAndGoBonusLabel_;
    bool luckyBagAction_ = false;
    int winStreak_ = 0;
    std::map<std::string, int> feedMap_;
    uint64_t backKey_ = 0;
    bool tornDown_ = false;

};
