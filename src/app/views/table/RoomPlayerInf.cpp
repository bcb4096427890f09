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
#include "app/views/ShopWnd.h"
#include "common/VipSign.h"
#include "engine/core/Action.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Director.h"

using namespace engine;

// ---- turn clock

float TimerProgress::startShare(double s, double t) {
    if (!(t > 0) || !(s > 0)) return 0;  // NaN, negative and empty turns end at once
    const double p = 100.0 * s / t;
    return static_cast<float>(std::min(p, 100.0));
}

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
    turn_ = t > 0 && std::isfinite(t) ? t : 0;
    paint();
}

std::shared_ptr<TimerProgress> TimerProgress::create(double s, double t, std::function<void()> onDone) {
    return std::make_shared<TimerProgress>(s, t, std::move(onDone));
}

// Whole seconds left, rounded up: the number a player counts down with.
int TimerProgress::secondsLeft() const {
    if (!(p_ > 0) || !(turn_ > 0)) return 0;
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
    if (timer_) return;
    if (p_ <= WARN_SHARE && p_ > 0 && !warned_) {
        warned_ = true;
        if (onWarning_) onWarning_();
    }
    // A turn of no length ends on the first frame.
    timer_ = schedule([this](double) { tick(); }, tick_ > 0 ? tick_ : 0);
}

void TimerProgress::tick() {
    auto keep = shared_from_this();
    p_ -= STEP;
    if (tick_ <= 0 || p_ <= 0) {
        p_ = 0;
        unschedule(timer_);
        ring_->removeFromParent(true);
        if (seconds_) seconds_->setString("");
        if (auto fn = std::move(onDone_)) fn();
        return;
    }
    if (!warned_ && p_ <= WARN_SHARE) {
        warned_ = true;
        if (onWarning_) onWarning_();
    }
    paint();
}

// ---- seat badge

