/*
 * Draws one player's seat badge at the table, with photo, name or status, chips, gift and speech
 * bubble, and the countdown clock that runs over it. The badge's constructor builds the child
 * nodes, and create then attaches the badge and starts the photo load. Later, updatePlayerInf
 * reads the player's record through playerInfo and refreshes name, VIP sign, photo and gifts,
 * while setStatus and showWinBg decide what the plate shows. The clock counts down on its own
 * timer and tells the badge when it ends, and the badge then removes it. Gifts and the bubble have
 * timers of their own, whose ids are 0 when none is running.
 */
#include "app/views/table/RoomPlayerInf.h"

#include <algorithm>
#include <cmath>

#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/const/RoomConst.h"
#include "app/room/TableConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/HeadImg.h"
#include "app/sdk/Animations.h"
#include "app/sdk/SoundConst.h"
#include "app/sdk/SoundManager.h"
#include "app/utils/CheckItemById.h"
#include "app/utils/StringTools.h"
#include "app/views/shop/ShopWnd.h"
#include "app/views/table/ServiceArt.h"
#include "common/VipSign.h"
#include "engine/core/Action.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Director.h"

using namespace engine;
namespace art = service_art;

// ---- turn clock

float TimerProgress::startShare(double s, double t) {
    if (!(t > 0) || !(s > 0)) return 0;  // NaN, negative and empty turns end at once
    // The share is a percentage: 15 of 20 seconds gives 75, and 30 of 20 is capped at 100.
    const double p = 100.0 * s / t;
    return static_cast<float>(std::min(p, 100.0));
}

// Blends from green to red as the share falls: 100 gives (69, 211, 39), 50 gives (162, 105, 39)
// and 0 gives (255, 0, 39). NaN counts as 0, and the limits on p keep the sums within a byte.
Color3B TimerProgress::colourAt(float p) {
    if (!(p >= 0)) p = 0;
    p = std::min(p, 100.0f);
    const float gone = 100 - p;
    return {static_cast<uint8_t>(69 + gone * 186 / 100), static_cast<uint8_t>(211 - gone * 211 / 100), 39};
}

TimerProgress::TimerProgress(double s, double t, std::function<void()> onDone)
    : p_(startShare(s, t)), tick_(t > 0 && std::isfinite(t) ? t / 200 : 0), onDone_(std::move(onDone)) {
    setName("timerProgress");
    auto face = std::make_shared<Sprite>("room/clock.png");
    face->setName("clockFace");
    face->setAnchorPoint({0.5f, 0.5f});
    face->setOpacity(90);
    addChild(face, 0);
    // The ring uses the same picture as the faint face beneath it, so the used-up part of the turn
    // still shows dimly.
    ring_ = std::make_shared<ProgressTimer>(std::make_shared<Sprite>("room/clock.png"));
    ring_->setName("clockRing");
    ring_->setType(ProgressTimer::Type::Radial);
    ring_->setReverseDirection(true);
    ring_->setAnchorPoint({0.5f, 0.5f});
    addChild(ring_, 1);
    seconds_ = std::make_shared<Label>("", "Arial", 24);
    seconds_->setName("clock");
    seconds_->setAnchorPoint({0.5f, 0.5f});
    seconds_->setColor({255, 255, 255});
    addChild(seconds_, 2);
    // paint reads turn_ through secondsLeft and also needs ring_ and seconds_, so it comes last. A
    // turn that is not a finite positive length is held as 0.
    turn_ = t > 0 && std::isfinite(t) ? t : 0;
    paint();
}

std::shared_ptr<TimerProgress> TimerProgress::create(double s, double t, std::function<void()> onDone) {
    return std::make_shared<TimerProgress>(s, t, std::move(onDone));
}

// Whole seconds left, rounded up: the number a player counts down with.
int TimerProgress::secondsLeft() const {
    if (!(p_ > 0) || !(turn_ > 0)) return 0;
    // The small amount taken off keeps rounding noise from adding a second: 50 percent of 20
    // seconds shows 10 even if the product lands a hair above it, while 51 percent, 10.2 seconds,
    // shows 11.
    return static_cast<int>(std::ceil(p_ * turn_ / 100.0 - 1e-6));
}

