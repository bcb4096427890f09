/*
 * Shows what players do to each other and to the croupier at the table: chat, emotes, thrown
 * items, friend requests, gifts of chips and tips, along with the popups and notices around them.
 * Incoming events are read from the room model, where the sender and receiver are player ids;
 * these are turned into seats and then into points on the screen. The flights run on one shared
 * layer above the table and remove themselves when they end. The seats must be laid out before
 * build(), which hangs a tap area on each seat node. The tutorial and the novice room get a
 * reduced set of these services.
 */
#include "app/scenes/room/TableServices.h"

#include <algorithm>
#include <utility>

#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/command/MainUICommand.h"
#include "app/command/RoomCommand.h"
#include "app/const/ActiveItemConst.h"
#include "app/const/FaceConst.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/Animations.h"
#include "app/utils/StringTools.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/RoomSceneParts.h"
#include "app/scenes/room/TableContext.h"
#include "app/scenes/room/TableLeaving.h"
#include "app/scenes/room/TableModes.h"
#include "app/scenes/room/TableSeats.h"
#include "app/views/lobby/RoomTopLabel.h"
#include "app/views/shop/ShopWnd.h"
#include "app/views/table/BuyPopWnd.h"
#include "app/views/table/ChipSet.h"
#include "app/views/table/DealerFuncLayer.h"
#include "app/views/table/RoomActivityPanel.h"
#include "app/views/table/RoomMsgLayer.h"
#include "app/views/table/RoomPlayerInf.h"
#include "app/views/table/RoomServiceLayer.h"
#include "app/views/table/ServiceArt.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/ui/Widgets.h"

using engine::Value;
using engine::Vec2;

using namespace room_scene;

namespace {
// Flight times in seconds.
constexpr double ADD_FRIEND_MOVE = 2, USE_ACTIVE_ITEM = 1, SEND_CHIP_SET = 1.5, GIVE_FEE_CHIP_SET = 1;
constexpr float ITEM_SCALE = 1.5f, FACE_SCALE = 1.5f;
// An emote or item without an animation to play still shows for this long.
constexpr double STAND_IN_SECONDS = 1.5;

// Gives 0 for a player without a seat. The map is keyed by the id written as text and can lag
// behind the seats, so callers that need certainty also ask seatHolds().
int seatOfPlayer(int64_t playerId) {
    const auto& dic = RoomInfoModel::instance().roomInfo.playersDic;
    auto it = dic.find(std::to_string(playerId));
    return it == dic.end() ? 0 : it->second;
}

// The seat is held by that very player (not a stale entry of the room map).
bool seatHolds(int seat, int64_t playerId) {
    const SeatsInfo* rec = seatRec(seat);
    return rec && rec->playerId == playerId;
}

// True only while the own player holds a full hand of two cards; a spectator or a player waiting
// for the next hand has none.
bool ownCardsDealt() { return RoomInfoModel::instance().tableInfo.holeCards.size() == 2; }

int64_t serverNow() { return GlobalVars::instance().serverInfoModel.getServerTime(); }

// Counted on the server's clock, not the device's, and measured when called: a text built from it
// does not count down by itself.
std::string banLeft() {
    return StringTools::secondToTimer(static_cast<double>(RoomInfoModel::instance().roomInfo.sitTime - serverNow()));
}
}  // namespace

TableServices::TableServices(TableContext& ctx) : ctx_(ctx) {}
TableServices::~TableServices() = default;

// --- Building

