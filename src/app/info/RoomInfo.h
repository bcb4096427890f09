/*
 * Plain records for the room and the hand being played, with no logic beyond starting values.
 * RoomInfo describes the room and who is in it, while TableInfo holds the hand and owns its seats,
 * pots and cards by value. Seat numbers link the two: RoomInfo maps players to seats, and
 * TableInfo keys its seat records by the same kind of number.
 */
#pragma once
// The table model's records: the room, the hand, seats, pots and the time chest.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/info/CardInfo.h"

// A forward declaration is enough for the shared_ptr in RoomInfo; code that reads its fields needs
// LobbyInfo.h.
class MURoomInfo;

struct SeatsInfo {
    // Pass the seat number when adding a record: seatsInfo[3] on a missing seat would build one
    // whose seatIndex is 1.
    explicit SeatsInfo(int seat = 1) : seatIndex(seat) {}

    int64_t playerId = 0;
    bool isMe = false;
    int status = 0;
    int64_t money = 0;
    int64_t bet = 0;
    int64_t lastBet = 0;
    int lastAction = 0;
    std::vector<CardInfo> privCards;
    std::vector<int64_t> chipsFromBetPools;
    int64_t winAmount = 0;
    int seatIndex = 1;
    int64_t lastMoney = 0;
    std::vector<int> nutHand;
};

struct BetPoolsInfo {
    // Defaults allow betPools to be resized, but each pot added that way gets poolId 1 and amount
    // 0.
    explicit BetPoolsInfo(int pot = 1, int64_t chips = 0) : poolId(pot), amount(chips) {}

    int poolId = 1;
    int64_t amount = 0;
    std::vector<int> players;
};

struct ChestInfo {
    bool canOpen = false;
    int64_t countDown = 0;
    int64_t chips = 0;
    int64_t chestStage = 0;
};

struct ChatLine {
    int pos = 0;
    int64_t playerId = 0;
    std::string msg;
    std::string label;
};

struct FaceShown {
    int64_t playerId = 0;
    std::string subType;
    int id = 0;
    int pos = 0;
};

// Copying this record copies the maps but shares the tournament and chest objects, so a change to
// either shows through both copies.
struct RoomInfo {
    int64_t roomId = 0;
    int64_t ruleId = 0;
    int roomType = -1;
    int subType = 1;
    std::string roomName;
    int seatNumber = 0;
    int64_t smallBlindBet = 0;
    int64_t bigBlindBet = 0;
    int64_t time = 0;
    int64_t minBuy = 0;
    int64_t maxBuy = 0;
    int64_t R_Buy = 0;
    int64_t R_Fee = 0;
    int64_t spl = 0;
    bool isSimpleRoom = false;
    bool isQuickStart = false;
    // Finding an id here does not prove the player is seated; the value must also be above 0.
    std::map<std::string, int> playersDic;   // player id text to seat, 0 for none
    std::map<int, int64_t> inGamePlayers;    // seat to player id
    std::shared_ptr<MURoomInfo> muRoomInfo;  // shared with the lobby's tournament map
    // Starts null, as muRoomInfo does, so test it before reading.
    std::shared_ptr<ChestInfo> chestInfo;
    int serviceType = 0;
    int64_t fromPlayer = 0;
    int64_t toPlayer = 0;
    int64_t serviceValue = 0;
    ChatLine currentMsg;
    FaceShown currentFace;
    int64_t sitTime = 0;
    int64_t winCnt = 0;
    int64_t loseCnt = 0;
    // privateRoomInfo is never set: no room is private.
    bool hasPrivateRoomInfo() const { return false; }
};

struct TableInfo {
    int64_t inRoomId = 0;
    int playingState = 0;
    int currentPlayer = -1;
    int lastPlayer = -1;
    int currentAction = -1;
    int actionPos = -1;
    // Seats count from 1, so the starting -1 matches no key of seatsInfo.
    int bigBlindIndex = -1;
    int smallBlindIndex = -1;
    int dealerIndex = -1;
    // Separate storage from the blind fields of RoomInfo; setting one pair leaves the other
    // unchanged.
    int64_t smallBlindBet = 0;
    int64_t bigBlindBet = 0;
    int64_t raiseBet = 0;
    int64_t countDown = 0;
    std::vector<CardInfo> holeCards;
    std::vector<CardInfo> commCards;
    std::vector<BetPoolsInfo> betPools;
    std::map<int, SeatsInfo> seatsInfo;  // by seat number from 1
    std::map<std::string, int> inGamePlayerDic;
    bool tournamentState = false;
    int64_t serialNumber = -1;
    int64_t hostFee = 0;
};
