/*
 * Lays out the seats of the table and keeps each in step with the room model, from drawing the
 * badge to sending the request to sit. The seat nodes are built once and named by seat number;
 * where one stands follows from a rotation key and the room's style, which together map a seat to
 * a display slot. Turning the table therefore changes the key and moves the same nodes, and the
 * hand, the chips, the badges and the dealer marker follow. Drawing starts from the seat's record
 * in the model and creates, keeps or removes its badge. Sitting down goes from the button through
 * a dialog to the sit rules, and then to the room command.
 */
#include "app/scenes/room/TableSeats.h"

#include <algorithm>
#include <utility>

#include "app/command/RoomCommand.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/Notices.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"
#include "app/scenes/room/TableChips.h"
#include "app/scenes/room/TableContext.h"
#include "app/scenes/room/TableHand.h"
#include "app/scenes/room/TableModes.h"
#include "app/scenes/room/TableServices.h"
#include "app/scenes/room/TableLeaving.h"
#include "app/utils/StringTools.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/RoomPlayerInf.h"
#include "app/views/table/ServiceArt.h"
#include "app/views/table/TableGuide.h"
#include "app/views/tournaments/SitngoBuyPopWnd.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

using namespace room_scene;

namespace {
// The scripted tutorial's table: no room and no rule.
bool tutorialRoom() {
    // Both ids must match: the room id alone or the rule id alone does not make a table the
    // tutorial.
    const auto& r = RoomInfoModel::instance().roomInfo;
    return r.roomId == RoomConst::TutorialRoomId && r.ruleId == RoomConst::TutorialRuleId;
}
}  // namespace

// Only the context is stored. Until build() runs there is no panel and the count is 0, so
// seatNode() gives null and slotOf() gives 0 for every seat.
TableSeats::TableSeats(TableContext& ctx) : ctx_(ctx) {}

// Must run before anything that looks up a seat node. The count, the style and the standard seat
// are set before the nodes are placed, because slotOf() reads them.
void TableSeats::build() {
    auto& scene = ctx_.scene();
    panel_ = std::make_shared<engine::Node>();
    panel_->setName("seats");
    scene.addChild(panel_, Z_TABLE + 2);
    int n = RoomInfoModel::instance().roomInfo.seatNumber;
    // The panel is already attached here, so built() is true while count() stays 0. With no seats,
    // rotationPos() answers 0 and the style table is never indexed.
    if (RoomConst::styleForSeats(n) <= 0) return;  // no table style: nothing can be laid out
    count_ = n;
    style_ = RoomConst::styleForSeats(n);
    // The middle seat is the standard one while nothing is turned: seat 5 of 9, seat 3 of 6.
    // rotatePos() keeps whichever seat is chosen at this same rotated position.
    stdPos_ = (n + 1) / 2;
    rotateKey_ = 0;
    for (int s = 1; s <= n; ++s) {
        auto node = std::make_shared<engine::Node>();
        node->setName("seat_" + std::to_string(s));
        node->setContentSize({RoomPlayerInf::BG_W, RoomPlayerInf::BG_H});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setScale(ctx_.tableScale());
        panel_->addChild(node);
        auto sit = std::make_shared<engine::Button>(SIT_BUTTON);
        sit->setName("sit");
        sit->setContentSize({89, 89});
        sit->setAnchorPoint({0.5f, 0.5f});
        sit->setPosition({RoomPlayerInf::BG_W / 2, RoomPlayerInf::BG_H / 2});
        sit->setPressAndReleaseScale(1.1f);
        // The seat number is captured by value, so each button keeps its own seat however far the
        // table is turned later.
        sit->addClickEventListener([this, s](engine::Widget*) { pressSit(s); });
        node->addChild(sit, 0);
        // The round bet in front of the seat.
        auto betPlate = service_art::sprite(*node, "betPlate", BET_PLATE, {0, 0}, 5);
        // Hidden until drawBetPlate() finds a bet lying before the seat.
        betPlate->setVisible(false);
        auto bet = makeLabel(betPlate.get(), "bet", 18, 64, 15);
        bet->setAnchorPoint({0.5f, 0.5f});
        bet->setColor({255, 224, 138});
    }
    // Nodes are placed before they are drawn, so the first drawing already finds each seat in its
    // slot.
    placeSeats();
    for (int s = 1; s <= n; ++s) drawSeat(s);
}