void TableServices::build() {
    auto win = engine::director().getWinSize();
    // Indexed by the sender's seat number, so slot 0 stays unused. The entries start out empty.
    addFriendMc_.assign(RoomConst::DEALER_POS + 1, {});
    // The layer is added unmoved to the scene, as the seat panel is, so seat positions can be used
    // on it without conversion.
    facePanel_ = std::make_shared<engine::Node>();
    facePanel_->setName("face_layer");
    ctx_.scene().addChild(facePanel_, 6);
    const bool tutorial = ctx_.modes().isTutorialRoom(), novice = ctx_.modes().isNoviceRoom();

    // The croupier the table built opens the dealer menu.
    if (auto dealer = std::dynamic_pointer_cast<engine::Button>(ctx_.scene().getChildByName("dealer"))) {
        dealer->setPressAndReleaseScale(1.05f);
        // The menu stays closed in the two teaching rooms, though the croupier is still drawn.
        dealer->setEnabled(!tutorial && !novice);
        dealer->addClickEventListener([this](engine::Widget*) { showDealerFuncLayer(); });
        dealer_ = dealer;
    }

    // A tap on a seated player's badge opens his popup.
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        auto node = ctx_.seats().seatNode(s);
        if (!node) continue;
        auto badge = std::make_shared<engine::Layout>();
        badge->setName("badge");
        badge->setContentSize(node->getContentSize());
        badge->setTouchEnabled(!tutorial && !novice);
        badge->addClickEventListener([this, s](engine::Widget*) { openPlayerPopup(s); });
        // Below the seat's other children, so the sit button and the badge come before this area.
        // A tap on an empty seat that gets here ends in openPlayerPopup(), which finds no record.
        node->addChild(badge, -1);
    }

    // Any touch on the table closes the dealer menu.
    auto closer = engine::TouchListener::create();
    closer->onBegan = [this](const engine::Touch&) {
        if (dealerFuncLayer_ && dealerFuncLayer_->isVisible()) dealerFuncLayer_->removeLayer();
        // Returning false leaves the touch unclaimed: this listener only watches, and the widget
        // under the finger still gets its tap.
        return false;
    };
    ctx_.scene().addTouchListener(closer);

    // The strip with the latest message exists in the novice room too, but the full panel does
    // not; tapping the strip there finds no panel to show.
    if (!tutorial) {
        roomMsgLayer_ = std::make_shared<RoomMsgLayer>([] {
            if (auto panel = WndManager::instance().get<RoomMsgPanel>(RoomMsgPanel::KEY)) panel->setVisible(true);
        });
        // Under the hand-ranking button (from 58 up).
        roomMsgLayer_->setPosition({8, 0});
        ctx_.scene().addChild(roomMsgLayer_, 4);
    }
    if (!tutorial && !novice) {
        RoomMsgPanelParams p;
        p.parent = &ctx_.scene();
        p.x = win.width / 2;
        p.y = 0;
        // Created at once and closed, so that it already takes in messages before the player first
        // opens it.
        auto panel = makeWnd<RoomMsgPanel>(p);
        panel->setLocalZOrder(40);
        panel->closePanel();
    }
}

// Without a croupier button, the point is just inside the felt's upper edge. With the felt scaled
// to 0.5, that is a quarter of TABLE_H above its centre, less 8.
Vec2 TableServices::dealerPosition() const {
    if (dealer_) return dealer_->getPosition();
    auto felt = ctx_.scene().getChildByName("felt");
    auto c = felt->getPosition();
    return {c.x, c.y + TABLE_H / 2 * felt->getScale() - 8};
}

// The lowest free seat, or 0 at a full table. A record whose player id is 0 counts as free, just
// like a missing one.
int TableServices::getCanSeatIndex() const {
    const auto& seats = RoomInfoModel::instance().tableInfo.seatsInfo;
    for (int s = 1; s <= ctx_.seats().count(); ++s) {
        auto it = seats.find(s);
        if (it == seats.end() || it->second.playerId == 0) return s;
    }
    return 0;
}

// One message goes to up to three places: the strip, a bubble at the sender's seat and the full
// panel. The strip and the panel take the formatted label, the bubble the bare message.
void TableServices::appendFormateMsg() {
    const auto& m = RoomInfoModel::instance().roomInfo.currentMsg;
    if (roomMsgLayer_) roomMsgLayer_->showMsg(m.label);
    // The sender may have left or changed seats since he wrote; his words must not appear over
    // whoever sits there now.
    if (m.pos > 0 && seatHolds(m.pos, m.playerId)) showBubble(m.pos, m.msg);
    auto panel = WndManager::instance().get<RoomMsgPanel>(RoomMsgPanel::KEY);
    // The window manager is shared by all scenes, so the panel is used only if it hangs in this
    // one.
    if (panel && panel->getParent() == &ctx_.scene()) panel->appendFormateMsg(m.label);
}

