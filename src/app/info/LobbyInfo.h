#pragma once
// The lobby's lists and the small records used around the lobby.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/info/PlayerInfo.h"
#include "engine/base/Value.h"

// One scheduled multi-table tournament.
class MURoomInfo {
public:
    explicit MURoomInfo(int64_t id = 0) : muId(id) {}
    explicit MURoomInfo(const engine::Value& id);

    int64_t muId = 0;
    int64_t regCnt = 0;
    bool isReg = false;
    engine::Value status = 0;  // as sent; the hall reads the text "0" as open
    int64_t countSec = 301;
    std::vector<engine::Value> rankList;
    int64_t selfRank = 0;
    int64_t leftCnt = 0;

    // "mm:ss", with "h:" before it from one hour on; "00:00" at 0 or less.
    std::string countDown() const;
    // Today's start (UTC+8 day of the server clock), moved to the tournament's
    // weekday for a weekly one; 0 without an id or a start time.
    int64_t startTimeToday() const;
    // The first start at or after the server clock; 0 without an id or a start time.
    int64_t startTimeWillStart() const;

    // The same with the server clock given (the functions above read it).
    int64_t startTimeToday(int64_t serverNow) const;
    int64_t startTimeWillStart(int64_t serverNow) const;
    // A weekly tournament (`_Open` 1..7); "8" is daily.
    bool isWeekly() const;
};

// Seconds of the day of "hh:mm".
int64_t timeFromTnmData(std::string_view text);

// One mail.
struct MsgInfo {
    int64_t mailId = 0;
    int64_t tableId = 0;
    int msgType = 0;
    int64_t time = 0;
    engine::Value params = engine::Value::array();  // texts, or {Name, Content}
    int64_t fromPlayerId = 0;
    int64_t itemId = 0;
    int status = 0;
    std::optional<std::string> label;
    std::string imgStr;
};

// One pack of the top-up list, made from a ProductlistData row.
struct ProductInfo {
    ProductInfo() = default;
    // From the row's fields: _goods_type_id, _id, _goods_amount, _pay_amount, _pay_type.
    ProductInfo(std::string_view goodsTypeId, std::string_view id, std::string_view goodsAmount,
                std::string_view payAmount, std::string_view payType);

    int64_t type = 0;              // 1 chips, 2 gold
    std::optional<int64_t> index;  // the number after the first "Pack" in _id
    int64_t amount = 0;
    double payAmount = 0;
    std::string payType;
};

// The saved state of one local-notification kind.
struct LocalNotificationInfo {
    explicit LocalNotificationInfo(int kind = 0) : id(kind) {}
    int id = 0;
    int64_t time = 0;
    bool isSet = false;
    bool isOpen = true;

    engine::Value toValue() const;
    // From the saved state; missing fields keep their defaults.
    static LocalNotificationInfo fromValue(const engine::Value& v, int kind);
};

class LobbyInfo {
public:
    LobbyInfo();

    std::map<int64_t, engine::Value> _roomListDic;  // list key to room entries
    std::map<int, std::vector<MsgInfo>> _msgList;   // mail type 0..4
    std::map<int, int64_t> msgUnreadList;
    std::vector<std::shared_ptr<PlayerInfo>> _friendList;
    std::map<std::string, size_t> _friendDic;  // player id text to 1-based position
    std::vector<std::shared_ptr<PlayerInfo>> _onlineFriendsList;
    engine::Value _packageInfo = engine::Value::array();
    engine::Value _achievementList = engine::Value::array();
    engine::Value _rankList = engine::Value::array();
    engine::Value _rankFriendList = engine::Value::array();
    engine::Value _rankFbFriendList = engine::Value::array();
    engine::Value sitngoRankData = engine::Value::object();
    engine::Value spinAndGoRankData = engine::Value::object();
    std::map<int64_t, std::shared_ptr<MURoomInfo>> weekendMatchInfoDic;
    int64_t changeRoom = -1;
    std::map<std::string, bool> luckyBagRoomDic;
    engine::Value signInInfo = engine::Value::object();
    engine::Value _newbieLoginInfo = engine::Value::object();
    std::optional<engine::Value> wheelInInfo;
    std::vector<int64_t> _newFbFriendList;
    std::vector<int64_t> _newFriendList;

    // Rows of the online-friends reply (player_id, chips, player_name, uid, room_id).
    void setFriends(const engine::Value& rows, bool isOnline);
    // Adds each id not yet a friend, in order.
    void addFriends(const std::vector<engine::Value>& ids);
    void addFriends(const engine::Value& ids);
    bool isFriend(const engine::Value& id) const;
};