// --- Seats on the screen

int TableSeats::rotationPos(int seat) const {
    // Seats and positions both count from 1, hence the step down before the modulo and up after
    // it. With 9 seats and a key of 3, seat 2 gives (2 + 3 - 1) % 9 + 1 = 5, and seat 8 wraps
    // round to 2.
    int n = count();
    if (n == 0 || seat < 1 || seat > n) return 0;
    return ((seat + rotateKey_ - 1) % n) + 1;
}

// The rotated position is looked up in the row of the table's style. Style and position count from
// 1 while the arrays count from 0; a seat outside the table is turned away before the lookup.
int TableSeats::slotOf(int seat) const {
    int r = rotationPos(seat);
    if (r == 0) return 0;
    return RoomConst::tranSeat()[style_ - 1][r - 1];
}

// Works from the present rotation, so it can be called again for another seat without a reset. A
// seat outside the table changes nothing.
void TableSeats::rotatePos(int seat) {
    int n = count();
    if (n == 0 || seat < 1 || seat > n) return;
    // The key moves by the distance from the old standard seat to the new one. With 9 seats, key 0
    // and standard seat 5, turning to seat 2 gives (0 + 5 - 2 + 9) % 9 = 3, which puts seat 2 at
    // position 5. Adding n keeps the sum positive, as the difference is never below 1 - n.
    rotateKey_ = (rotateKey_ + stdPos_ - seat + n) % n;
    // Must follow the key's update, which still needs the old standard seat.
    stdPos_ = seat;
    placeSeats();
    // The hand and the chips are told after the seats have moved, so a seat position they read is
    // the new one.
    ctx_.hand().rotated();
    ctx_.chips().rotated();
    // A badge moves along with its seat node, but it is also given the slot it now stands in, so
    // it must be told of each turn.
    for (auto& [s, badge] : badges_) {
        auto node = seatNode(s);
        if (badge && node) badge->rotatePos(RoomPlayerInf::BG_W / 2, RoomPlayerInf::BG_H / 2, slotOf(s));
    }
    drawDealer();
}

// Slot positions from the table centre, in design units.
engine::Vec2 TableSeats::slotPosition(int slot) const {
    const float w = TABLE_W, h = TABLE_H;
    switch (slot) {
        case 1: return {0.2f * w + 10, 0.45f * h + 80};
        case 2: return {0.46f * w + 20, 0.35f * h};
        case 3: return {0.46f * w + 40, -h / 8 + 10};
        case 4: return {w / 4 + 15, -0.33f * h - 15};
        case 5: return {0, -0.33f * h - 15};
        case 6: return {-w / 4 - 15, -0.33f * h - 15};
        case 7: return {-0.46f * w - 40, -h / 8 + 10};
        case 8: return {-0.46f * w - 20, 0.35f * h};
        default: return {-0.2f * w - 10, 0.45f * h + 80};
    }
}

void TableSeats::placeSeats() {
    for (int s = 1; s <= count(); ++s) placeSeat(s);
}

// The seat node at its slot, its bet between the badge and the table.
void TableSeats::placeSeat(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const int slot = slotOf(seat);
    node->setPosition(ctx_.tablePoint(slotPosition(slot)));
    ctx_.chips().layBetPlate(seat);
}

// The lookup goes by name, so a number outside the table simply finds no child. The drawing
// methods rely on this null to skip such seats.
std::shared_ptr<engine::Node> TableSeats::seatNode(int seat) const {
    return panel_ ? panel_->getChildByName("seat_" + std::to_string(seat)) : nullptr;
}

RoomPlayerInf* TableSeats::playerInf(int seat) const {
    auto it = badges_.find(seat);
    return it == badges_.end() ? nullptr : it->second.get();
}

