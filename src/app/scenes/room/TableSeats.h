#pragma once
// The table's seats: the seat nodes in their slots, the badge of each seated
// player, the turning of the table that puts the own seat at the bottom, and
// sitting down and standing up.
//
// Node names: "seats" holding "seat_1".."seat_n" (children "sit", "betPlate"
// with "bet", and the badge's "name", "chips", "action", "clock").
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Types.h"

namespace engine {
class Node;
}
class RoomPlayerInf;
class TableContext;
struct SeatsInfo;

class TableSeats {
public:
    using Badges = std::map<int, std::shared_ptr<RoomPlayerInf>>;

    explicit TableSeats(TableContext& ctx);

    void build();
    bool built() const { return panel_ != nullptr; }
    // The seats laid out at construction; a room without a table style has none.
    int count() const { return count_; }
    int style() const { return style_; }
    int rotateKey() const { return rotateKey_; }
    int stdPos() const { return stdPos_; }
    // ((seat + rotateKey - 1) mod n) + 1.
    int rotationPos(int seat) const;
    // The display slot (1..9) a seat is drawn in, 0 for no seat of this table.
    int slotOf(int seat) const;
    // Turns the table so that `seat` is drawn at the bottom centre.
    void rotatePos(int seat);
    // The node of a seat, null outside the table.
    std::shared_ptr<engine::Node> seatNode(int seat) const;
    // The badge drawn on a seat, null for none; and every badge drawn.
    RoomPlayerInf* playerInf(int seat) const;
    const Badges& badges() const { return badges_; }
    void removeBadge(int seat);
    // The seat node's scale, and the centre of its badge on the screen.
    float seatScale(int seat) const;
    engine::Vec2 badgeCentre(int seat) const;
    // The centre of a seat node as placed in its slot.
    engine::Vec2 seatPoint(int seat) const;

    // The seat as the model has it: the badge of its player with his stack and bet, or the sit button.
    void drawSeat(int seat);
    void drawAll();
    void drawSeatAction(int seat);
    void drawBetPlate(int seat);
    // The chips a seat's badge writes, whatever the model says.
    void showStack(int seat, int64_t chips);
    // The seated players waiting for the next hand, for their bet or all-in.
    void setStateWaitOrAllin();
    // The dealer marker at the dealer's slot.
    void drawDealer();
    // The sit buttons the own seat and the room allow.
    void sitUsage(bool seated);

    // A player who leaves while the hand's end is shown keeps his badge until it is over.
    void markLeaving(int seat) { leaving_.insert(seat); }
    std::set<int> takeLeaving();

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

private:
    void buildBadge(int seat, int64_t playerId);
    void placeSeats();
    void placeSeat(int seat);
    engine::Vec2 slotPosition(int slot) const;
    void pressSit(int seat);

    TableContext& ctx_;
    std::shared_ptr<engine::Node> panel_;
    // The table's seat count and style, how far the seats are turned, the
    // standard seat, and the badge on each seated seat.
    int count_ = 0;
    int style_ = 2;
    int rotateKey_ = 0;
    int stdPos_ = 5;
    Badges badges_;
    // Seats left while the hand's end is shown: their badges stay until it is over.
    std::set<int> leaving_;
};
