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
// Besides: "bg", "dealer", "infoBar", "countdown_bg", "gameHint".
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/info/CardInfo.h"
#include "app/room/RoomWire.h"
#include "app/room/TableRules.h"
#include "engine/base/Value.h"
#include "engine/core/Scene.h"

namespace engine {
class Sprite;
class Label;
class Button;
}  // namespace engine
class RoomPlayerInf;
class RaiseSlider;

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
    ~RoomScene() override;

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
    // The table refused the player's action: why, and the turn's controls again.
    void actionRefused(const std::string& why);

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
    // The handler has put the service (kind, players, value) on the room record.
    void receiveRoomServiceInfo();
    void receiveFace();
    void activeItemUseFailed();
    void showRoomTopLabel(const std::string& label, double time = 3);
    // The own chip gift went through: the own lastGiveChipsTime becomes the server clock.
    void sendChipsSuccess();

    // --- Tournaments, bonuses and the lucky bag
    void showSitngoResult(const RoomWire::SitngoResult& result);
    // A prize of no value leaves the prize unknown (0).
    void receiveBonus(std::optional<int64_t> prize);
    // A prize of no value keeps the one known.
    void updateBonusLabel(std::optional<int64_t> prize = std::nullopt);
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
    // The way out has begun: what comes for the player now is for the lobby.
    bool isClosing() const { return closing_; }
    void showWaitingLayer(const std::string& text);
    void removeWaitingWnd();
    // Clears `roomwnd` while it names this scene and removes the scene.
    void dispose();

    // --- Seats on the screen
    int style() const { return seats_.style; }
    int rotateKey() const { return seats_.rotateKey; }
    int stdPos() const { return seats_.stdPos; }
    // ((seat + rotateKey - 1) mod n) + 1.
    int rotationPos(int seat) const;
    // The display slot (1..9) a seat is drawn in, 0 for no seat of this table.
    int slotOf(int seat) const;
    // Turns the table so that `seat` is drawn at the bottom centre.
    void rotatePos(int seat);
    // The node of a seat, null outside the table.
    std::shared_ptr<engine::Node> seatNode(int seat) const;
    // The armed pre-action (AUTO_CHECK 1, CHECK_OR_FOLD 2, AUTO_CALL 3, CALL_X 4), 0 for none.
    int armedPreAction() const { return ctrl_.armed; }
    int64_t raiseCount() const { return ctrl_.raiseCnt; }
    int64_t minRaise() const { return ctrl_.minRaise; }
    int64_t maxRaise() const { return ctrl_.maxRaise; }
    // The own seat may raise: no short all-in alone stands between it and its last action.
    bool raisingOpen() const;
    // The round's highest bet as the scene tracks it (X of the betting rules).
    int64_t maxBet() const;
    // The slider moved to a total; it is kept inside the turn's raise limits.
    void setRaiseCount(int64_t chips);

    // --- Seat badges and controls
    // The badge drawn on a seat, null for none.
    RoomPlayerInf* playerInf(int seat) const;
    RaiseSlider* raiseBar() const { return ctrl_.raiseBar.get(); }
    // Which action buttons and pre-action toggles the model allows now.
    void opButtonSetUp();
    // Sit buttons, stand-up and change-table from the own seat.
    void buttonUsage();
    // An armed pre-action acts on the own turn: true when it sent an action.
    bool checkAutoPlay();
    // The clock on the acting seat's badge, and the turn alert on the own turn.
    void displayClock();
    void stopClock(int seat);
    // Vibrates for ALERT_VIBRATE ms when the player's vibrate switch is on.
    void startYoyo();
    bool turnAlertPending() const { return ctrl_.alertTimer != 0; }
    // The largest raise total seat `seat` can use, and the smallest raise total of the own turn.
    int64_t getMaxRaise(int seat) const;
    int64_t getMinRaise() const;
    // Sits at `seat` with a buy-in once the sit rules allow it.
    void sitDown(int seat, int64_t buyMoney, std::optional<bool> autoBuyin);
    // The client's sit rules: false (and an alert) when the player may not sit.
    bool checkSitDown();
    // The first free seat with half the room's most, capped at the own chips.
    void quickPlaySitDown();
    void standUp();
    // The one stand-up confirmation at a time.
    void showStandUpWnd(const std::string& text, std::function<void()> callBack);
    // A refusal or question with its own labels; opens whatever else is open.
    void showAlert(const std::string& text, const std::string& yesLabel, const std::string& noLabel,
                   std::function<void()> callBack);
    // "room <id> : " and the blinds at the top right.
    void setBaseInfo(int64_t roomId, int64_t smallBlind);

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
    void drawBetPlate(int seat);
    void drawClock();

    void drawBaseInfo();
    void drawDealer();
    void buildTable();
    void drawCountdown(bool fromSnapshot);
    void buildBadge(int seat, int64_t playerId);
    void removeBadge(int seat);
    void placeSeat(int seat);
    void showRaiseBar(bool shown);
    void setGameHint();
    void markPreActions();
    void setStateWaitOrAllin();
    void actionShown(int seat, int sound);
    bool isFolded(int seat) const;
    double turnLength() const;
    // Screen point of a position measured from the table centre in design units.
    engine::Vec2 tablePoint(engine::Vec2 fromCentre) const;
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
    void setMaxBet(int64_t bet);
    void setMaxBetZero();
    table_rules::Stakes stakes(int seat) const;
    int seatCount() const;

    std::shared_ptr<engine::Label> label(engine::Node* parent, std::string_view name) const;
    std::shared_ptr<engine::Button> button(engine::Node* parent, std::string_view name) const;

    // The seats as drawn: the table's seat count and style, how far the seats are
    // turned, the standard seat, and the badge on each seated seat.
    struct Seats {
        int count = 0;
        int style = 2;
        int rotateKey = 0;
        int stdPos = 5;
        std::map<int, std::shared_ptr<RoomPlayerInf>> badges;
    };
    // The own controls: the armed pre-action, the raise range and panel, the
    // round's highest bet, the turn clock and the turn alert.
    struct Controls {
        int armed = 0;
        int64_t callxNum = 0;
        int64_t raiseCnt = 0, minRaise = 0, maxRaise = 0;
        int64_t maxBet = 0;
        int clockSeat = 0;
        int64_t clockLeft = 0;
        uint64_t clockTimer = 0;
        uint64_t alertTimer = 0;
        bool gameHintFlag = true;
        // Who may still raise this round (its step is the model's raiseBet).
        table_rules::Raising raising;
        std::shared_ptr<RaiseSlider> raiseBar;
    };
    // The round's raising starts afresh over `level` with the model's step.
    void startRaising(int64_t level);
    // A seat's action left `newBet` in the round: the step and who may raise follow it.
    void noteAction(int seat, int64_t newBet);
    Seats seats_;
    Controls ctrl_;
    std::shared_ptr<engine::Node> seatsPanel_, controls_, checks_, slider_, menuPanel_, notices_;
    // The table's scale on this screen (the stretch of the background, shrunk to leave the controls room).
    float scale_ = 1, tableScale_ = 1;

    // --- Dealing, board, showdown, chips, pots and payout (RoomSceneHand.cpp)