namespace {
constexpr float kCx = RoomPlayerInf::BG_W / 2, kCy = RoomPlayerInf::BG_H / 2;

SpritePtr sprite(Node& parent, const std::string& file, const std::string& name, Vec2 at, int z) {
    auto s = std::make_shared<Sprite>(file);
    s->setName(name);
    s->setAnchorPoint({0.5f, 0.5f});
    s->setPosition(at);
    parent.addChild(s, z);
    return s;
}

size_t utf8CutAt(const std::string& s, size_t maxBytes) {
    size_t cut = std::min(maxBytes, s.size());
    while (cut > 0 && cut < s.size() && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}
}  // namespace

std::string RoomPlayerInf::statusText(int status) {
    // PLAYER_STATE holds the texts of statuses 1..11; 0 has none.
    const auto& t = RoomConst::PLAYER_STATE;
    if (status < 1 || static_cast<size_t>(status) > t.size()) return "";
    return t[static_cast<size_t>(status) - 1];
}

Color3B RoomPlayerInf::statusColour(int status) {
    switch (status) {
        case 2: return {108, 203, 111};
        case 3: return {106, 154, 230};
        case 4: return {255, 214, 90};
        case 5: return {226, 80, 80};
        case 11: return {255, 224, 138};
        default: return {200, 210, 224};
    }
}

void RoomPlayerInf::fitAction() {
    if (!actionText_ || !statusImg_) return;
    actionText_->setScale(1);
    const float room = statusImg_->getContentSize().width - 6;
    const float w = actionText_->getContentSize().width;
    if (w > room && w > 0) actionText_->setScale(room / w);
}

std::string RoomPlayerInf::bubbleText(const std::string& line) {
    if (line.size() <= SHOW_BUBBLE_MAX_CHAR) return line;
    return line.substr(0, utf8CutAt(line, SHOW_BUBBLE_KEEP)) + "...";
}

float RoomPlayerInf::moneyFontSize(size_t chars) { return chars <= 10 ? 22.f : (chars <= 12 ? 20.f : 18.f); }

RoomPlayerInf::RoomPlayerInf(Node* parent, int64_t playerId, std::function<void(RoomPlayerInf&)> onTouch, float x,
                             float y, int slot)
    : parent_(parent), playerId_(playerId), px_(x), py_(y), changeTranPos_(slot), clickFunc_(std::move(onTouch)) {
    const bool me = isMe();
    const std::string baseName = me ? "room/player/self" : "room/player/other";
    root_ = std::make_shared<Node>();
    root_->setName("roomPlayerInf");
    root_->setContentSize({BG_W, BG_H});
    root_->setAnchorPoint({0.5f, 0.5f});
    root_->setPosition(x, y);
    root_->setScale(BADGE_SCALE);
    if (parent_) parent_->addChild(root_, 30);

    glow_ = sprite(*root_, "room/player/winbg.png", "winBg", {kCx, kCy}, 0);
    glow_->setVisible(false);
    base_ = std::make_shared<Button>(baseName + "bg.png");
    base_->setName("playerBg");
    base_->setContentSize({BG_W, BG_H});
    base_->setAnchorPoint({0.5f, 0.5f});
    base_->setPosition(kCx, kCy);
    std::weak_ptr<bool> alive = alive_;
    base_->addClickEventListener([this, alive](Widget*) {
        if (alive.lock() && clickFunc_) clickFunc_(*this);
    });
    root_->addChild(base_, 1);
    clockArea_ = std::make_shared<Node>();
    clockArea_->setName("clockArea");
    clockArea_->setContentSize({CLOCK_W, CLOCK_H});
    clockArea_->setPosition(kCx, kCy);
    root_->addChild(clockArea_, 2);

    auto stencil = std::make_shared<Sprite>("common/head1.png");
    stencil->setAnchorPoint({0.5f, 0.5f});
    auto clip = std::make_shared<ClippingNode>(stencil);
    clip->setName("photoClip");
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(kCx, kCy + 4);
    root_->addChild(clip, 3);
    photo_ = std::make_shared<Sprite>(baseName + ".png");
    photo_->setName("photo");
    photo_->setAnchorPoint({0.5f, 0.5f});
    photo_->setContentSize({72, 72});
    clip->addChild(photo_);
    overlay_ = sprite(*root_, "common/130black.png", "photoOverlay", {kCx, kCy + 4}, 4);

    statusFrame_ = sprite(*root_, "room/player/statusframe.png", "statusFrame", {kCx, BG_H - 12}, 5);
    nameText_ = std::make_shared<Label>("...", "Arial", NAME_FONT);
    nameText_->setName("name");
    nameText_->setAnchorPoint({0.5f, 0.5f});
    nameText_->setPosition(kCx, BG_H - 12);
    root_->addChild(nameText_, 6);
    statusImg_ = sprite(*root_, "room/player/state8.png", "statusImage", {kCx, BG_H - 12}, 6);
    statusImg_->setVisible(false);
    // The status plate's text, in the player's language.
    actionText_ = std::make_shared<Label>("", "Arial", 14);
    actionText_->setName("action");
    actionText_->setAnchorPoint({0.5f, 0.5f});
    actionText_->setPosition(statusImg_->getContentSize().width / 2, statusImg_->getContentSize().height / 2);
    statusImg_->addChild(actionText_);

    chipsFrame_ = sprite(*root_, "room/player/chipsframe.png", "chipsFrame", {kCx, 12}, 5);
    // "$" and the amount: one line centred in the frame, the amount alone under "chips".
    chipsLine_ = std::make_shared<Node>();
    chipsLine_->setName("chipsLabel");
    chipsLine_->setAnchorPoint({0.5f, 0.5f});
    chipsLine_->setPosition(kCx, 12);
    root_->addChild(chipsLine_, 6);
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

    bubble_ = sprite(*root_, "room/bubble.png", "bubble", {kCx, 0}, 9);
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
    giftBtn_->setContentSize({40, 40});
    giftBtn_->setAnchorPoint({0.5f, 0.5f});
    giftBtn_->setEnabled(RoomInfoModel::instance().roomInfo.subType == RoomConst::GameRoomSubType);
    giftBtn_->addClickEventListener([](Widget*) {
        if (auto scene = director().getRunningScene()) ShopWnd::create(scene.get());
    });
    root_->addChild(giftBtn_, 7);
    placeGift(false);

    setMoney(0);
    if (auto info = playerInfo()) {
        nameText_->setString(info->getShortName());
        uid_ = info->userId;
        if (!me) photoUrl_ = info->photoUrl;
    }
    loadPlayerPhoto();
}

RoomPlayerInf::~RoomPlayerInf() { dispose(); }

bool RoomPlayerInf::isMe() const { return playerId_ != 0 && playerId_ == GlobalVars::instance().selfInfo->playerId; }

std::shared_ptr<PlayerInfo> RoomPlayerInf::playerInfo() const {
    auto& g = GlobalVars::instance();
    if (isMe()) return g.selfInfo;
    auto it = g.otherPlayerInfo.find(std::to_string(playerId_));
    return it == g.otherPlayerInfo.end() ? nullptr : it->second;
}

Size RoomPlayerInf::getContentSize() const {
    if (!root_) return {BG_W, BG_H};
    return {BG_W * root_->getScaleX(), BG_H * root_->getScaleY()};
}

void RoomPlayerInf::setTouchable(bool on) {
    if (base_) base_->setEnabled(on);
}

void RoomPlayerInf::placeGift(bool rotated) {
    if (!giftBtn_) return;
    const bool right = rotated ? (changeTranPos_ >= 2 && changeTranPos_ <= 4) : (changeTranPos_ >= 1 && changeTranPos_ <= 4);
    // Right of the badge from its right edge, left of it centred 35 units out.
    giftBtn_->setAnchorPoint({right ? 0.f : 0.5f, 0.5f});
    giftBtn_->setPosition(right ? GIFT_RIGHT_X : GIFT_LEFT_X, kCy + (rotated ? 20.f : 10.f));
}

void RoomPlayerInf::updatePlayerInf(int64_t playerId) {
    playerId_ = playerId;
    auto info = playerInfo();
    if (!info || !root_) return;
    nameText_->setString(info->getShortName());
    if (info->vipType > 0 && (!vip_ || info->vipType != vipType_ || info->vipLevel != vipLevel_)) {
        if (vip_) vip_->removeFromParent(true);
        auto sign = VipSign::create(info->vipType, info->vipLevel);
        sign->setName("vipSign");
        if (auto s = sign->sprite()) s->setAnchorPoint({0, 1});
        sign->setPosition(kCx + VIP_X, kCy + VIP_Y);
        root_->addChild(sign, 8);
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
    if (uid_.empty() || loadPhotoStatus_ != 0 || !photo_) return;
    setImg("playerInit.png", photo_);
    loadPhotoStatus_ = 1;
    std::weak_ptr<bool> alive = alive_;
    getHeadImg(
        uid_,
        [this, alive](const std::optional<std::string>& path, const Value&) {
            if (!alive.lock() || !photo_) return;
            if (path) {
                setImg(*path, photo_);
                loadPhotoStatus_ = 2;
            } else {
                loadPhotoStatus_ = 0;
            }
        },
        photoUrl_.empty() ? std::nullopt : std::optional<std::string>(photoUrl_));
}

void RoomPlayerInf::removeGift() {
    if (gift_) gift_->removeFromParent(true);
    gift_ = nullptr;
}

void RoomPlayerInf::stopGiftTimer() {
    if (giftTimer_) scheduler().cancel(giftTimer_);
    giftTimer_ = 0;
}

void RoomPlayerInf::updatePlayerGifts() {
    auto info = playerInfo();
    if (!info || !giftBtn_) return;
    giftList_ = info->giftIds;
    if (giftList_.empty()) {
        stopGiftTimer();
        removeGift();
        auto placeholder = sprite(*giftBtn_, "default_icon_s.png", "gift", {20, 20}, 1);
        placeholder->setOpacity(96);
        gift_ = placeholder;
        currentGiftId_ = 0;
        currentGiftPos_ = 0;
        return;
    }
    auto it = std::find(giftList_.begin(), giftList_.end(), currentGiftId_);
    if (currentGiftId_ != 0 && it != giftList_.end()) {
        currentGiftPos_ = static_cast<size_t>(it - giftList_.begin()) + 1;
        return;
    }
    stopGiftTimer();
    currentGiftPos_ = 0;
    showNextGift();
}

void RoomPlayerInf::showNextGift() {
    if (giftList_.empty() || !giftBtn_) return;
    removeGift();
    currentGiftPos_ = currentGiftPos_ >= giftList_.size() ? 1 : currentGiftPos_ + 1;
    currentGiftId_ = giftList_[currentGiftPos_ - 1];
    const std::string key = "g" + std::to_string(currentGiftId_);
    // Animated gifts loop their frames in the slot; the others are a still icon.
    if (CheckItemById::isGAFSprite(currentGiftId_) && GAFConst::has(key)) {
        GAFParams p;
        p.parent = giftBtn_.get();
        p.name = GAFConst::nameOf(key);
        p.x = p.y = 20;
        p.scale = GIFT_ANIM_SCALE;
        p.isLoop = true;
        if (auto anim = GAFSprite::create(p)) {
            anim->getAnimation()->setName("gift");
            anim->getAnimation()->setLocalZOrder(1);
            anim->start();
            gift_ = anim->getAnimation();
        }
    }
    if (!gift_) gift_ = sprite(*giftBtn_, "gift/" + key + "s.png", "gift", {20, 20}, 1);
    if (!giftTimer_) {
        std::weak_ptr<bool> alive = alive_;
        giftTimer_ = scheduler().scheduleRepeat(CHANGE_GIFT_TIME, [this, alive] {
            if (alive.lock()) showNextGift();
        });
    }
}

std::string RoomPlayerInf::moneyText() const { return chipsText_ ? "$" + chipsText_->getString() : std::string(); }

void RoomPlayerInf::setMoney(int64_t amount) {
    chips_ = amount;
    if (!chipsText_) return;
    auto lay = [this](const std::string& t) {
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
    if (!nameText_) return;
    nameText_->setVisible(name);
    statusImg_->setVisible(!name);
}

void RoomPlayerInf::setStatus(int status) {
    const int prev = status_;
    status_ = status;
    if (!root_) return;
    if (status >= 0 && status <= 11) {
        statusImg_->setTexture("room/player/state" + std::to_string(status) + ".png");
        actionText_->setString(statusText(status));
        actionText_->setColor(statusColour(status));
        fitAction();
    }
    if (status == 1) {
        setFold();
    } else if (prev == 1) {
        clearFold();
    }
    showName(status == 8 || status == 9 || status == 10);
}

void RoomPlayerInf::showWinBg(int handType) {
    if (!root_) return;
    glow_->setVisible(true);
    if (handType < 0) {
        setStatus(11);
        return;
    }
    const int prev = status_;
    status_ = 11;
    if (handType <= 9) {
        statusImg_->setTexture("room/player/cardtype" + std::to_string(handType + 1) + ".png");
        const auto& names = CardConst::CARD_TYPE_NAME;
        actionText_->setString(static_cast<size_t>(handType) < names.size() ? names[static_cast<size_t>(handType)] : "");
        actionText_->setColor({255, 255, 255});
        fitAction();
    }
    if (prev == 1) clearFold();
    showName(false);
}

void RoomPlayerInf::removeWinBg() {
    if (glow_) glow_->setVisible(false);
}

void RoomPlayerInf::setFold() {
    if (photo_) photo_->setOpacity(128);
}

void RoomPlayerInf::clearFold() {
    if (photo_) photo_->setOpacity(255);
}

void RoomPlayerInf::displayClock(double secondsLeft, double turnLength) {
    removeClock();
    if (!clockArea_) return;
    std::weak_ptr<bool> alive = alive_;
    auto c = TimerProgress::create(secondsLeft, turnLength, [this, alive] {
        if (alive.lock()) removeClock();
    });
    // The turn alert (sound and vibration) is the table's: it knows the vibrate switch.
    c->setPosition(0, 0);
    clockArea_->addChild(c);
    clock_ = c;
}

void RoomPlayerInf::removeClock() {
    if (auto c = clock_.lock()) c->removeFromParent(true);
    clock_.reset();
}

void RoomPlayerInf::showBubble(const std::string& text) {
    if (!bubble_) return;
    if (bubbleTimer_) scheduler().cancel(bubbleTimer_);
    bubble_->setVisible(true);
    bubbleText_->setString(bubbleText(text));
    std::weak_ptr<bool> alive = alive_;
    bubbleTimer_ = scheduler().scheduleOnce(SHOW_BUBBLE_TIME, [this, alive] {
        if (!alive.lock()) return;
        bubbleTimer_ = 0;
        if (bubble_) bubble_->setVisible(false);
    });
}

void RoomPlayerInf::removeBubble() {
    if (bubbleTimer_) scheduler().cancel(bubbleTimer_);
    bubbleTimer_ = 0;
    if (bubble_) bubble_->setVisible(false);
}

void RoomPlayerInf::showSitDownEffect() {
    if (!root_) return;
    if (effect_) effect_->removeFromParent(true);
    effect_ = sprite(*root_, "room/player/sitdowneffect.png", "sitDownEffect", {kCx, kCy}, 20);
    effect_->setScale(1.2f);
    std::weak_ptr<Sprite> weak = effect_;
    effect_->runAction(seq(together(scaleTo(0.6, 1.6f), fadeOut(0.6)), callFunc([weak] {
                               if (auto e = weak.lock()) e->removeFromParent(true);
                           })));
}

void RoomPlayerInf::rotatePos(float x, float y, int slot) {
    px_ = x;
    py_ = y;
    changeTranPos_ = slot;
    if (root_) root_->setPosition(x, y);
    placeGift(true);
}

void RoomPlayerInf::dispose() {
    *alive_ = false;
    alive_ = std::make_shared<bool>(false);
    if (bubbleTimer_) scheduler().cancel(bubbleTimer_);
    bubbleTimer_ = 0;
    stopGiftTimer();
    removeClock();
    if (root_) {
        root_->stopAllActions();
        root_->removeFromParent(true);
    }
    root_.reset();
    base_.reset();
    giftBtn_.reset();
    glow_ = photo_ = overlay_ = bubble_ = chipsFrame_ = statusFrame_ = statusImg_ = effect_ = nullptr;
    clockArea_ = vip_ = gift_ = nullptr;
    bubbleText_ = chipsText_ = nameText_ = dollarText_ = actionText_ = nullptr;
    chipsLine_ = nullptr;
}
