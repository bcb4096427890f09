#pragma once
// The table scene, registered under `roomwnd` from its construction (and again
// on every entry) until it is disposed or cleaned up. It draws only from
// RoomInfoModel; the reply handlers change the model and then call one of the
// operations below, which redraw the part of the table concerned.
//
// The scene is a set of collaborating parts (src/app/scenes/room/): the seats,
// the hand's cards and its chips, the turn's controls, the services, the room
// kinds and the way out. Each owns its nodes and its state and reaches the
// others through the context they share (RoomTable); the operations here
// conduct them. The scene itself keeps the table's frame: the background, the
// felt, the croupier, the dealer marker and the room line.
//
// Node names (tests and screen scripts find them): "felt", "dealer_point",
// "room_name", "blinds", "seat_1".."seat_n" (children "sit", "name", "chips",
// "action", "bet", "clock"), "opButtons" (foldButton, checkButton, callButton,
// raiseButton, allinButton), "checkButtons" (checkOrFold, autoCheck, autoCall,
// callX), "raise_slider", "closeBtnSet", "panel" (standButton, exitButton,
// changeButton), "waiting_layer", "buyin_dialog", "notices" (one label per notice).
// Besides: "bg", "dealer", "infoBar", "countdown_bg", "gameHint".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/room/RoomWire.h"
#include "engine/core/Scene.h"

class RoomTable;
class TableSeats;
class TableHand;
class TableChips;
class TableTurn;
class TableServices;
class TableModes;
class TableLeaving;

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
    void onExit() override;
    void onCleanup() override;

    // The parts, for the views and tests that read one of them.
    TableSeats& seats() const;
    TableHand& hand() const;
    TableChips& chips() const;
    TableTurn& turn() const;
    TableServices& services() const;
    TableModes& modes() const;
    TableLeaving& leaving() const;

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
    // Sit buttons, stand-up and change-table from the own seat.
    void buttonUsage();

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
    void updateDailyReward();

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

    // --- Entering and leaving
    // The own seat (1-based) from the model, 0 when the own player has no seat.
    int mySeatIndex() const;
    // Posts "room/exit", then closeRoomScene with the same flag.
    void closeScene(bool muDispatch);
    // Covers the table with the waiting layer and its way back to the lobby.
    void closeRoomScene(bool muDispatch);
    // The way out has begun: what comes for the player now is for the lobby.
    bool isClosing() const;
    void removeWaitingWnd();
    // Clears `roomwnd` while it names this scene and removes the scene.
    void dispose();

private:
    void build();
    void buildTable();
    void initConst();
    void drawBaseInfo();
    // "room <id> : " and the blinds at the top right.
    void setBaseInfo(int64_t roomId, int64_t smallBlind);
    // What every action shows: the actor's clock gone, its sound, its status and stack.
    void actionShown(int seat, int sound);

    std::unique_ptr<RoomTable> table_;
};