float TableSeats::seatScale(int seat) const {
    auto n = seatNode(seat);
    return n ? n->getScale() : 1.0f;
}

// The answer is in world coordinates, unlike seatPoint(), which gives the node's position inside
// the panel. A seat that does not exist gives the table centre, and a node without a width gives
// its own position.
engine::Vec2 TableSeats::badgeCentre(int seat) const {
    auto n = seatNode(seat);
    if (!n) return ctx_.tableCentre();
    auto cs = n->getContentSize();
    if (cs.width > 0) return n->convertToWorldSpace({cs.width / 2, cs.height / 2});
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

engine::Vec2 TableSeats::seatPoint(int seat) const {
    auto node = seatNode(seat);
    return node ? node->getPosition() : engine::Vec2{};
}

// Replaces whatever badge the seat has. The old one is disposed first, so two badges never share a
// node.
void TableSeats::buildBadge(int seat, int64_t playerId) {
    auto node = seatNode(seat);
    if (!node) return;
    removeBadge(seat);
    // The callbacks hold the scene weakly and check it before they touch this object, so a tap
    // that arrives after the scene has gone does nothing, and the badge does not keep the scene
    // alive.
    std::weak_ptr<engine::Node> weak = ctx_.scene().weak_from_this();
    const auto& r = RoomInfoModel::instance().roomInfo;
    auto badge = RoomPlayerInf::create(
        node.get(), playerId,
        [this, weak, seat](RoomPlayerInf&) {
            if (!weak.lock()) return;
            ctx_.services().openPlayerPopup(seat);
        },
        RoomPlayerInf::BG_W / 2, RoomPlayerInf::BG_H / 2, slotOf(seat));
    badge->setOnGift([this, weak](RoomPlayerInf&) {
        if (weak.lock()) ctx_.services().openShop();
    });
    // Badges do not open the player popup in the tutorial and the novice room.
    if (tutorialRoom() || r.roomType == RoomConst::NoviceRoomType) badge->setTouchable(false);
    // Above the sit button, which was added at 0, and below the bet plate at 5.
    badge->setLocalZOrder(2);
    badges_[seat] = std::move(badge);
}

// The badge is disposed before its entry is erased; erasing alone would only drop this map's share
// of it.
void TableSeats::removeBadge(int seat) {
    auto it = badges_.find(seat);
    if (it == badges_.end()) return;
    if (it->second) it->second->dispose();
    badges_.erase(it);
}

// Hands over the set and leaves it empty in one step, so each marked seat is reported once.
std::set<int> TableSeats::takeLeaving() { return std::exchange(leaving_, {}); }

// --- Drawing a seat

void TableSeats::drawSeat(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const SeatsInfo* rec = seatRec(seat);
    if (!rec) {
        // A seat marked as leaving has no record any more but keeps its badge; the others lose
        // theirs at once.
        if (!leaving_.count(seat)) removeBadge(seat);
    } else {
        // Somebody holds the seat again, so the mark goes. Otherwise a later takeLeaving() would
        // still report the seat as left.
        leaving_.erase(seat);
        auto* badge = playerInf(seat);
        // A badge belongs to one player. The same player keeps his and is only refreshed; a
        // different one gets a new badge.
        if (!badge || badge->getPlayerId() != rec->playerId) buildBadge(seat, rec->playerId);
        if (auto* b = playerInf(seat)) {
            b->updatePlayerInf(rec->playerId);
            b->setMoney(ctx_.chips().stackShown(seat, *rec));
        }
    }
    ctx_.modes().limitSit(seat);
    drawSeatAction(seat);
    ctx_.buttonUsage();
}

void TableSeats::drawAll() {
    for (int s = 1; s <= count(); ++s) drawSeat(s);
}

// Picks the status the badge writes, then redraws the bet. A seat without a badge or a record
// still has its bet plate updated, which hides it.
void TableSeats::drawSeatAction(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const SeatsInfo* rec = seatRec(seat);
    if (auto* b = playerInf(seat); b && rec) {
        const auto& t = RoomInfoModel::instance().tableInfo;
        int status = rec->lastAction;
        // A player who waits while a hand is under way sits this one out, so his last action gives
        // way to the waiting status.
        if (rec->status == RoomConst::PLAYER_STATE_WAITING && t.playingState > RoomConst::STATE_WAIT)
            status = RoomConst::PLAYER_WAIT_FOR_NEXT;
        // An action outside the known range counts as none (0). This comes before the next test,
        // so such a value also turns into the waiting status between hands.
        if (status < 0 || status > RoomConst::PLAYER_WIN) status = 0;
        if (status == 0 && t.playingState == RoomConst::STATE_WAIT) status = RoomConst::PLAYER_WAIT_FOR_NEXT;
        b->setStatus(status);
        b->setMoney(ctx_.chips().stackShown(seat, *rec));
    }
    drawBetPlate(seat);
}

// The plate writes a bet only while its chips lie before the seat (or fly there):
// once swept into the pots the amount is the pot's.
void TableSeats::drawBetPlate(int seat) {
    auto node = seatNode(seat);
    if (!node) return;
    const SeatsInfo* rec = seatRec(seat);
    auto betPlate = node->getChildByName("betPlate");
    // Searched from the seat node, although the label is a child of the plate.
    auto bet = findLabel(node.get(), "bet");
    const bool lies = ctx_.chips().betLies(seat);
    const bool hasBet = rec && rec->bet > 0 && lies;
    if (bet) bet->setString(hasBet ? StringTools::partNum(rec->bet) : "");
    ctx_.chips().layBetPlate(seat);
    if (betPlate) betPlate->setVisible(hasBet);
}

// Through the badge, which fits a long amount to its frame.
void TableSeats::showStack(int seat, int64_t chips) {
    if (auto* b = playerInf(seat)) b->setMoney(chips);
}

// Leaves the player to act and the folded ones as they are. An empty stack reads as all-in only
// after the preflop state; before that the status stays unchanged.
void TableSeats::setStateWaitOrAllin() {
    const auto& t = RoomInfoModel::instance().tableInfo;
    for (auto& [s, b] : badges_) {
        const SeatsInfo* rec = seatRec(s);
        if (!b || !rec) continue;
        if (rec->status == RoomConst::PLAYER_STATE_WAITING) {
            b->setStatus(RoomConst::PLAYER_WAIT_FOR_NEXT);
        } else if (!ctx_.hand().isFolded(s) && playing(rec) && s != t.currentPlayer) {
            if (rec->money > 0) b->setStatus(RoomConst::PLAYER_WAIT_FOR_BET);
            else if (t.playingState > RoomConst::STATE_PREFLOP) b->setStatus(RoomConst::PLAYER_ALLIN);
        }
    }
}

void TableSeats::drawDealer() {
    auto marker = ctx_.scene().getChildByName("dealer_point");
    int slot = slotOf(RoomInfoModel::instance().tableInfo.dealerIndex);
    // No dealer yet, or a dealer index outside this table, gives slot 0. Leaving here also keeps
    // slot - 1 from going below the array's start.
    if (slot == 0 || RoomConst::DEALER_POINT_POS.size() < 9) {
        marker->setVisible(false);
        return;
    }
    marker->setVisible(true);
    auto p = RoomConst::DEALER_POINT_POS[static_cast<size_t>(slot - 1)];
    // The listed points are measured from the table's corner, while tablePoint() takes offsets
    // from its centre, so half the table's size is taken off. The chips then settle the final spot
    // from the marker's size and the dealer's seat.
    marker->setPosition(ctx_.chips().dealerSpot(ctx_.tablePoint({p.x - TABLE_W / 2, p.y - TABLE_H / 2}),
                                                marker->getWorldBoundingBox().size,
                                                RoomInfoModel::instance().tableInfo.dealerIndex));
}

void TableSeats::sitUsage(bool seated) {
    const auto& r = RoomInfoModel::instance().roomInfo;
    const bool noSits = r.roomType == RoomConst::MURoomType || r.roomType == RoomConst::RoundRobinRoomType;
    for (int s = 1; s <= count(); ++s) {
        auto node = seatNode(s);
        auto sit = node ? findButton(node.get(), "sit") : nullptr;
        if (!sit) continue;
        // A seat counts as taken only with both a record and a badge, so a badge that lingers
        // after its player has left does not hide the button.
        const bool taken = seatRec(s) && playerInf(s);
        const bool offer = !taken && !seated && !noSits;
        sit->setVisible(offer);
        sit->setEnabled(offer);
    }
}

// --- Sitting down and standing up

void TableSeats::pressSit(int seat) {
    auto& scene = ctx_.scene();
    if (table_guide::pressSit(scene, seat)) return;
    if (ctx_.mySeatIndex() > 0 || seatRec(seat)) return;
    const auto& r = RoomInfoModel::instance().roomInfo;
    std::weak_ptr<engine::Node> weak = scene.weak_from_this();
    // Three outcomes: tournament tables of this type open the sign-up dialog, ring-game tables the
    // buy-in dialog, and the remaining kinds ignore the tap.
    if (r.roomType == RoomConst::SitngoRoomType && r.subType != RoomConst::GameRoomSubType) {
        // The sign-up dialog: the entry price is brought, with no automatic buy-in.
        auto win = engine::director().getWinSize();
        SitngoBuyPopParams sp;
        sp.parent = &scene;
        sp.x = win.width / 2;
        sp.y = win.height / 2;
        sp.scale = ctx_.scale();
        sp.callBack = [this, weak, seat](const SitngoBuyPopParams::Result& res) {
            if (weak.lock()) sitDown(seat, res.buyMoney, std::nullopt);
        };
        makeWnd<SitngoBuyPopWnd>(std::move(sp));
        return;
    }
    if (r.subType != RoomConst::GameRoomSubType) return;
    // A second tap replaces the open dialog, so the confirmed seat is the one tapped last.
    if (auto old = scene.getChildByName("buyin_dialog")) old->removeFromParent(true);
    BuyPopParams p;
    p.parent = &scene;
    p.callBack = [this, weak, seat](const BuyPopParams::Result& res) {
        if (!weak.lock()) return;
        sitDown(seat, res.buyMoney, res.autoBuyin);
    };
    auto dlg = makeWnd<BuyPopWnd>(std::move(p));
    // The table's scripts know the dialog and its two buttons by these names.
    dlg->setName("buyin_dialog");
    if (auto yes = dlg->findByName("yesButton")) yes->setName("confirm");
    if (auto no = dlg->findByName("closeButton")) no->setName("cancel");
}

// The rules are checked here, when the dialog is confirmed, and not when it opens: a ban or
// another player may have come in between. An empty autoBuyin means that the choice was not
// offered.
void TableSeats::sitDown(int seat, int64_t buyMoney, std::optional<bool> autoBuyin) {
    if (!checkSitDown()) return;
    RoomCommand::instance().sitDown(seat, buyMoney, autoBuyin);
}

// The order matters: address, ban and the lowest level are checked for VIP players too, and only
// the upper level limit is waived for them. The first rule that fails shows its alert and ends the
// check.
bool TableSeats::checkSitDown() {
    auto& g = GlobalVars::instance();
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& self = *g.selfInfo;
    std::weak_ptr<engine::Node> weak = ctx_.scene().weak_from_this();
    auto leave = [this, weak] {
        if (weak.lock()) ctx_.leaving().closeScene(false);
    };
    // Another seated player on the own network address: the seat is refused.
    if (r.subType != RoomConst::SitngoRoomSubType && !self.IP.empty()) {
        for (int s = 1; s <= count(); ++s) {
            const SeatsInfo* rec = seatRec(s);
            if (!rec || !playerInf(s) || rec->playerId == self.playerId) continue;
            auto it = g.otherPlayerInfo.find(std::to_string(rec->playerId));
            if (it != g.otherPlayerInfo.end() && it->second && it->second->IP == self.IP) {
                showAlert(tr(LangConst::ROOM_SAME_IP_CANT_SIT), tr(LangConst::GLOBAL_LOBBY),
                          tr(LangConst::GLOBAL_CANCEL), leave);
                return false;
            }
        }
    }
    const int64_t now = ServerInfoModel::instance().getServerTime();
    // The alert writes the time left: with sitTime 60 seconds ahead of the server's clock it shows
    // 60 seconds as a timer. Once both are equal the player may sit.
    if (r.sitTime > now) {
        showAlert(Lang::instance().parse(LangConst::ROOM_YOU_HAVE_BEEN_KICKED,
                                         {StringTools::secondToTimer(static_cast<double>(r.sitTime - now))}),
                  tr(LangConst::ROOM_RETURN_LOBBY), tr(LangConst::GLOBAL_CANCEL), leave);
        return false;
    }
    // Level 7 is still refused in these rooms, level 8 may sit.
    if (self.level <= 7 && (r.roomType == RoomConst::SeniorRoomType || r.roomType == RoomConst::QuickRoomType)) {
        showAlert(tr(LangConst::ROOM_HIGH_LEVEL_CAN_SIT), tr(LangConst::ROOM_UP_LEVEL), tr(LangConst::ROOM_I_SEE),
                  leave);
        return false;
    }
    // Must stay below the rules above, which would otherwise be skipped for VIP players and
    // sit-and-go tables.
    if (self.vipType > 0 || r.roomType == RoomConst::SitngoRoomType) return true;
    // Level 9 may still sit in this room, level 10 no longer.
    if (self.level >= 10 && r.roomType == RoomConst::NewerRoomType) {
        showAlert(tr(LangConst::ROOM_LEVEL_TOO_HIGH_TO_SIT), tr(LangConst::ROOM_RETURN_LOBBY),
                  tr(LangConst::GLOBAL_CANCEL), leave);
        return false;
    }
    return true;
}

// Sends the command directly, since the sit rules have just been checked here.
void TableSeats::quickPlaySitDown() {
    if (!checkSitDown()) return;
    const auto& r = RoomInfoModel::instance().roomInfo;
    int seat = 0;
    for (int s = 1; s <= count() && seat == 0; ++s)
        if (!playerInf(s) && !seatRec(s)) seat = s;
    const int64_t own = GlobalVars::instance().selfInfo->money;
    // With a most of 2000 and own chips of 700, the buy-in is min(1000, 700) = 700. In a fixed
    // room of 1000, a player with 1500 gets 500 here and is raised to 1000 below. The raise cannot
    // exceed his chips, because anyone under the least has already been turned away.
    int64_t buy = std::min(r.maxBuy / 2, own);
    // Too few chips for the room: no seat, the recharge prompt instead.
    if (own < r.minBuy) {
        showRechargeGuideWnd(tr(LangConst::ROOM_NORMAL_NOT_ENOUGH_CHIPS));
        return;
    }
    // Half the most may lie below the least (a fixed buy-in): the least is brought.
    buy = std::max(buy, r.minBuy);
    // A full table ends here without a message.
    if (buy <= 0 || seat == 0) return;
    RoomCommand::instance().sitDown(seat, buy, false);
}

void TableSeats::standUp() {
    if (ctx_.mySeatIndex() > 0) RoomCommand::instance().standUp();
}

// While such a window is open, the new text and its callback are dropped, not queued.
void TableSeats::showStandUpWnd(const std::string& text, std::function<void()> callBack) {
    if (WndManager::instance().getWnd(StandUpWnd::KEY)) return;
    showAlert(text, "", "", std::move(callBack));
}

void TableSeats::showAlert(const std::string& text, const std::string& yesLabel, const std::string& noLabel,
                           std::function<void()> callBack) {
    StandUpParams p;
    p.textLabel = text;
    p.yesLabel = yesLabel;
    p.noLabel = noLabel;
    p.callBack = std::move(callBack);
    auto w = makeWnd<StandUpWnd>(std::move(p));
    ctx_.scene().addChild(w, 100);
}
