/*
 * Leads a newcomer through a few plays with numbered tips and a comparison of hands after each
 * settle. The table scene calls in at every stage; tipState_ is the number of the next tip, and
 * serialNumber in the shared table record tells which play is running. gameNextTurn matches the
 * two against the betting round, and finishThisPlay sets the tip number for the following play.
 * Tip and board go together: removeTip takes away both, so a new board is made after that call.
 */
#include "app/views/table/NoviceRoomLayer.h"

#include <algorithm>
#include <array>

#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/info/PlayerInfo.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "app/views/table/NoviceCardTypeBoard.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

namespace {
TableInfo& table() { return RoomInfoModel::instance().tableInfo; }

// Gives null for a seat with no record and for one whose player id is not positive, so callers can
// treat both as empty. The pointer leads into the live table record and is meant for immediate
// use.
const SeatsInfo* seatRecord(int seat) {
    const auto& m = table().seatsInfo;
    auto it = m.find(seat);
    return it == m.end() || it->second.playerId <= 0 ? nullptr : &it->second;
}

std::shared_ptr<engine::Widget> sitButton(const RoomScene& scene, int seat) {
    auto node = scene.seats().seatNode(seat);
    return node ? std::dynamic_pointer_cast<engine::Widget>(node->findByName("sit")) : nullptr;
}

constexpr std::array<const char*, 5> ACTION_BUTTONS{"foldButton", "checkButton", "callButton", "raiseButton",
                                                    "allinButton"};
}  // namespace

NoviceRoomLayer::NoviceRoomLayer(RoomScene& scene, float scale)
    : Wnd({}, WndParams{&scene, 50, 1, false, {}, {}}), scene_(&scene), scale_(scale) {}

std::shared_ptr<NoviceRoomLayer> NoviceRoomLayer::create(RoomScene& scene, float scale) {
    return makeWnd<NoviceRoomLayer>(scene, scale);
}

std::shared_ptr<NoviceRoomLayer> NoviceRoomLayer::of(const RoomScene& scene) {
    // By name first: the table asks at every turn, and a cast per child is dear.
    for (const auto& c : scene.getChildren())
        if (c->getName() == NODE_NAME)
            if (auto g = std::dynamic_pointer_cast<NoviceRoomLayer>(c)) return g;
    return nullptr;
}

void NoviceRoomLayer::onOpen() {
    setName(NODE_NAME);
    setContentSize({screen::width(), screen::height()});
    bubble_ = std::make_shared<engine::Sprite>(TIP_IMAGE);
    bubble_->setName("novice_tip");
    bubble_->setAnchorPoint({0, 0.5f});
    bubble_->setScale(scale_);
    bubble_->setVisible(false);
    addChild(bubble_, 2);
    const auto bs = bubble_->getContentSize();
    tipLabel_ = std::make_shared<engine::Label>("", "Tahoma", 18);
    tipLabel_->setName("tip_text");
    tipLabel_->setDimensions(250, 120);
    tipLabel_->setHorizontalAlignment(engine::TextHAlign::Left);
    tipLabel_->setVerticalAlignment(engine::TextVAlign::Center);
    tipLabel_->setTextColor({20, 20, 26, 255});
    tipLabel_->setAnchorPoint({0.5f, 0.5f});
    tipLabel_->setPosition({bs.width / 2 + 8, bs.height / 2});
    bubble_->addChild(tipLabel_);

    // Beside the dealer figure; the felt's top centre stands in where there is none.
    engine::Vec2 dealer{screen::centreX(), screen::top() - 120};
    if (auto fig = scene_->getChildByName("dealer")) {
        dealer = fig->getPosition();
    } else if (auto felt = scene_->getChildByName("felt")) {
        dealer = {felt->getPosition().x, felt->getPosition().y + 160};
    }
    const float half = bs.height * scale_ / 2;
    // The bubble is anchored at its middle height, so half its scaled height is kept below the
    // screen's top. One 140 high at scale 1 on a screen ending at 720 stands no higher than 650.
    bubble_->setPosition({dealer.x + 30, std::min(dealer.y + 30, screen::top() - half)});

    // Every action button also hides the tip and the board.
    std::weak_ptr<engine::Node> weak = weak_from_this();
    if (auto box = scene_->findByName("opButtons"))
        for (const char* name : ACTION_BUTTONS)
            if (auto b = std::dynamic_pointer_cast<engine::Widget>(box->findByName(name)))
                b->addTouchEventListener([weak](engine::Widget*, engine::Widget::TouchEventType type) {
                    if (type != engine::Widget::TouchEventType::Ended) return;
                    if (auto self = std::static_pointer_cast<NoviceRoomLayer>(weak.lock())) self->removeTip();
                });
    buttonUsage();
}

