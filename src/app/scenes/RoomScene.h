#pragma once
// The table scene, registered under `roomwnd` from its construction (and again
// on every entry) until it is disposed or cleaned up. It draws only from
// RoomInfoModel; the reply handlers change the model and then call one of the
// operations below.
//
// This form keeps a record of every operation called on it, with its
// arguments, so the handlers can be checked before the drawn table exists:
//   auto scene = RoomScene::create();
//   ... RoomProxy handles a message ...
//   scene->callNames();  // {"updateTableInfo"}
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Value.h"
#include "engine/core/Scene.h"

class RoomScene : public engine::Scene {
public:
    static constexpr std::string_view WND_KEY = "roomwnd";

    struct Call {
        std::string name;
        engine::Value args;  // null, or the arguments in order
    };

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

    // --- Recorded calls (tests read them).
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> callNames() const;
    void clearCalls() { calls_.clear(); }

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
    // Covers the table with the waiting layer (recorded with its label key).
    void closeRoomScene(bool muDispatch);
    void showWaitingLayer(const std::string& text);
    void removeWaitingWnd();
    // Clears `roomwnd` while it names this scene and removes the scene.
    void dispose();

private:
    void record(std::string name, engine::Value args = nullptr);

    std::vector<Call> calls_;
};
