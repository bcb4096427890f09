#pragma once
// The table's request builders: the player's seat and betting decisions, chat,
// the croupier tip and the tournament re-buy go out on the table socket; the
// services around the table are form POSTs to the game API (each with
// `token`). Nothing here keeps state or returns a result: the server's answer
// arrives as a pushed message or a published reply for RoomProxy.
//
// Seats are client seats (1 .. seat count); the builder sends them 0-based.
//   RoomCommand::instance().sitDown(3, 2000, true);    // SIT_DOWN {seat: 2, ...}
//   RoomCommand::instance().raise(400);                // RAISE {chips: 400}
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/Value.h"

class RoomCommand {
public:
    static RoomCommand& instance();
    static void resetInstance();

    // --- Table socket
    // SIT_DOWN {seat: clientSeat - 1, chips, is_auto_buyin, auto_buyin_amount: chips}.
    // Without isAutoBuyin (the sit-and-go buy-in) the body has no is_auto_buyin.
    // A seat outside the room's seats is not sent.
    void sitDown(int clientSeat, int64_t chips, std::optional<bool> isAutoBuyin);
    void standUp();
    void fold();
    void check();
    void call();
    // RAISE {chips}: the total the round bet is raised to, not the increment.
    void raise(int64_t chips);
    // SEND_ROOM_MSG {message: text + chat marker}; an empty text is not sent, and a
    // text that already ends with the marker gets no second one.
    void sendRoomMsg(std::string_view text);
    void giveFee();
    void muBuyinAgain();

    // Record forms, reading the members by the names the table views use:
    // {chips}, {emoji}, {to_player_id, act_id}, {player_id, chips}, {roomId}.
    void raise(const engine::Value& body);
    void sendRoomEmoji(const engine::Value& args);
    void useActiveItem(const engine::Value& args);
    void sendChips(const engine::Value& args);
    void grabLuckyBag(const engine::Value& args);

    // --- HTTP
    void exitRoom();   // "room/exit"
    void loadChest();  // "activity/timebox"
    void openChest();  // "activity/timebox-reward"
    // Runs the emote liveness report first, then "room/emoji" {emotion_id}.
    void sendRoomEmoji(int64_t emoji);
    void useActiveItem(int64_t toPlayerId, int64_t actId);  // "room/interactive"
    void sendChips(int64_t playerId, int64_t chips);        // "room/chips/give"
    void getSendChipsTime();                                // "room/chips"
    void getSpinAndGoBonus();                               // "match/spinandgo/reward"
    void getRoomSitTime();                                  // "room/sittime" {room_id of roomInfo}
    void grabLuckyBag(int64_t roomId);                      // "activity/lucky-bag/room-bag"

private:
    void send(uint16_t id, const engine::Value& body = nullptr);
    void post(std::string_view route, engine::Value fields = engine::Value::object());
};