public:
    // Dealing order and the dealer button; the card backs of the order shown.
    void moveDealer();
    void preFlop();
    void nextCard(int seat, int card);
    void flop();
    void turnRound();
    void riverRound();
    void flopCommCard(int index);
    void suppleCards();
    void showDown();
    // The hand type of a seat's cards (own hole cards or its shown cards, then a full board).
    int getCardType(int seat) const;
    // Another player than `seat` is still in the hand.
    bool notAllFold(int seat) const;
    void startYouWin(int type);
    void removeYouWin();
    void finishThisPlay();

    void moveChipSetFromPlayer(int64_t bet, int seat);
    bool isMovingChips() const;
    void onMoveChipSet(double delay = 0);
    void moveChipSetToBetPools(int seat, int pot, bool updatePot, double delay);
    void onGetWinChipSet();
    void recount(int pot, int players);
    void moveChipSetFromBetPools(int seat, int pot, int64_t share, int players, bool lastWinner);
    void onRemoveBetPoolAndAddLight(int seat, int pot, bool lastWinner, int players);
    void onRemoveWinChipSet(int seat, int pot, int players);
    void resetWinCards();
    void showWinCardsResult(int pot);
    void setNotNeed();
    void turnCardsAround();
    int notFoldPlayerNum() const;
    void showCardType();
    void cardTypeHint(int type);
    void clearAllCardsBorder();
    void checkBetPoolsChange();
    void handRotated();
    // Bet and pot stacks removed, with the marks of flights still under way.
    void clearChipSets();
    // The hand's drawing removed: cards, stacks, marks, glows, the waiting payout.
    void resetHand();

    // Hooks of the hand flow into this part.
    void buildHand();
    void handResync();
    void handRoundStart();
    void handTurn();
    void handAction();
    // A player stood up: his cards leave the seat (the own hole cards too, unless shown at the showdown).
    void handStoodUp(int seat);
    // A seat's bet plate laid for its slot and the amount it writes.
    void layBetPlate(int seat);

    // What the hand shows, for the views that read the scene.
    std::shared_ptr<engine::Node> handLayer() const { return handLayer_; }
    std::shared_ptr<class CardTypeLayer> cardTypeLayer() const { return cardTypeLayer_; }
    const std::vector<int>& dealingOrder() const { return queue_; }
    // The chips a seat's badge shows while the payout runs; -1 when it shows the model's.
    int64_t shownStack(int seat) const;

