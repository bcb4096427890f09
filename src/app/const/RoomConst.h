#pragma once
// Table layouts, action and state codes, room types and rule ids, in-room
// services, the chat marker and time limits.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RoomConst {
    // Table layouts.
    static constexpr int TABLE_STYLE_FIVE_PLAYERS = 1;
    static constexpr int TABLE_STYLE_NINE_PLAYERS = 2;
    static constexpr int TABLE_STYLE_SIX_PLAYERS = 3;
    static constexpr int TABLE_STYLE_THREE_PLAYERS = 4;
    // Seat count of styles 1 to 4 (index 0 is style 1).
    static constexpr std::array<int, 4> seatStyle{5, 9, 6, 3};
    // Place of each seat number per style (index 0 is style 1, then seat 1 first).
    static const std::array<std::vector<int>, 4>& tranSeat();
    // The style whose seat count is `seats`; the nine-seat style when none is.
    static int styleForSeats(int seats);

    // Player actions.
    static constexpr int PLAYER_FOLD = 1;
    static constexpr int PLAYER_CHECK = 2;
    static constexpr int PLAYER_CALL = 3;
    static constexpr int PLAYER_RAISE = 4;
    static constexpr int PLAYER_ALLIN = 5;
    static constexpr int PLAYER_SMALLBLIND = 6;
    static constexpr int PLAYER_BIGBLIND = 7;
    static constexpr int PLAYER_WAIT_FOR_NEXT = 8;
    static constexpr int PLAYER_WAIT_FOR_BET = 9;
    static constexpr int PLAYER_DOING = 10;
    static constexpr int PLAYER_WIN = 11;

    // Room types.
    static constexpr int NoviceRoomType = 0;
    static constexpr int NewerRoomType = 1;
    static constexpr int PrimaryRoomType = 2;
    static constexpr int IntermediateRoomType = 3;
    static constexpr int SeniorRoomType = 4;
    static constexpr int QuickRoomType = 5;
    static constexpr int SitngoRoomType = 6;
    static constexpr int MURoomType = 7;
    static constexpr int RoundRobinRoomType = 8;
    static constexpr int SpinAndGoRoomType = 9;
    static constexpr int UnipinRoomType = 10;
    static constexpr int PrivateRoomType = 99;

    // Sub types, special rooms and fixed ids.
    static constexpr int GameRoomSubType = 1;
    static constexpr int SitngoRoomSubType = 2;
    static constexpr int MURoomSubType = 2;
    static constexpr int NoviceRoomSubType = 3;
    static constexpr std::string_view ROOM_SPL_TYPE_SIMPLE = "4";
    static constexpr int ROOM_SPL_TYPE_PRE_BET = 5;
    static constexpr int64_t TutorialRoomId = 0;
    static constexpr int64_t TutorialRuleId = 0;
    static constexpr int64_t Weekend1MuId = 60;
    static constexpr int64_t Weekend2MuId = 61;
    static constexpr int64_t NoviceRoomRuleId = 1003;
    static constexpr int64_t RR_TELEPHONE_FARE = 8001;
    static constexpr int64_t RR_UNIVERSAL_FRAGMENT = 8002;
    static constexpr int64_t UnipinRuleId = 7030;
    static constexpr int64_t UnipinMuId = 55;
    static constexpr int64_t SanmsungTabRuleId = 7028;
    static constexpr int64_t SanmsungAceRuleId = 7025;

    // Hand states (client codes).
    static constexpr int STATE_WAIT = 0;
    static constexpr int STATE_PREFLOP = 1;
    static constexpr int STATE_FLOP = 2;
    static constexpr int STATE_TURN_ROUND = 3;
    static constexpr int STATE_RIVER_ROUND = 4;
    static constexpr int STATE_SHOW_DOWN = 5;
    static constexpr int STATE_SETTLE = 6;
    // Server period codes.
    static constexpr int STATE_SERVER_FLOP = 2;
    static constexpr int STATE_SERVER_SHOW_DOWN = 3;
    static constexpr int STATE_SERVER_SETTLE = 4;
    // The client state of a server period and the number of board cards.
    static int clientState(int period, int boardCards);

    // Seat states.
    static constexpr int PLAYER_STATE_WAITING = 0;
    static constexpr int PLAYER_STATE_PLAYING = 1;
    static constexpr int PLAYER_STATE_STANDUP = 2;

    // Pre-selected actions.
    static constexpr int AUTO_CHECK = 1;
    static constexpr int CHECK_OR_FOLD = 2;
    static constexpr int AUTO_CALL = 3;
    static constexpr int CALL_X = 4;

    // In-room services.
    static constexpr int SERVICE_TYPE_GIFT_EQUIP = 1;
    static constexpr int SERVICE_TYPE_ADD_FRIEND = 2;
    static constexpr int SERVICE_TYPE_ACTIVE_ITEM = 4;
    static constexpr int SERVICE_TYPE_ROOM_FEE = 6;
    static constexpr int SERVICE_TYPE_GIVE_CHIPS = 8;
    static constexpr int SERVICE_TYPE_KICK_SOMEONE = 9;
    static constexpr int SERVICE_TYPE_LEVEL_UP = 11;

    // Dealer, chat and limits.
    static constexpr int64_t DEALER_ID = 0;
    static constexpr int DEALER_POS = 10;
    static constexpr std::array<int, 6> DEALER_ACTIVE_ITEMS{0, 1, 2, 3, 4, 7};
    // Appended to every chat line sent; shared by every client at a table.
    static constexpr std::string_view MSG_SUFFIX = "&pkmz";
    static constexpr int64_t GIVE_CHIPS_GAP = 180;
    static constexpr int64_t KICK_TIME = 3600;
    static constexpr int SPIN_AND_GO_SCROLL_TIME = 3;
    static constexpr int ALERT_VIBRATE = 500;
    static constexpr int MOST_MSG_STORAGE = 30;
    static constexpr std::string_view ACTIVITY_CHEST = "chest";
    static constexpr std::string_view ACTIVITY_DAILY_REWARD = "dailyReward";
    static constexpr std::string_view ACTIVITY_RECHARGE = "recharge";

    // The text shown for a received chat line: everything before the first marker.
    static std::string stripMsgSuffix(std::string_view text);

    // Filled by the table scene when it starts, in the current language.
    struct ActivityEntry {
        std::string head;
        std::string button;
    };
    struct Point {
        float x = 0;
        float y = 0;
    };
    static inline std::vector<std::string> PLAYER_STATE;     // by action code 1..11
    static inline std::vector<ActivityEntry> ACTIVITIES;     // chest, daily reward, recharge
    static inline std::vector<std::string> DIALOG_BOX_OPT;   // twelve quick phrases
    static inline std::vector<Point> DEALER_POINT_POS;       // by place 1..9
    static inline std::vector<Point> FACE_POS;               // by place 1..9
    static inline std::vector<Point> DEALER_POINT_INIT_POS;  // one entry: the marker before the first dealer
};
