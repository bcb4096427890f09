#pragma once
// The general request builders: each assembles a form, posts it to its route
// through HTTPRequest and returns at once; the reply reaches the handler
// registered on the bus under the route. Every form carries `token`.
//
// Builders that take a record read its members by the names the callers use
// (absent members give absent form fields unless a default is noted):
//   MainUICommand::instance().loadRoomList({{"room_type", 6}});
//   MainUICommand::instance().delMsg({{"mail_id", engine::Value::array({5})}});
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

class MainUICommand {
public:
    static MainUICommand& instance();
    static void resetInstance();

    // --- Player, account and version
    // {player_id}; none or 0: the own player ("player"), another id: "otherplayer".
    void loadPlayerInfo(const engine::Value& args = nullptr);
    void loadPlayerEquipments(const engine::Value& args = nullptr);  // {player_id}
    void loadPlayerEquipmentsGroup(const engine::Value& args);       // {player_ids: [..]}
    void checkLogUserOperator();
    void anonymousChangeAvatar(const engine::Value& args);  // {id}; guests only
    void updateVersion();

    // --- Rooms
    void enterRoom(int64_t roomId = 0, bool isQuick = false, int enterType = 1, const std::string& password = "");
    void fastBegin();
    void enterNoviceRoom();
    void getRoomPlayers(const engine::Value& roomId);
    void loadRoomList(const engine::Value& args);  // {room_type}
    void searchRoom(const engine::Value& args);    // {keywords}
    void changeMURoom(int64_t roomId, bool isDispatch);

    // --- Tournaments
    void getSpinngoList();
    void joinSpinngo(const engine::Value& args);            // {rule_id}
    void getMuList(const engine::Value& args);              // {type}
    void regMu(const engine::Value& args);                  // {mu_id}
    void joinMu(const engine::Value& args);                 // {mu_id}
    void lateJoinMU(const engine::Value& args);             // {mu_id}
    void getMuRankList(const engine::Value& args);          // {mu_id}
    void getSpinAndSitRankList(const engine::Value& args);  // {rankType, start = 0}
    void getSpinAndSitSelfRank(const engine::Value& args);  // {rankType}

    // --- Mail, friends, ranks, broadcast and support
    void loadMsg();
    void readMsg(const engine::Value& args);       // {mailId}
    void fetchmsggift(const engine::Value& args);  // {mailId}
    void delMsg(const engine::Value& args);        // {mail_id: [..]} or the list itself
    void loadFriends();
    void loadAchievements();
    void addFriend(const engine::Value& args);  // {playerId, msg}
    // Posts only: the "friend/accept" reply handler adds the friend and shows the pop-up.
    void acceptFriend(const engine::Value& args);               // {fromPlayerId}
    void inviteOfflineNotification(const engine::Value& args);  // {userId, playerId}
    void loadRankList(int playerType = 1, int rankType = 1);
    void commandBroadcast(const engine::Value& args);  // {content}
    void submitGMChat(const engine::Value& args);      // {type, msg}
    void loadGmChat();

    // --- Shop, backpack and slot machine
    void buyItem(const engine::Value& args);  // {item_id, buy_type, number}
    // The quantity of the "shop/buy" whose reply is being handled, when it was for
    // this item (1 otherwise); the reply itself names only the item.
    int64_t takeBoughtQuantity(int64_t itemId);
    void giveItem(const engine::Value& args);               // {playerId, itemId, buyType, number, position = 0}
    void loadPackage(const engine::Value& args = nullptr);  // {player_id}; none: own
    void useItem(const engine::Value& args);                // {pos}
    void equipGift(const engine::Value& args);              // {pos}
    void unequipGift(const engine::Value& args);            // {pos}
    void playSlot(const engine::Value& args);               // {chips}

    // --- Strong box and login password
    void strongboxCheck();
    void strongboxSet(const engine::Value& args);   // {oldPwd, newPwd}
    void strongboxOpen(const engine::Value& args);  // {password}
    void strongboxGet(const engine::Value& args);   // {chips, password}
    void strongboxSave(const engine::Value& args);  // {chips}
    void entrancePwdCheck(const std::string& pwd = "");
    void sendEntrancePasswordMail();
    void setEntrancePassword(const engine::Value& args);    // {new_password, old_password, email}
    void clearEntrancePassword(const engine::Value& args);  // {old_password}

private:
    // Posts `fields` plus the token to the route.
    void post(std::string_view route, engine::Value fields = engine::Value::object());
    // "otherplayer" requests by player id, to ask for each player once at a time.
    std::map<int64_t, uint64_t> otherPlayerAsked_;
};