// Each seat has one bubble, created at its first message and then reused, so a new message
// replaces the old text.
void TableServices::showBubble(int seat, const std::string& text) {
    auto node = ctx_.seats().seatNode(seat);
    if (!node) return;
    auto bubble = node->getChildByName("bubble");
    if (!bubble) {
        auto b = std::make_shared<engine::Sprite>("room/bubble.png");
        b->setName("bubble");
        b->setCapInsets(16, 16, 16, 24);
        b->setContentSize({150, 56});
        b->setAnchorPoint({0.5f, 0});
        b->setPosition({node->getContentSize().width / 2, node->getContentSize().height - 6});
        node->addChild(b, 8);
        auto l = service_art::text(*b, "bubbleLabel", "", 16, {75, 32});
        l->setColor({20, 20, 26});
        bubble = b;
    }
    // Cancels the hide still pending from the previous message, which would otherwise cut the new
    // one short.
    bubble->stopAllActions();
    bubble->setVisible(true);
    if (auto l = std::dynamic_pointer_cast<engine::Label>(bubble->getChildByName("bubbleLabel")))
        l->setString(RoomPlayerInf::bubbleText(text));
    bubble->runAction(engine::sequence({engine::delayTime(RoomPlayerInf::SHOW_BUBBLE_TIME), engine::hide()}));
}

void TableServices::receiveFace() {
    const auto& f = RoomInfoModel::instance().roomInfo.currentFace;
    // The sender must still hold the seat the emote names.
    if (!seatHolds(f.pos, f.playerId)) return;
    // Valid ids run from 0 to length - 1. A kind without any emotes gives no positive length and
    // is dropped here.
    const int length = FaceConst::FaceTypeLength(f.subType);
    if (length <= 0 || f.id < 0 || f.id >= length) return;
    playFace(f.pos, f.subType, f.id);
}

// The position goes by display slot and not by seat, so the emote appears where the seat is drawn
// after the table has been turned. A seat outside the table has slot 0 and shows nothing.
void TableServices::playFace(int seat, const std::string& kind, int index) {
    const int slot = ctx_.seats().slotOf(seat);
    if (!facePanel_ || slot == 0 || RoomConst::FACE_POS.size() < static_cast<size_t>(slot)) return;
    const auto face = RoomConst::FACE_POS[static_cast<size_t>(slot - 1)];
    auto at = ctx_.tablePoint({face.x, face.y});
    // The animation gets a node of its own, so that removing that one node clears the emote
    // whichever kind of animation played it.
    auto holder = std::make_shared<engine::Node>();
    holder->setName("emote");
    holder->setPosition(at);
    facePanel_->addChild(holder);
    std::weak_ptr<engine::Node> weak = holder;
    // The end is reported from within the animation the holder contains, so the removal waits for
    // the scheduler's next run. The weak pointer and the parent test cover a holder that has been
    // removed meanwhile.
    auto done = [weak] {
        engine::scheduler().scheduleOnce(0, [weak] {
            if (auto h = weak.lock(); h && h->getParent()) h->removeFromParent(true);
        });
    };
    const std::string key = kind + "_" + std::to_string(index);
    bool playing = false;
    if (GAFConst::has(key)) {
        GAFParams p;
        p.parent = holder.get();
        p.name = GAFConst::nameOf(key);
        p.scale = FACE_SCALE;
        p.callBack = done;
        if (auto g = GAFSprite::create(p)) g->start(), playing = true;
    } else {
        ArmatureParams p;
        p.armatureType = ArmatureManager::FACE;
        p.subType = kind;
        p.id = std::to_string(index);
        p.parent = holder.get();
        p.x = 0.f, p.y = 0.f;
        p.scaleX = p.scaleY = FACE_SCALE;
        p.removeFunc = done;
        if (auto a = ArmatureManager::instance().createArmature(p))
            a->getAnimation()->playWithIndex(0, -1, 0), playing = true;
    }
    // With no animation there is nobody to call done, so the holder removes itself after a fixed
    // time and does not stay on the layer.
    if (!playing) holder->runAction(engine::sequence({engine::delayTime(STAND_IN_SECONDS), engine::removeSelf()}));
}

