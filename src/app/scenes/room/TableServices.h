#pragma once
// The table's services: the chat (its line over the table, the bubbles on the
// badges), the emotes, the items and gifts players send each other, the tip to
// the croupier and his menu, the player popup, the notices at the top, and the
// timed chest.
//
// Node names: "face_layer" (emotes, items and gifts fly on it), "dealer" (the
// croupier), "badge" under each seat, "bubble" on a seat.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace engine {
class Node;
}
class RoomMsgLayer;
class DealerFuncLayer;
class TableContext;

class TableServices {
public:
    explicit TableServices(TableContext& ctx);
    ~TableServices();

    void build();
    int64_t roomFee() const { return roomFee_; }
    // The croupier's place.
    engine::Vec2 dealerPosition() const;
    std::shared_ptr<engine::Node> faceLayer() const { return facePanel_; }
    // The first seat without a player, 0 when the table is full.
    int getCanSeatIndex() const;

    void appendFormateMsg();
    void receiveFace();
    // The handler has put the service (kind, players, value) on the room record.
    void receiveRoomServiceInfo();
    // An item's picture flies from one point to another and plays its animation there.
    void moveActiveItem(engine::Vec2 from, engine::Vec2 to, int itemId);
    void giveFeeSuccess();
    // The own chip gift went through: the own lastGiveChipsTime becomes the server clock.
    void sendChipsSuccess();
    void activeItemUseFailed();
    void updatePlayerGifts(int64_t playerId);
    // The dealer menu with the tip worked out now (built on the first call).
    void showDealerFuncLayer();
    // A badge's gift slot: the shop over the table.
    void openShop();
    // The player popup of the player on `seat` (asks the server for fresh data).
    void openPlayerPopup(int seat);
    // A refreshed player record shows on his open popup: the player on `seat`, or on any seat for 0.
    void refreshPlayerPopup(int seat = 0);
    void showRoomTopLabel(const std::string& text, double time = 3);
    void showKickUpAlert();
    void loadChest();
    void getChestReward(int64_t reward, int64_t nextChips);

private:
    void showBubble(int seat, const std::string& text);
    void playFace(int seat, const std::string& kind, int index);
    void addFriendFlight(int fromSeat, int toSeat);
    void flyChips(const char* name, int fromSeat, engine::Vec2 to, int64_t chips, double seconds, bool labelAtStart);

    TableContext& ctx_;
    // The tip, the friend-request flights, the chat and dealer layers, the
    // layer emotes and items fly on, the croupier.
    int64_t roomFee_ = 0;
    std::vector<std::weak_ptr<engine::Node>> addFriendMc_;
    std::shared_ptr<RoomMsgLayer> roomMsgLayer_;
    std::shared_ptr<DealerFuncLayer> dealerFuncLayer_;
    std::shared_ptr<engine::Node> facePanel_, dealer_;
};