void TimerProgress::paint() {
    if (seconds_) seconds_->setString(p_ > 0 ? std::to_string(secondsLeft()) : "");
    ring_->setPercentage(p_);
    const Color3B c = colourAt(p_);
    ring_->setColor(c);
    if (ring_->getSprite()) ring_->getSprite()->setColor(c);
}

void TimerProgress::onEnter() {
    // A running timer is kept, so entering the scene again does not make the clock tick twice as
    // fast.
    if (timer_) return;
    // A clock that starts with little time left would otherwise warn only after its first tick.
    // warned_ limits the warning to one per clock.
    if (p_ <= WARN_SHARE && p_ > 0 && !warned_) {
        warned_ = true;
        if (onWarning_) onWarning_();
    }
    // A turn of no length ends on the first frame.
    timer_ = schedule([this](double) { tick(); }, tick_ > 0 ? tick_ : 0);
}

void TimerProgress::tick() {
    // The end callback may take the clock off its parent and so drop the last owner; this
    // reference keeps the object alive until tick returns.
    auto keep = shared_from_this();
    p_ -= STEP;
    // A clock without a tick length ends here whatever share it still holds.
    if (tick_ <= 0 || p_ <= 0) {
        p_ = 0;
        // The timer is stopped and the ring removed before the callback runs, so the callback
        // finds a clock that has already finished.
        unschedule(timer_);
        ring_->removeFromParent(true);
        if (seconds_) seconds_->setString("");
        if (auto fn = std::move(onDone_)) fn();
        return;
    }
    // This comes after the end test, so a tick that brings the share to 0 ends the clock without a
    // warning.
    if (!warned_ && p_ <= WARN_SHARE) {
        warned_ = true;
        if (onWarning_) onWarning_();
    }
    paint();
}

// ---- seat badge