// Handles the one service event the model currently holds. A player who is not at the table gets
// seat 0, and the flights need real seats at both ends, so such an event passes without a picture.
void TableServices::receiveRoomServiceInfo() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    auto& g = GlobalVars::instance();
    const int fromSeat = seatOfPlayer(r.fromPlayer);
    const int toSeat = r.toPlayer == 0 ? 0 : seatOfPlayer(r.toPlayer);
    switch (r.serviceType) {
        case RoomConst::SERVICE_TYPE_ADD_FRIEND:
            if (fromSeat > 0 && toSeat > 0) addFriendFlight(fromSeat, toSeat);
            break;
        case RoomConst::SERVICE_TYPE_ACTIVE_ITEM: {
            const int item = static_cast<int>(r.serviceValue);
            // The croupier has an id but no seat, so this case must be told apart before the test
            // on toSeat, which he would fail.
            if (r.toPlayer == RoomConst::DEALER_ID) {
                if (fromSeat > 0) moveActiveItem(ctx_.seats().seatPoint(fromSeat), dealerPosition(), item);
            } else if (fromSeat > 0 && toSeat > 0 && item >= 0) {
                moveActiveItem(ctx_.seats().seatPoint(fromSeat), ctx_.seats().seatPoint(toSeat), item);
            }
            break;
        }
        case RoomConst::SERVICE_TYPE_ROOM_FEE:
            if (ownCardsDealt()) {
                // The double modulo brings any value, negative ones too, into 0 to 4, which picks
                // one of five thank-you lines: 7 gives 2, and -3 gives -3 + 5 = 2.
                int64_t k = ((r.serviceValue % 5) + 5) % 5;
                showRoomTopLabel(g.getPlayerNameByPlayerId(r.fromPlayer) + ", " +
                                 Lang::instance().parse("room_fee_txt_map_" + std::to_string(k)));
            }
            break;
        case RoomConst::SERVICE_TYPE_GIVE_CHIPS: {
            if (fromSeat <= 0 || toSeat <= 0) break;
            // Only the giver sees the confirmation; the others at the table just see the chips
            // fly.
            if (r.fromPlayer == g.selfInfo->playerId) sendChipsSuccess();
            // The handler put the new stacks on the records; the badges show them at once.
            ctx_.seats().drawSeat(fromSeat);
            ctx_.seats().drawSeat(toSeat);
            flyChips("gift_chips", fromSeat, ctx_.seats().seatPoint(toSeat), r.serviceValue, SEND_CHIP_SET, false);
            break;
        }
        case RoomConst::SERVICE_TYPE_KICK_SOMEONE:
            // Others at the table get no notice of the kick.
            if (r.toPlayer == g.selfInfo->playerId)
                showRoomTopLabel(Lang::instance().parse(LangConst::ROOM_YOU_HAVE_BEEN_KICKED, {banLeft()}), 5);
            break;
        default: break;  // worn gifts come through updatePlayerGifts; level-ups show nothing here
    }
}

