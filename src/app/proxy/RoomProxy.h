#pragma once
// The table's reply handlers: each takes a published table message or reply,
// updates RoomInfoModel first, and then, only while a table scene is registered
// under `roomwnd`, calls the scene operation named for it. Seats are read from
// the wire 0-based and stored 1-based; cards are stored as CardInfo.
//
// Input the model cannot hold safely is dropped at the boundary with a log
// line: card codes outside 0..51 or repeated in a list, wire seats outside the
// room, and rooms whose seat count is not 3, 5, 6 or 9.
#include "app/event/SocketEvent.h"

class RoomProxy {
public:
    static RoomProxy& instance();
    static void resetInstance();

    // Registers the 39 listeners (31 socket ids, 8 routes) on the bus; a second
    // call adds nothing.
    void init();

    // --- Entry, snapshot, seats and betting
    static void onEnteredRoom(const SocketEvent& e);
    static void onTableInfo(const SocketEvent& e);
    static void onExitedRoom(const SocketEvent& e);
    static void onSatDown(const SocketEvent& e);
    static void onStandedUp(const SocketEvent& e);
    static void onFolded(const SocketEvent& e);
    static void onChecked(const SocketEvent& e);
    static void onCalled(const SocketEvent& e);
    static void onRaised(const SocketEvent& e);
    static void onPrivateCards(const SocketEvent& e);
    static void onPlayDeposit(const SocketEvent& e);
    static void onGameWait(const SocketEvent& e);
    static void onGameNextBetRound(const SocketEvent& e);
    static void onGameNextTurn(const SocketEvent& e);

    // --- Hand end
    static void onGameShowDown(const SocketEvent& e);
    static void onGameSettle(const SocketEvent& e);
    static void onBetPools(const SocketEvent& e);
    // The table refused one of the player's actions: he is told, the turn redrawn.
    static void onTableError(const SocketEvent& e);
    static void onSitngoRoomResult(const SocketEvent& e);

    // --- Leaving, services, players and tournaments
    static void selfExitedRoom(const SocketEvent& e);
    static void onRoomMessage(const SocketEvent& e);
    static void onReceiveRoomFee(const SocketEvent& e);
    static void onReceiveFace(const SocketEvent& e);
    static void onReceiveActiveItem(const SocketEvent& e);
    static void onActiveItemUsed(const SocketEvent& e);
    static void onReceiveGiveChips(const SocketEvent& e);
    static void onSpinAndGoBonus(const SocketEvent& e);
    static void updateSpinAndGoBonus(const SocketEvent& e);
    static void onChestInfo(const SocketEvent& e);
    static void onChestReward(const SocketEvent& e);
    static void onRoomPlayers(const SocketEvent& e);
    static void onReceiveAddFriend(const SocketEvent& e);
    static void receiveRoomSitTime(const SocketEvent& e);
    static void receiveKickSomeone(const SocketEvent& e);
    static void onNewMURoom(const SocketEvent& e);
    static void onMURank(const SocketEvent& e);
    static void muCanBuyinAgain(const SocketEvent& e);
    static void receiveInRoomLuckyBag(const SocketEvent& e);
    static void onGrabLuckyBag(const SocketEvent& e);
    static void receiveGuessPokerReward(const SocketEvent& e);
};