private:
    struct TableCard;
    struct Stack;
    using TableCardPtr = std::shared_ptr<TableCard>;
    using StackPtr = std::shared_ptr<Stack>;
    struct WinnerCards {
        int seat = 0;
        std::vector<int> used, unused;  // hole-card positions 1, 2
    };
    TableCardPtr drawCard(const std::string& name, const CardInfo& info, float scale, float x, float y);
    void rotatePrivateCard(int card, TableCard& c);
    void dealCard(int seat, int card);
    engine::Vec2 tableCentre() const;
    engine::Size tableSize() const;
    float seatScale(int seat) const;
    engine::Vec2 badgeCentre(int seat) const;
    engine::Vec2 deckPos() const;
    engine::Vec2 cardBackPos(int seat, int card) const;
    engine::Vec2 shownCardPos(int seat, int card) const;
    engine::Vec2 holeCardPos() const;
    engine::Vec2 betSpot(int seat) const;
    engine::Vec2 potSpot(int pot) const;
    float potLabelWidth() const;
    engine::Vec2 boardPos(int index) const;
    std::shared_ptr<engine::Sprite> cardBack(int seat, int card);
    void hideCardBacks(int seat);
    void showSeatStack(int seat, int64_t chips);
    void showWinGlow(int seat, int type);
    void removeWinGlows();
    StackPtr makeStack(const std::string& name, int64_t amount, int type, engine::Vec2 at);
    StackPtr makeBetStack(const std::string& name, int64_t amount, int seat, engine::Vec2 at);
    void fitPotLabel(const StackPtr& st) const;
    bool holdControlsForBoard();
    // When the last board card laid has turned face up (scheduler time).
    double boardLandsAt_ = 0;
    // Flies a stack; one without chips finishes at once.
    void flyStack(const StackPtr& st, engine::Vec2 to, double duration, std::function<void()> onComplete,
                  std::function<void()> onStart, double delay, std::optional<bool> labelMode, bool hideOnArrival);
    void disposeStack(StackPtr& st);
    void drawPot(int pot, int64_t amount);
    void drawOwnHoleCardsAtOnce();
    void askRestOfBoard();
    int64_t potAmount(int pot) const;
    // Where the dealer button goes: `preferred` unless it would lie on a pot, a bet, a badge or the board.
    engine::Vec2 dealerSpot(engine::Vec2 preferred, engine::Size mark, int dealerSeat) const;

    std::shared_ptr<engine::Node> handLayer_, handTimer_;
    std::shared_ptr<class CardTypeLayer> cardTypeLayer_;
    std::shared_ptr<engine::Sprite> youWin_;
    uint64_t youWinTimer_ = 0;
    std::vector<int> queue_;
    std::map<int, std::array<std::shared_ptr<engine::Sprite>, 2>> cardBacks_;
    // The widest pot amount as measured by this table (the text it was measured for, its width).
    mutable std::string potLabelMeasured_;
    mutable float potLabelWidth_ = 0;
    // What one hand has drawn and worked out; a new hand starts from `hand_ = {}`.
    struct Hand {
        std::vector<TableCardPtr> holeCards, commCards, cardArr;
        std::vector<int> cardValueArr;
        std::map<int, std::vector<TableCardPtr>> privCards;
        std::set<int> showCards, folded;
        // Seats whose player stood up during this hand: dealt no more cards.
        std::set<int> departed;
        bool handEndShown = false;
        // The chips a badge shows while the payout runs.
        std::map<int, int64_t> shownStack;
        std::map<int, std::vector<int>> recountArr;
        std::map<int, int> sharesLeft;
        std::map<int, int64_t> shares;
        std::vector<WinnerCards> settleWinners;
        std::vector<int> settleBoardUnused;
        bool highlight = false;
        bool showDown = false, startRecount = false, showingLeftCommCards = false;
        bool dealt = false;
    };
    Hand hand_;
    // Seats left while the hand's end is shown: their badges stay until it is over.
    std::set<int> leaving_;
    bool handEndShowing() const;
    int64_t stackShown(int seat, const SeatsInfo& rec) const;
    void emptyLeftSeats();
    std::map<int, StackPtr> chipSet_, betPoolChipSet_, flights_;
    // Bets of ended rounds on their way to the pots.
    std::vector<StackPtr> sweeping_;
    std::set<int> movingChipSet_;
    bool dueForSweep(int round) const;
    bool endedRoundFlying() const;
    bool dueStacks() const;
    void landBet(int seat, int64_t bet, int round);
    int lastBetPool_ = 1;

    // --- Table services, player popup, dealer menu, chat and emotes (RoomSceneServices.cpp)