// The picture flies first and the hit animation starts where it lands. Items not on the show list
// are ignored, which also covers the negative ids that the croupier's case lets through.
void TableServices::moveActiveItem(Vec2 from, Vec2 to, int itemId) {
    const auto& shown = ActiveItemConst::ActiveItemShowList;
    if (!facePanel_ || std::find(shown.begin(), shown.end(), itemId) == shown.end()) return;
    auto pic = std::make_shared<engine::Sprite>("room/activeItems/ai_" + std::to_string(itemId) + ".png");
    pic->setName("active_item");
    pic->setAnchorPoint({0.5f, 0.5f});
    pic->setScale(ITEM_SCALE);
    pic->setPosition(from);
    facePanel_->addChild(pic, 2);
    // The hit is put on the layer and not on the picture, because the picture removes itself right
    // after this step. Holding the layer weakly keeps the running action from prolonging its life.
    std::weak_ptr<engine::Node> layer = facePanel_;
    pic->runAction(engine::sequence({engine::easeBackInOut(engine::moveTo(USE_ACTIVE_ITEM, to)),
                                     engine::callFunc([layer, to, itemId] {
                                         auto l = layer.lock();
                                         if (!l) return;
                                         ArmatureParams p;
                                         p.armatureType = ArmatureManager::ACTIVE_ITEM;
                                         p.id = std::to_string(itemId);
                                         p.parent = l.get();
                                         p.x = to.x, p.y = to.y;
                                         if (auto a = ArmatureManager::instance().createArmature(p)) {
                                             a->setName("active_item_hit");
                                             a->getAnimation()->playWithIndex(0, -1, 0);
                                         }
                                     }),
                                     engine::removeSelf()}));
}

void TableServices::addFriendFlight(int fromSeat, int toSeat) {
    // Seats beyond the list are ignored; callers pass a seat of at least 1.
    if (!facePanel_ || fromSeat >= static_cast<int>(addFriendMc_.size())) return;
    // One picture per sender: a newer request replaces the one still flying.
    if (auto old = addFriendMc_[fromSeat].lock()) {
        old->stopAllActions();
        old->removeFromParent(true);
    }
    auto pic = std::make_shared<engine::Sprite>("room/addFriend.png");
    pic->setName("add_friend");
    pic->setAnchorPoint({0.5f, 0.5f});
    pic->setPosition(ctx_.seats().seatPoint(fromSeat));
    facePanel_->addChild(pic, 2);
    pic->runAction(
        engine::sequence({engine::moveTo(ADD_FRIEND_MOVE, ctx_.seats().seatPoint(toSeat)), engine::removeSelf()}));
    // Held weakly: once the picture has landed and removed itself, the entry is empty and the next
    // request finds nothing to replace.
    addFriendMc_[fromSeat] = pic;
}

void TableServices::flyChips(const char* name, int fromSeat, Vec2 to, int64_t chips, double seconds,
                             bool labelAtStart) {
    // An amount of zero or less has no chips to show, so no set is created.
    if (!facePanel_ || chips <= 0) return;
    auto set = ChipSet::create(facePanel_.get(), {}, 1);
    set->setName(name);
    auto from = ctx_.seats().seatPoint(fromSeat);
    // The set expects a slot of at least 1, while slotOf() gives 0 for a seat outside the table.
    set->setBet(chips, std::max(1, ctx_.seats().slotOf(fromSeat)), from.x, from.y);
    std::weak_ptr<ChipSet> weakSet = set;
    // Let go after the step that lands the last chip: the chips' own actions are running.
    set->moveTo(
        to.x, to.y, seconds,
        [weakSet] {
            engine::scheduler().scheduleOnce(0, [weakSet] {
                if (auto s = weakSet.lock(); s && s->getParent()) s->removeFromParent(true);
            });
        },
        {}, 0, labelAtStart, true);
}

// The own tip went through: its chips fly from the own badge to the croupier.
void TableServices::giveFeeSuccess() {
    // The own badge is redrawn even when nothing flies. Without a seat the number is 0, which
    // drawSeat() ignores. The amount is the one showDealerFuncLayer() stored when the menu was
    // last opened.
    const int me = ctx_.mySeatIndex();
    ctx_.seats().drawSeat(me);
    if (me == 0 || roomFee_ == 0) return;
    flyChips("fee_chips", me, dealerPosition(), roomFee_, GIVE_FEE_CHIP_SET, true);
}

void TableServices::sendChipsSuccess() {
    auto& g = GlobalVars::instance();
    // Kept in server time, so a later comparison with the server's clock does not depend on the
    // device.
    g.selfInfo->lastGiveChipsTime = g.serverInfoModel.getServerTime();
    showRoomTopLabel(tr(LangConst::SHOP_GIVE_SUCCESS), 3);
}

