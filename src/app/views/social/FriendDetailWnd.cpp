#include "app/views/social/FriendDetailWnd.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/views/common/CircleAvatar.h"
#include "app/views/table/Card.h"
#include "common/VipSign.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(FriendDetailWnd, [](engine::Node* parent) {
    return FriendDetailWnd::create(parent, {{"playerId", GlobalVars::instance().selfInfo->playerId}});
});

namespace {
constexpr float kCardScale = 0.5f;
constexpr float kCardStep = 25;
// Room for the level between "Lv:" and "ID:", and for the ID up to the card's edge (layout units).
constexpr float kLevelWidth = 78;
constexpr float kIdWidth = 270;
}  // namespace

FriendDetailWnd::FriendDetailWnd(engine::Node* parent, Value params, std::function<void()> closeCallBack)
    : Wnd(std::string(WND_KEY), WndParams{parent, 20, 1, false, LAYOUT, std::move(closeCallBack)}),
      params_(params.is_object() ? std::move(params) : Value::object()) {
    setName("FriendDetailWnd");
    playerId_ = val::intOr(params_, "playerId", 0);
    scale_ = static_cast<float>(val::numOr(params_, "scale", 1));
    if (!(scale_ > 0)) scale_ = 1;
}

FriendDetailWnd::~FriendDetailWnd() = default;

std::shared_ptr<FriendDetailWnd> FriendDetailWnd::create(engine::Node* parent, Value params,
                                                         std::function<void()> closeCallBack) {
    return makeWnd<FriendDetailWnd>(parent, std::move(params), std::move(closeCallBack));
}

void FriendDetailWnd::onOpen() {
    const auto win = engine::director().getWinSize();
    setContentSize(win);
    card_ = layout();
    if (card_) {
        card_->setScale(scale_);
        // Centred on the screen: shifted as the phone's panel is, it would cover the list's close button.
        card_->setPosition({static_cast<float>(val::numOr(params_, "x", win.width / 2)),
                            static_cast<float>(val::numOr(params_, "y", win.height / 2))});
    }
    trace_ = need<engine::Button>("tracebtn");
    trace_->setTitleText("");
    onClick(trace_, &FriendDetailWnd::trace);
    onClick(need<engine::Button>("closebtn"), [this] { dispose(); });
    setText("playerLevelTitle", "Lv:");
    setText("playerIDTitle", "ID:");
    // The level stops short of "ID:", the ID at the card's edge; longer ones end with "...".
    for (auto [name, width] : {std::pair{"playerLevel", kLevelWidth}, std::pair{"playerID", kIdWidth}})
        if (auto t = findAs<engine::Text>(name)) t->getLabel()->setMaxLineWidth(width);
    avatar_ = CircleAvatar::create(110);
    auto slot = need<engine::Node>("headslot");
    avatar_->setPosition(slot->getPosition());
    if (card_) card_->addChild(avatar_, 3);
    updateTraceButton();
    vipRec_.clear();
    handleData();
    if (playerId_ == GlobalVars::instance().selfInfo->playerId) MainUICommand::instance().loadPlayerInfo();
    else MainUICommand::instance().loadPlayerInfo({{"player_id", playerId_}});

    // A touch that begins outside the card closes it; one that moves drags it.
    auto touch = engine::TouchListener::create();
    touch->setSwallowTouches(true);
    std::weak_ptr<Node> weak = weak_from_this();
    touch->onBegan = [this, weak](const engine::Touch& t) {
        auto keep = weak.lock();
        if (!keep || !card_) return true;
        if (!card_->hitTest(t.getLocation())) {
            dispose();
            return true;
        }
        dragFrom_ = t.getLocation();
        return true;
    };
    touch->onMoved = [this, weak](const engine::Touch& t) {
        if (!weak.lock() || !card_) return;
        const engine::Vec2 now = t.getLocation();
        card_->setPosition({card_->getPositionX() + now.x - dragFrom_.x, card_->getPositionY() + now.y - dragFrom_.y});
        dragFrom_ = now;
    };
    addTouchListener(touch);
    if (card_) playOpen(*card_);
}

std::shared_ptr<PlayerInfo> FriendDetailWnd::getPlayer() const {
    auto& g = GlobalVars::instance();
    if (g.selfInfo && playerId_ == g.selfInfo->playerId) return g.selfInfo;
    auto it = g.otherPlayerInfo.find(val::idKey(playerId_));
    return it != g.otherPlayerInfo.end() ? it->second : nullptr;
}

void FriendDetailWnd::handleData() {
    auto p = getPlayer();
    if (!p) return;
    setText("chipLabel", StringTools::partNum(p->money));
    setText("playerLevel", std::to_string(p->level));
    setText("playerID", std::to_string(p->playerId));
    setKeyText("winRateLabel", LangConst::DETAIL_WIN_RATE);
    setText("playerWinRate", p->winRate());
    setKeyText("maxChipLabel", LangConst::DETAIL_MAX_CHIPS);
    setText("playerMaxChip", StringTools::partNum(p->highestMoney));
    setKeyText("maxPotLabel", LangConst::DETAIL_MAX_PORT);
    setText("playerMaxPot", StringTools::partNum(p->highestWinPool));
    setKeyText("bestCardLabel", LangConst::DETAIL_BEST_HAND);

    for (auto& c : hand_) c->dispose();
    hand_.clear();
    if (p->bestHand.size() == 5) {
        auto holder = need<engine::Node>("bestholder");
        float x = 0;
        for (int code : p->bestHand) {
            if (code < 0 || code > 51) continue;
            auto card = Card::create(holder.get(), CardInfo(code), kCardScale);
            card->setPos(x, 0, true, true);
            x += kCardStep;
            hand_.push_back(std::move(card));
        }
    }
    avatar_->load(p->userId);
    if (p->vipType > 0) {
        const std::string rec = std::to_string(p->vipType) + "_" + std::to_string(p->vipLevel);
        if (rec != vipRec_) {
            if (vip_) vip_->removeFromParent(true);
            vip_ = VipSign::create(p->vipType, p->vipLevel);
            vip_->setName("vipsign");
            vip_->setPosition({avatar_->getPositionX() + 40, avatar_->getPositionY() - 40});
            if (card_) card_->addChild(vip_, 4);
            vipRec_ = rec;
        }
    }
    updateTraceButton();
}

std::vector<int> FriendDetailWnd::shownHand() const {
    std::vector<int> out;
    for (const auto& c : hand_) out.push_back(c->cardInfo().value);
    return out;
}

void FriendDetailWnd::updateTraceButton() {
    auto p = getPlayer();
    if (!p || p->inRoomId <= 0) trace_->setEnabled(false);
}

void FriendDetailWnd::trace() {
    auto p = getPlayer();
    if (p && p->inRoomId > 0) MainUICommand::instance().enterRoom(p->inRoomId, false, 1);
    trace_->setEnabled(false);
}