public:
    // An item's picture flies from one point to another and plays its animation there.
    void moveActiveItem(engine::Vec2 from, engine::Vec2 to, int itemId);
    // The dealer menu with the tip worked out now (built on the first call).
    void showDealerFuncLayer();
    void showKickUpAlert();
    void loadChest();
    // The first seat without a player, 0 when the table is full.
    int getCanSeatIndex() const;
    // The player popup of the player on `seat` (asks the server for fresh data).
    void openPlayerPopup(int seat);
    // A badge's gift slot: the shop over the table.
    void openShop();
    int64_t roomFee() const { return services_.roomFee; }
    // The centre of a seat's badge, and the croupier's place.
    engine::Vec2 seatPoint(int seat) const;
    engine::Vec2 dealerPosition() const;
    std::shared_ptr<engine::Node> faceLayer() const { return services_.facePanel; }

private:
    void buildServices();
    // The stand-up button asks first; true when the confirmation took over.
    bool askStandUp();
    // A refreshed player record shows on his open popup: the player on `seat`, or on any seat for 0.
    void refreshPlayerPopup(int seat = 0);
    void showBubble(int seat, const std::string& text);
    void playFace(int seat, const std::string& kind, int index);
    void addFriendFlight(int fromSeat, int toSeat);
    void flyChips(const char* name, int fromSeat, engine::Vec2 to, int64_t chips, double seconds, bool labelAtStart);
    void closeServiceNotices();

    // The table's services: the tip, the friend-request flights, the chat and
    // dealer layers, the layer emotes and items fly on, the croupier.
    struct Services {
        int64_t roomFee = 0;
        std::vector<std::weak_ptr<engine::Node>> addFriendMc;
        std::shared_ptr<class RoomMsgLayer> roomMsgLayer;
        std::shared_ptr<class DealerFuncLayer> dealerFuncLayer;
        std::shared_ptr<engine::Node> facePanel, dealer;
    };
    Services services_;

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
    void leaveTutorial();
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
    // The leave question of a seated player at a playing table.
    void confirmQuit();
    // The waiting layer covers the table: entering, or a way out is under way.
    bool leavingUnderWay() const;
    void teardown();
    void tapLuckyBag();
    // What the room kinds ask for at each snapshot and each new betting round.
    void modesAfterSnapshot();
    void modesAfterBetRound();
    // The novice room and the tutorial offer only the standard seat.
    void limitSit(int seat);

    int64_t bonus_ = 0;
    uint64_t scrollStartTimer_ = 0;
    // The revealed multiple stays in view this long before the box may go.
    static constexpr double REVEAL_HOLD = 2;
    uint64_t revealHoldTimer_ = 0;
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
    bool closing_ = false;
};