void TableServices::activeItemUseFailed() { showRoomTopLabel(tr(LangConst::ROOM_BUY_ACTIVE_ITEM), 3); }

void TableServices::updatePlayerGifts(int64_t playerId) {
    int seat = seatOfPlayer(playerId);
    if (seat <= 0 || !seatHolds(seat, playerId)) return;
    // Only the gift slot changes: the rest of the seat stays as drawn.
    if (auto* badge = ctx_.seats().playerInf(seat); badge && badge->getPlayerId() == playerId)
        badge->updatePlayerGifts();
}

// The tip is worked out anew at each opening and applies only at the settlement of a hand the own
// player was dealt into. At any other moment the menu opens with no fee and tipping off.
void TableServices::showDealerFuncLayer() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    const auto& t = RoomInfoModel::instance().tableInfo;
    int64_t fee = 0;
    bool canFee = false;
    const SeatsInfo* own = seatRec(ctx_.mySeatIndex());
    if (own && t.playingState == RoomConst::STATE_SETTLE && ownCardsDealt()) {
        // With a small blind of 50, a winner is asked for 300; without a win it is 100 in the
        // quick room and 50 elsewhere.
        int64_t times = own->winAmount > 0 ? 6 : (r.roomType == RoomConst::QuickRoomType ? 2 : 1);
        fee = t.smallBlindBet * times;
        // Tables other than ring games ask for nothing. This is settled before the stack is
        // compared, so canFee is measured against the final fee.
        if (r.subType != RoomConst::GameRoomSubType) fee = 0;
        canFee = own->money >= fee;
    }
    // Overrides the result above: in these two tournaments a tip is refused however many chips the
    // player has.
    if (r.roomType == RoomConst::SitngoRoomType || r.roomType == RoomConst::SpinAndGoRoomType) canFee = false;
    // Remembered for giveFeeSuccess(), which draws the flight of exactly this amount.
    roomFee_ = fee;
    // The menu is created at the first opening, hanging from a point 60 below the croupier's
    // position; later openings reuse it and only pass the new fee.
    if (!dealerFuncLayer_) {
        DealerFuncParams p;
        p.parent = &ctx_.scene();
        auto at = dealerPosition();
        p.x = at.x;
        p.y = at.y - 60;
        p.align = {0.5f, 1};
        p.fee = fee;
        p.canFee = canFee;
        dealerFuncLayer_ = DealerFuncLayer::create(p);
        return;
    }
    dealerFuncLayer_->showLayer(fee, canFee);
}

void TableServices::openShop() { ShopWnd::create(&ctx_.scene()); }

// The player's details are requested first and the popup opens without waiting for them;
// refreshPlayerPopup() redraws its panels. The check for the teaching rooms is repeated here
// because the popup can be reached from more than one place.
void TableServices::openPlayerPopup(int seat) {
    const SeatsInfo* rec = seatRec(seat);
    if (!rec || ctx_.modes().isTutorialRoom() || ctx_.modes().isNoviceRoom()) return;
    MainUICommand::instance().loadPlayerInfo(Value{{"player_id", rec->playerId}});
    // One popup at a time: the one of the previous player is disposed before the new one is made.
    if (auto old = WndManager::instance().get<RoomServiceLayer>(RoomServiceLayer::KEY)) old->dispose();
    auto win = engine::director().getWinSize();
    RoomServiceParams p;
    p.playerId = rec->playerId;
    p.x = win.width / 2;
    p.y = win.height / 2;
    // Shrinks the popup on windows smaller than 1280 by 720 and never enlarges it. At 960 by 640
    // the factors are 0.75 and about 0.89, so 0.75 is used.
    p.scale = std::min({1.0f, win.width / 1280.0f, win.height / 720.0f});
    auto w = makeWnd<RoomServiceLayer>(p);
    ctx_.scene().addChild(w, 45);
}