bool NoviceRoomLayer::isTipShown() const { return bubble_ && bubble_->isVisible(); }
std::string NoviceRoomLayer::tipText() const { return tipLabel_ ? tipLabel_->getString() : std::string(); }

bool NoviceRoomLayer::myTurn() const { return table().currentPlayer == scene_->seats().stdPos(); }

bool NoviceRoomLayer::myFolded() const {
    const SeatsInfo* own = seatRecord(scene_->seats().stdPos());
    return own && own->lastAction == RoomConst::PLAYER_FOLD;
}

// --- Tips

void NoviceRoomLayer::setTip() {
    // The number makes the key: at 2 the text is NOVICETIP_2 and the next call looks for 3. A
    // number without a key shows nothing and does not advance.
    auto key = LangConst::keyOf("NOVICETIP_" + std::to_string(tipState_));
    if (!key) return;
    showTip(Lang::instance().parse(*key));
    ++tipState_;
}

void NoviceRoomLayer::showTip(const std::string& text) {
    // Cancels the previous tip's timer, which would otherwise hide the new text too early.
    removeTip();
    tipLabel_->setString(text);
    bubble_->setVisible(true);
    tipTimer_ = scheduleWndTimer(TIP_LAST_TIME, [this] {
        // Cleared first, so that removeTip does not cancel the timer that is now running.
        tipTimer_ = 0;
        removeTip();
    });
}

void NoviceRoomLayer::removeTip() {
    if (bubble_) bubble_->setVisible(false);
    if (tipTimer_) engine::scheduler().cancel(tipTimer_);
    tipTimer_ = 0;
    removeBoard();
}

void NoviceRoomLayer::removeBoard() {
    // The member is emptied before the board is disposed of, so a call back into this method finds
    // nothing left to remove.
    if (auto b = std::exchange(board_, nullptr)) b->dispose();
}

void NoviceRoomLayer::checkSerialNumber() {
    auto& t = table();
    if (t.holeCards.size() != 2) return;
    const int first = t.holeCards[0].value, second = t.holeCards[1].value;
    // Certain hole cards identify the play, which lets the number be restored from the table
    // record alone. Other cards leave it as it was. Order matters: just the first card is compared
    // in all but the first case. During a settle the number moves on by one, so a first card of 11
    // gives 3.
    if (first == 12 && second == 25) t.serialNumber = 1;
    else if (first == 11) t.serialNumber = 2;
    else if (first == 5) t.serialNumber = 3;
    else if (first == 48) t.serialNumber = 5;
    if (t.playingState == RoomConst::STATE_SETTLE) ++t.serialNumber;
}

// --- Called by the table scene

void NoviceRoomLayer::buttonUsage() {
    for (int s = 1; s <= RoomInfoModel::instance().roomInfo.seatNumber; ++s)
        if (auto b = sitButton(*scene_, s)) {
            b->setVisible(false);
            b->setEnabled(false);
        }
    // With every sit button now off, the player's own seat gets its button back if nobody is
    // recorded there.
    const int me = scene_->seats().stdPos();
    if (seatRecord(me)) return;
    if (auto b = sitButton(*scene_, me)) {
        b->setVisible(true);
        b->setEnabled(true);
    }
}

void NoviceRoomLayer::updateTableInfo() {
    auto& t = table();
    // A starting value for cards that checkSerialNumber does not recognise.
    t.serialNumber = 1;
    checkSerialNumber();
    if (t.playingState != RoomConst::STATE_WAIT) return;
    const int me = scene_->seats().stdPos();
    if (!seatRecord(me)) {
        setTip();
    } else if (auto b = sitButton(*scene_, me)) {
        b->setVisible(false);
        b->setEnabled(false);
    }
}

void NoviceRoomLayer::satDown() {
    // Passes over one tip without showing it. The hidden tip's timer may still be running; the
    // next showTip cancels it.
    ++tipState_;
    if (bubble_) bubble_->setVisible(false);
}

void NoviceRoomLayer::preflop() {
    checkSerialNumber();
    removeTip();
}