namespace {
constexpr float kCx = RoomPlayerInf::BG_W / 2, kCy = RoomPlayerInf::BG_H / 2;

// The name and status plate on top, the chip line at the bottom; the gift slot's centre.
constexpr float kPlateY = RoomPlayerInf::BG_H - 12, kChipsY = 12;
constexpr float kGiftMid = RoomPlayerInf::GIFT_SIZE / 2;

// Gives the largest cut of at most maxBytes that does not split a UTF-8 character, by stepping
// back over continuation bytes. For the bytes 61 E2 82 AC and a limit of 3 it steps from 3 to 1
// and keeps just the "a".
size_t utf8CutAt(const std::string& s, size_t maxBytes) {
    size_t cut = std::min(maxBytes, s.size());
    while (cut > 0 && cut < s.size() && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}
}  // namespace

std::string RoomPlayerInf::statusText(int status) {
    // PLAYER_STATE holds the texts of statuses 1..11; 0 has none.
    const auto& t = RoomConst::PLAYER_STATE;
    // Status 1 reads entry 0. Anything outside the table gives an empty text instead of a read
    // past its ends.
    if (status < 1 || static_cast<size_t>(status) > t.size()) return "";
    return t[static_cast<size_t>(status) - 1];
}

Color3B RoomPlayerInf::statusColour(int status) {
    switch (status) {
        case RoomConst::PLAYER_CHECK: return {108, 203, 111};
        case RoomConst::PLAYER_CALL: return {106, 154, 230};
        case RoomConst::PLAYER_RAISE: return {255, 214, 90};
        case RoomConst::PLAYER_ALLIN: return {226, 80, 80};
        case RoomConst::PLAYER_WIN: return {255, 224, 138};
        default: return {200, 210, 224};
    }
}

std::string RoomPlayerInf::statusImage(int status) { return "room/player/state" + std::to_string(status) + ".png"; }

// Shrinks the status text to the plate less 6 units: on a plate 66 wide, a text 80 wide is scaled
// by 60 / 80 = 0.75. Both widths are read here, so the picture and the text must be set first.
void RoomPlayerInf::fitAction() {
    actionText_->setScale(1);
    const float room = statusImg_->getContentSize().width - 6;
    const float w = actionText_->getContentSize().width;
    if (w > room && w > 0) actionText_->setScale(room / w);
}

// The limits count bytes, not characters. A line over the limit is cut at SHOW_BUBBLE_KEEP bytes,
// or slightly earlier to keep its last character whole, and then gets three dots.
std::string RoomPlayerInf::bubbleText(const std::string& line) {
    if (line.size() <= SHOW_BUBBLE_MAX_CHAR) return line;
    return line.substr(0, utf8CutAt(line, SHOW_BUBBLE_KEEP)) + "...";
}

// The count includes the dollar sign: 10 characters still get size 22, 12 get 20 and 13 get 18.
float RoomPlayerInf::moneyFontSize(size_t chars) { return chars <= 10 ? 22.f : (chars <= 12 ? 20.f : 18.f); }

std::shared_ptr<RoomPlayerInf> RoomPlayerInf::create(Node* parent, int64_t playerId, TouchFn onTouch, float x, float y,
                                                     int slot) {
    auto b = std::make_shared<RoomPlayerInf>(playerId, std::move(onTouch), x, y, slot);
    if (parent) parent->addChild(b, BADGE_Z);
    // The photo load needs weak_from_this, which is empty inside the constructor, so it starts
    // here once a shared pointer owns the badge.
    b->loadPlayerPhoto();
    return b;
}

RoomPlayerInf::RoomPlayerInf(int64_t playerId, TouchFn onTouch, float x, float y, int slot)
    : playerId_(playerId),
      status_(RoomConst::PLAYER_WAIT_FOR_NEXT),
      changeTranPos_(slot),
      clickFunc_(std::move(onTouch)) {
    const bool me = isMe();
    const std::string baseName = me ? "room/player/self" : "room/player/other";
    setName("roomPlayerInf");
    setContentSize({BG_W, BG_H});
    setAnchorPoint({0.5f, 0.5f});
    setPosition(x, y);
    setScale(BADGE_SCALE);

    glow_ = art::sprite(*this, "winBg", "room/player/winbg.png", {kCx, kCy}, 0);
    glow_->setVisible(false);
    base_ = std::make_shared<Button>(baseName + "bg.png");
    base_->setName("playerBg");
    base_->setContentSize({BG_W, BG_H});
    base_->setAnchorPoint({0.5f, 0.5f});
    base_->setPosition(kCx, kCy);
    base_->addClickEventListener([this](Widget*) {
        auto keep = shared_from_this();  // the owner may let the badge go
        if (clickFunc_) clickFunc_(*this);
    });
    addChild(base_, 1);
    clockArea_ = std::make_shared<Node>();
    clockArea_->setName("clockArea");
    clockArea_->setContentSize({CLOCK_W, CLOCK_H});
    clockArea_->setPosition(kCx, kCy);
    addChild(clockArea_, 2);

    auto stencil = std::make_shared<Sprite>("common/head1.png");
    stencil->setAnchorPoint({0.5f, 0.5f});
    // The photo is drawn through the shape of the stencil picture; the alpha threshold keeps the
    // see-through parts of that picture from letting it show.
    auto clip = std::make_shared<ClippingNode>(stencil);
    clip->setName("photoClip");
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(kCx, kCy + 4);
    addChild(clip, 3);
    photo_ = std::make_shared<Sprite>(baseName + ".png");
    photo_->setName("photo");
    photo_->setAnchorPoint({0.5f, 0.5f});
    photo_->setContentSize({72, 72});
    clip->addChild(photo_);
    overlay_ = art::sprite(*this, "photoOverlay", "common/130black.png", {kCx, kCy + 4}, 4);

    statusFrame_ = art::sprite(*this, "statusFrame", "room/player/statusframe.png", {kCx, kPlateY}, 5);
    nameText_ = std::make_shared<Label>("...", "Arial", NAME_FONT);
    nameText_->setName("name");
    nameText_->setAnchorPoint({0.5f, 0.5f});
    nameText_->setPosition(kCx, kPlateY);
    addChild(nameText_, 6);
    // The status plate shares its place and layer with the name, so showName shows one and hides
    // the other.
    statusImg_ = art::sprite(*this, "statusImage", statusImage(status_), {kCx, kPlateY}, 6);
    statusImg_->setVisible(false);
    // The status plate's text, in the player's language.
    actionText_ = std::make_shared<Label>("", "Arial", 14);
    actionText_->setName("action");
    actionText_->setAnchorPoint({0.5f, 0.5f});
    actionText_->setPosition(statusImg_->getContentSize().width / 2, statusImg_->getContentSize().height / 2);
    statusImg_->addChild(actionText_);

    chipsFrame_ = art::sprite(*this, "chipsFrame", "room/player/chipsframe.png", {kCx, kChipsY}, 5);
    // "$" and the amount: one line centred in the frame, the amount alone under "chips".
    chipsLine_ = std::make_shared<Node>();
    chipsLine_->setName("chipsLabel");
    chipsLine_->setAnchorPoint({0.5f, 0.5f});
    chipsLine_->setPosition(kCx, kChipsY);
    addChild(chipsLine_, 6);
    dollarText_ = std::make_shared<Label>("$", "Arial", 22);
    dollarText_->setName("dollar");
    dollarText_->setAnchorPoint({0, 0.5f});
    dollarText_->setColor({255, 224, 138});
    chipsLine_->addChild(dollarText_);
    chipsText_ = std::make_shared<Label>("", "Arial", 22);
    chipsText_->setName("chips");
    chipsText_->setAnchorPoint({0, 0.5f});
    chipsText_->setColor({255, 224, 138});
    chipsLine_->addChild(chipsText_);

    bubble_ = art::sprite(*this, "bubble", "room/bubble.png", {kCx, 0}, 9);
    // Anchored at the bottom middle, the bubble stands up from a point 20 units below the badge's
    // top edge.
    bubble_->setAnchorPoint({0.5f, 0});
    bubble_->setPosition(kCx, BG_H - 20);
    bubble_->setVisible(false);
    bubbleText_ = std::make_shared<Label>("", "Arial", 16);
    bubbleText_->setName("bubbleLabel");
    bubbleText_->setAnchorPoint({0.5f, 0.5f});
    bubbleText_->setColor({20, 20, 26});
    bubbleText_->setPosition(bubble_->getContentSize().width / 2, bubble_->getContentSize().height / 2 + 4);
    bubble_->addChild(bubbleText_);

    giftBtn_ = std::make_shared<Button>("sprite45.png");
    giftBtn_->setName("giftButton");
    giftBtn_->setContentSize({GIFT_SIZE, GIFT_SIZE});
    giftBtn_->setAnchorPoint({0.5f, 0.5f});
    // The room's subtype is read once, when the badge is built.
    giftBtn_->setEnabled(RoomInfoModel::instance().roomInfo.subType == RoomConst::GameRoomSubType);
    giftBtn_->addClickEventListener([this](Widget*) {
        auto keep = shared_from_this();
        if (giftFunc_) {
            giftFunc_(*this);
        } else if (auto scene = director().getRunningScene()) {
            ShopWnd::create(scene.get());  // a badge without an owner: the shop over the running scene
        }
    });
    addChild(giftBtn_, 7);
    placeGift(false);

    // Lays out the chip line, so the dollar and amount labels must already exist.
    setMoney(0);
    // With no record yet, the name stays "..." and uid_ stays empty, which holds back the photo
    // load until updatePlayerInf finds one.
    if (auto info = playerInfo()) {
        nameText_->setString(info->getShortName());
        uid_ = info->userId;
        if (!me) photoUrl_ = info->photoUrl;
    }
}

// Id 0 means no player and must not match, even if the player's own id is still 0.
bool RoomPlayerInf::isMe() const { return playerId_ != 0 && playerId_ == GlobalVars::instance().selfInfo->playerId; }

// The player's own record comes from selfInfo, the others from a map keyed by the id in decimal.
// The result is null for an unknown player, so callers must test it.
std::shared_ptr<PlayerInfo> RoomPlayerInf::playerInfo() const {
    auto& g = GlobalVars::instance();
    if (isMe()) return g.selfInfo;
    auto it = g.otherPlayerInfo.find(std::to_string(playerId_));
    return it == g.otherPlayerInfo.end() ? nullptr : it->second;
}

Size RoomPlayerInf::scaledSize() const { return {BG_W * getScaleX(), BG_H * getScaleY()}; }

void RoomPlayerInf::setTouchable(bool on) { base_->setEnabled(on); }

// Puts the gift slot to the right for slots 1 to 4 and to the left for the others. After a
// rotation slot 1 moves to the left group and the gift sits 10 units higher.
void RoomPlayerInf::placeGift(bool rotated) {
    const bool right =
        rotated ? (changeTranPos_ >= 2 && changeTranPos_ <= 4) : (changeTranPos_ >= 1 && changeTranPos_ <= 4);
    // Right of the badge from its right edge, left of it centred 35 units out.
    giftBtn_->setAnchorPoint({right ? 0.f : 0.5f, 0.5f});
    giftBtn_->setPosition(right ? GIFT_RIGHT_X : GIFT_LEFT_X, kCy + (rotated ? 20.f : 10.f));
}

void RoomPlayerInf::updatePlayerInf(int64_t playerId) {
    playerId_ = playerId;
    auto info = playerInfo();
    if (!info) return;
    nameText_->setString(info->getShortName());
    // The sign is rebuilt only when its type or level has changed, so repeated updates leave the
    // same node in place.
    if (info->vipType > 0 && (!vip_ || info->vipType != vipType_ || info->vipLevel != vipLevel_)) {
        if (vip_) vip_->removeFromParent(true);
        auto sign = VipSign::create(info->vipType, info->vipLevel);
        sign->setName("vipSign");
        if (auto s = sign->sprite()) s->setAnchorPoint({0, 1});
        sign->setPosition(kCx + VIP_X, kCy + VIP_Y);
        addChild(sign, 8);
        vip_ = sign;
        vipType_ = info->vipType;
        vipLevel_ = info->vipLevel;
    }
    if (uid_.empty()) uid_ = info->userId;
    photoUrl_ = info->photoUrl;
    loadPlayerPhoto();
    updatePlayerGifts();
}

void RoomPlayerInf::loadPlayerPhoto() {
    // loadPhotoStatus_ is 0 when idle, 1 while a request is out and 2 once the photo is set. A
    // failed load goes back to 0, so the next updatePlayerInf tries again.
    if (uid_.empty() || loadPhotoStatus_ != 0) return;
    setImg("playerInit.png", photo_);
    // Set before the request, so a callback that ran at once would not have its result
    // overwritten.
    loadPhotoStatus_ = 1;
    // The answer may come after the badge is gone; a weak pointer lets the callback notice that
    // without keeping the badge alive.
    std::weak_ptr<Node> weak = weak_from_this();
    getHeadImg(
        uid_,
        [weak](const std::optional<std::string>& path, const Value&) {
            auto self = std::static_pointer_cast<RoomPlayerInf>(weak.lock());
            if (!self) return;
            if (path) {
                setImg(*path, self->photo_);
                self->loadPhotoStatus_ = 2;
            } else {
                self->loadPhotoStatus_ = 0;
            }
        },
        photoUrl_.empty() ? std::nullopt : std::optional<std::string>(photoUrl_));
}

void RoomPlayerInf::removeGift() {
    if (gift_) gift_->removeFromParent(true);
    gift_ = nullptr;
}

void RoomPlayerInf::stopGiftTimer() {
    unschedule(giftTimer_);
    // showNextGift starts a timer only when this is 0, so the id must be cleared along with the
    // timer.
    giftTimer_ = 0;
}

// Takes over the player's current gift list and picks what to show: a faint placeholder for an
// empty list, the same gift if it is still there, or else the first one.
void RoomPlayerInf::updatePlayerGifts() {
    auto info = playerInfo();
    if (!info) return;
    giftList_ = info->giftIds;
    if (giftList_.empty()) {
        stopGiftTimer();
        removeGift();
        auto placeholder = art::sprite(*giftBtn_, "gift", "default_icon_s.png", {kGiftMid, kGiftMid}, 1);
        placeholder->setOpacity(96);
        // Held in gift_ like a real gift, so removeGift clears it when the first gift arrives.
        gift_ = placeholder;
        currentGiftId_ = 0;
        currentGiftPos_ = 0;
        return;
    }
    auto it = std::find(giftList_.begin(), giftList_.end(), currentGiftId_);
    if (currentGiftId_ != 0 && it != giftList_.end()) {
        // The gift on show and its timer are left alone, and only its place is worked out again,
        // counting from 1: with gifts 5, 9, 7 and 9 on show, the place becomes 2.
        currentGiftPos_ = static_cast<size_t>(it - giftList_.begin()) + 1;
        return;
    }
    stopGiftTimer();
    currentGiftPos_ = 0;
    showNextGift();
}

void RoomPlayerInf::showNextGift() {
    if (giftList_.empty()) return;
    removeGift();
    // Places count from 1 and wrap: with three gifts they run 0, 1, 2, 3, 1. The comparison also
    // brings back a place that lies beyond a shortened list.
    currentGiftPos_ = currentGiftPos_ >= giftList_.size() ? 1 : currentGiftPos_ + 1;
    currentGiftId_ = giftList_[currentGiftPos_ - 1];
    const std::string key = "g" + std::to_string(currentGiftId_);
    // Animated gifts loop their frames in the slot; the others are a still icon.
    if (CheckItemById::isGAFSprite(currentGiftId_) && GAFConst::has(key)) {
        GAFParams p;
        p.parent = giftBtn_.get();
        p.name = GAFConst::nameOf(key);
        p.x = p.y = kGiftMid;
        p.scale = GIFT_ANIM_SCALE;
        p.isLoop = true;
        if (auto anim = GAFSprite::create(p)) {
            anim->getAnimation()->setName("gift");
            anim->getAnimation()->setLocalZOrder(1);
            anim->start();
            gift_ = anim->getAnimation();
        }
    }
    // removeGift left gift_ null, so this also covers an animated gift whose animation could not
    // be created.
    if (!gift_) gift_ = art::sprite(*giftBtn_, "gift", "gift/" + key + "s.png", {kGiftMid, kGiftMid}, 1);
    // The timer repeats and calls this method again, so a second one must not be started while it
    // runs.
    if (!giftTimer_) giftTimer_ = schedule([this](double) { showNextGift(); }, CHANGE_GIFT_TIME);
}

std::string RoomPlayerInf::moneyText() const { return "$" + chipsText_->getString(); }

void RoomPlayerInf::setMoney(int64_t amount) {
    chips_ = amount;
    auto lay = [this](const std::string& t) {
        // One is added for the dollar sign, which is a separate label but takes room on the same
        // line.
        const float size = moneyFontSize(t.size() + 1);
        dollarText_->setFontSize(size);
        chipsText_->setFontSize(size);
        chipsText_->setString(t);
        const float dw = dollarText_->getContentSize().width;
        const float w = dw + chipsText_->getContentSize().width;
        chipsText_->setPositionX(dw);
        chipsLine_->setContentSize({w, size});
        dollarText_->setPositionY(size / 2);
        chipsText_->setPositionY(size / 2);
        // A long amount is narrowed to stay inside its frame, with a margin at each end.
        chipsLine_->setScale(w > MONEY_ROOM ? MONEY_ROOM / w : 1);
        return size * chipsLine_->getScale();
    };
    // An exact amount too long to read at the name's size takes the short form.
    if (lay(StringTools::partNum(amount)) < NAME_FONT && amount >= 0) lay(StringTools::numberShorten(amount));
}

void RoomPlayerInf::showName(bool name) {
    nameText_->setVisible(name);
    statusImg_->setVisible(!name);
}

void RoomPlayerInf::setStatus(int status) {
    const int prev = status_;
    status_ = status;
    // A status outside this range is stored, but the plate keeps its earlier picture and text.
    if (status >= 0 && status <= RoomConst::PLAYER_WIN) {
        statusImg_->setTexture(statusImage(status));
        actionText_->setString(statusText(status));
        actionText_->setColor(statusColour(status));
        fitAction();
    }
    // Folding fades the photo, and only leaving the fold restores it; changes between other
    // statuses do not touch it.
    if (status == RoomConst::PLAYER_FOLD) {
        setFold();
    } else if (prev == RoomConst::PLAYER_FOLD) {
        clearFold();
    }
    // Waiting seats show the name; a seat that has acted shows what it did.
    showName(status == RoomConst::PLAYER_WAIT_FOR_NEXT || status == RoomConst::PLAYER_WAIT_FOR_BET ||
             status == RoomConst::PLAYER_DOING);
}

// Lights the glow and marks the seat as winner. A negative handType shows the ordinary win plate,
// while 0 and up shows the winning hand: type 0 uses cardtype1.png and the first name in the list.
void RoomPlayerInf::showWinBg(int handType) {
    glow_->setVisible(true);
    if (handType < 0) {
        setStatus(RoomConst::PLAYER_WIN);
        return;
    }
    const int prev = status_;
    // Set directly because setStatus would put the win picture and text on the plate. The fold and
    // name steps it would have done are therefore repeated below.
    status_ = RoomConst::PLAYER_WIN;
    if (handType <= CardConst::ROYAL_FLUSH) {
        statusImg_->setTexture("room/player/cardtype" + std::to_string(handType + 1) + ".png");
        const auto& names = CardConst::CARD_TYPE_NAME;
        actionText_->setString(static_cast<size_t>(handType) < names.size() ? names[static_cast<size_t>(handType)]
                                                                            : "");
        actionText_->setColor({255, 255, 255});
        fitAction();
    }
    if (prev == RoomConst::PLAYER_FOLD) clearFold();
    showName(false);
}

// Only the glow goes; the status and its plate stay until the next setStatus.
void RoomPlayerInf::removeWinBg() { glow_->setVisible(false); }

void RoomPlayerInf::setFold() { photo_->setOpacity(128); }

void RoomPlayerInf::clearFold() { photo_->setOpacity(255); }

void RoomPlayerInf::displayClock(double secondsLeft, double turnLength) {
    // The old clock goes first, so a seat never shows two and an earlier turn cannot end the new
    // one.
    removeClock();
    // The clock is the badge's child: it never runs past the badge.
    auto c = TimerProgress::create(secondsLeft, turnLength, [this] { removeClock(); });
    // The turn alert (sound and vibration) is the table's: it knows the vibrate switch.
    c->setPosition(0, 0);
    clockArea_->addChild(c);
    // clock_ is a weak pointer: the clock area owns the node, and removing it there is enough to
    // let it go.
    clock_ = c;
}

void RoomPlayerInf::removeClock() {
    // Also reached from the clock's own end callback. Calling it with no clock does nothing.
    if (auto c = clock_.lock()) c->removeFromParent(true);
    clock_.reset();
}

void RoomPlayerInf::showBubble(const std::string& text) {
    // Without this, the timer of an earlier line would hide the new one too soon.
    unschedule(bubbleTimer_);
    bubble_->setVisible(true);
    bubbleText_->setString(bubbleText(text));
    bubbleTimer_ = scheduleOnce(
        [this] {
            // The one-shot timer has fired, so its id must not be kept and unscheduled later.
            bubbleTimer_ = 0;
            bubble_->setVisible(false);
        },
        SHOW_BUBBLE_TIME);
}

void RoomPlayerInf::removeBubble() {
    unschedule(bubbleTimer_);
    bubbleTimer_ = 0;
    bubble_->setVisible(false);
}

void RoomPlayerInf::showSitDownEffect() {
    if (effect_) effect_->removeFromParent(true);
    effect_ = art::sprite(*this, "sitDownEffect", "room/player/sitdowneffect.png", {kCx, kCy}, 20);
    effect_->setScale(1.2f);
    // The sprite holds the action and the action holds this callback; a strong pointer here would
    // close the circle and could keep the sprite alive.
    std::weak_ptr<Sprite> weak = effect_;
    // Over 0.6 seconds the effect grows from scale 1.2 to 1.6 while fading out, and then it is
    // removed.
    effect_->runAction(seq(together(scaleTo(0.6, 1.6f), fadeOut(0.6)), callFunc([weak] {
                               if (auto e = weak.lock()) e->removeFromParent(true);
                           })));
}

void RoomPlayerInf::rotatePos(float x, float y, int slot) {
    // The slot must be stored before placeGift reads it to choose the side.
    changeTranPos_ = slot;
    setPosition(x, y);
    placeGift(true);
}

// The parent may hold the last reference, so a caller without its own must not use the badge
// afterwards.
void RoomPlayerInf::dispose() { removeFromParent(true); }