void TableServices::refreshPlayerPopup(int seat) {
    auto w = WndManager::instance().get<RoomServiceLayer>(RoomServiceLayer::KEY);
    // A popup that belongs to another scene is left alone.
    if (!w || w->getParent() != &ctx_.scene()) return;
    // Only the popup of the refreshed player: another one would flash its photo for nothing.
    const int at = seat > 0 ? seat : seatOfPlayer(w->getPlayerId());
    if (at <= 0 || !seatHolds(at, w->getPlayerId())) return;
    w->updatePlayerInfoPanel();
    w->updateSatisticPanel();
}

// A new notice replaces the one on show. It is created at the top centre first and then measured,
// because its width depends on the text.
void TableServices::showRoomTopLabel(const std::string& text, double time) {
    if (auto shown = WndManager::instance().get<RoomTopLabel>(std::string(RoomTopLabel::WND_KEY))) shown->dispose();
    auto win = engine::director().getWinSize();
    auto w = RoomTopLabel::create(
        &ctx_.scene(), {{"label", text}, {"time", std::max(0.0, time)}, {"x", win.width / 2}, {"y", win.height}});
    // The notice keeps between the menu button and the room's plate, smaller
    // where the screen leaves it less room than it is wide.
    auto bg = w ? w->findByName("bg") : nullptr;
    auto plate = ctx_.scene().getChildByName("infoBar");
    auto menu = ctx_.scene().getChildByName("closeBtnSet");
    // Without the menu button, the plate or its own background the notice cannot be fitted and
    // stays as created.
    if (!bg || !plate || !menu) return;
    // The free stretch between the two, with a margin of 8 on each side.
    const float from = menu->getWorldBoundingBox().maxX() + 8, to = plate->getWorldBoundingBox().minX() - 8;
    const float wide = bg->getWorldBoundingBox().size.width;
    if (to <= from || wide <= 0) return;
    // Only ever shrinks. A stretch from 100 to 900 and a notice 1000 wide give k = 0.8 and a
    // centre of 500.
    const float k = std::min(1.0f, (to - from) / wide), centre = (from + to) / 2;
    w->setScale(k);
    // Scaling pulls the notice towards the window's origin, and the shift makes up for it. In a
    // window of 1280 by 720 with k = 0.8 and centre 500, the offset is (-12, 144): the old point
    // (640, 720) lands at 0.8 * 640 - 12 = 500 and 0.8 * 720 + 144 = 720, still at the top edge.
    w->setPosition({centre - k * win.width / 2, win.height * (1 - k)});
}

void TableServices::showKickUpAlert() {
    // A repeated kick message does not stack a second window, and the open one keeps the time it
    // was created with.
    if (WndManager::instance().get<StandUpWnd>(StandUpWnd::KEY)) return;
    auto win = engine::director().getWinSize();
    StandUpParams p;
    p.x = win.width / 2;
    p.y = win.height / 2;
    p.textLabel = Lang::instance().parse(LangConst::ROOM_YOU_HAVE_BEEN_KICKED, {banLeft()});
    p.yesLabel = tr(LangConst::ROOM_RETURN_LOBBY);
    p.noLabel = tr(LangConst::GLOBAL_CANCEL);
    p.callBack = [this] { ctx_.leaving().closeScene(false); };
    ctx_.scene().addChild(makeWnd<StandUpWnd>(p), 50);
}

void TableServices::loadChest() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    // Chests belong to ring games; the teaching rooms are excluded even if their subtype matches.
    if (r.subType != RoomConst::GameRoomSubType || ctx_.modes().isTutorialRoom() || ctx_.modes().isNoviceRoom()) return;
    RoomCommand::instance().loadChest();
}

void TableServices::getChestReward(int64_t reward, int64_t nextChips) {
    auto& L = Lang::instance();
    std::string text = L.parse(LangConst::ROOM_CONG_GET_CHEST, {StringTools::partNum(reward)}) + " , ";
    // A positive nextChips names the next goal; zero or less means that there is none left, and
    // the notice ends with the completion text.
    text += nextChips > 0 ? L.parse(LangConst::ROOM_CONTINUE_TO_GET_CHEST, {StringTools::partNum(nextChips)})
                          : L.parse(LangConst::ROOM_CHEST_COMPLETE);
    showRoomTopLabel(text, 5);
}