void NoviceRoomLayer::gameNextTurn() {
    const auto& t = table();
    const bool mine = myTurn();
    switch (t.playingState) {
        case RoomConst::STATE_PREFLOP:
            // Tips 2 and 3 come at any player's turn. Showing 3 moves the number to 4 and the
            // extra step makes it 5, so 4 is passed over; 5, 8 and 10 wait for the player's own
            // turn.
            if (tipState_ == 2) {
                setTip();
            } else if (tipState_ == 3) {
                setTip();
                ++tipState_;
            } else if ((tipState_ == 5 || tipState_ == 8 || tipState_ == 10) && mine) {
                setTip();
            }
            break;
        case RoomConst::STATE_FLOP:
            if ((tipState_ == 6 || tipState_ == 11) && mine) {
                if (!myFolded()) setTip();
                else ++tipState_;
            } else if (tipState_ == 9 && mine && !myFolded()) {
                // Tip 8 was shown before the flop and left the number at 9; stepping back shows 8
                // again and ends at 9 once more.
                --tipState_;
                setTip();
            }
            break;
        case RoomConst::STATE_TURN_ROUND:
            if (tipState_ == 7 && mine) {
                if (!myFolded()) setTip();
                else ++tipState_;
            }
            break;
        case RoomConst::STATE_RIVER_ROUND:
            // Shows whichever tip is next in number, with no test of tipState_ or of a fold.
            if (mine && t.serialNumber == 1) setTip();
            break;
        default: break;
    }
}

void NoviceRoomLayer::gameSettle() {
    removeTip();
    showBoard();
}

void NoviceRoomLayer::showBoard() {
    const auto& t = table();
    int winner = 0;
    for (int s = 1; s <= RoomInfoModel::instance().roomInfo.seatNumber; ++s) {
        const SeatsInfo* rec = seatRecord(s);
        if (rec && rec->winAmount > 0) {
            // Seats 5, 6 and 7 become rows 1, 2 and 3, and a winner elsewhere gives 0. The search
            // stops at the lowest winning seat, so a shared pot highlights one hand.
            winner = s >= 5 && s <= 7 ? s - 4 : 0;
            break;
        }
    }
    removeTip();
    // The board needs complete cards: two for each of the three players and five on the table. If
    // a play ends sooner, or an opponent's cards or player record are absent, the old tip and
    // board are gone and no new board appears.
    if (t.holeCards.size() != 2 || t.commCards.size() != 5) return;
    NoviceCardTypeBoard::Hands hands{};
    hands[0] = {t.holeCards[0].value, t.holeCards[1].value};
    std::array<std::string, 3> names{GlobalVars::instance().selfInfo->playerName, "", ""};
    const auto& others = GlobalVars::instance().otherPlayerInfo;
    for (int i = 1; i <= 2; ++i) {
        const SeatsInfo* rec = seatRecord(5 + i);
        if (!rec || rec->privCards.size() != 2) return;
        auto it = others.find(std::to_string(rec->playerId));
        if (it == others.end() || !it->second) return;
        hands[static_cast<size_t>(i)] = {rec->privCards[0].value, rec->privCards[1].value};
        names[static_cast<size_t>(i)] = it->second->playerName;
    }
    std::array<int, 5> comm{};
    for (size_t i = 0; i < 5; ++i) comm[i] = t.commCards[i].value;
    board_ = NoviceCardTypeBoard::create(this, hands, comm, names, winner);
}

void NoviceRoomLayer::finishThisPlay() {
    auto& t = table();
    switch (t.serialNumber) {
        case 1: tipState_ = 5; break;
        case 2: tipState_ = 8; break;
        case 3: tipState_ = 10; break;
        case 4: tipState_ = 12; break;
        case 5:
            // A repeated call restarts the wait, so at most one departure is pending.
            if (returnTimer_) engine::scheduler().cancel(returnTimer_);
            returnTimer_ = scheduleWndTimer(RETURN_TIME, [this] {
                // Cleared before the scene closes, since closing may dispose of this layer, and
                // dispose cancels a timer that is still set.
                returnTimer_ = 0;
                scene_->closeScene(false);
            });
            break;
        default: break;
    }
    ++t.serialNumber;
}

void NoviceRoomLayer::dispose() {
    auto keep = shared_from_this();
    // The timer's callback uses scene_, so it must not fire after the layer has been disposed of.
    if (returnTimer_) engine::scheduler().cancel(returnTimer_);
    returnTimer_ = 0;
    // Also disposes of the board, which holds a plain pointer back to this layer.
    removeTip();
    Wnd::dispose();
}
