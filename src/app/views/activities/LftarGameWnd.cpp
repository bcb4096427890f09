/*
 * Shows the event's two prizes, each with its hand count against a target and a claim button, all
 * drawn from the one record kept in ActivityInfoModel. create() puts the window up and then asks
 * for the event's data, so onOpen draws whatever the record holds and handleData draws it again
 * when called by window name. A press goes through claim(), which locks both buttons. They open
 * again only through handleData, which claimFailed() calls itself when the request is lost.
 */
#include "app/views/activities/LftarGameWnd.h"

#include <ctime>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/proxy/ActivityProxy.h"
#include "app/command/ActivityCommand.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/const/ActivityConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/Animations.h"
#include "app/table/TblManager.h"
#include "app/views/activities/WheelKit.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"

using engine::Value;

WND_CATALOGUE(LftarGameWnd, [](engine::Node* parent) {
    return LftarGameWnd::create(parent, Value{{"scale", getScaleH()}});
});
ACTIVITY_WND_METHOD(LftarGameWnd, "LftarGameWnd", handleData, [](LftarGameWnd& w, const Value&) { w.handleData(); });
ACTIVITY_WND_METHOD(LftarGameWnd, "LftarGameWnd", receiveReward,
                    [](LftarGameWnd& w, const Value&) { w.receiveReward(); });
REQUEST_LOST(LftarGameWnd, LftarGameWnd::WND_KEY, URLConst::API_METHOD_LFTAR_GAME_REWARD,
             [](LftarGameWnd& w) { w.claimFailed(); });

namespace {
WndParams lftarParams() {
    WndParams p;
    p.layout = LftarGameWnd::LAYOUT;
    p.modal = true;
    return p;
}
}  // namespace

LftarGameInfo& LftarGameWnd::lftarGameInfo() { return ActivityInfoModel::instance().lftarGameInfo; }

LftarGameWnd::LftarGameWnd(Value params) : Wnd(WND_KEY, lftarParams()) {
    setName("LftarGameWnd");
    scale_ = static_cast<float>(engine::val::numOr(params, "scale", 1.0));
    // Zero would make the layout vanish and a negative scale would mirror it, so both fall back to
    // 1.
    if (scale_ <= 0) scale_ = 1;
}

std::shared_ptr<LftarGameWnd> LftarGameWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<LftarGameWnd>(std::move(params));
    if (parent && !w->getParent()) parent->addChild(w, wheelkit::kWndZ);
    ActivityCommand::instance().getLftarGameData();
    return w;
}

void LftarGameWnd::onOpen() {
    addDim();
    coverWindowsBelow();
    panel_ = need("bg");
    need<engine::Text>("titleLabel");
    need<engine::Text>("hintLabel");
    need<engine::Text>("timeLabel");
    if (auto root = layout()) {
        root->setScale(scale_);
        wheelkit::centreOnScreen(*panel_);
    }
    auto close = need<engine::Button>("closeButton");
    onClick(close, [this] { dispose(); });
    for (size_t i = 0; i < PRIZES.size(); ++i) {
        const Prize& prize = PRIZES[i];
        auto item = need("item_" + std::to_string(i + 1));
        const engine::Size s = item->getContentSize();
        GAFParams g;
        g.parent = item.get();
        g.name = prize.anim;
        g.x = s.width / 2;
        g.y = s.height / 2;
        g.scale = 1.5f;
        g.isLoop = true;
        if (auto anim = GAFSprite::create(g)) anim->start();
        auto name = item->findAs<engine::Text>("itemName");
        labels_[i] = item->findAs<engine::Text>("label");
        // handleData writes to labels_[i] without a null check, so a missing label is replaced by
        // a detached text that takes the string and is not shown.
        if (!name || !labels_[i]) {
            markBroken("missing text node under item_" + std::to_string(i + 1));
            labels_[i] = std::make_shared<engine::Text>();
        } else {
            name->setString(
                TblManager::instance().cell("ItemData", std::to_string(prize.itemId), "_Name").value_or(""));
        }
        claims_[i] = need<engine::Button>("claimButton_" + std::to_string(i + 1));
        setKeyText("claimButton_" + std::to_string(i + 1), LangConst::GLOBAL_RECEIVE);
        // Prize types count from 1 while the arrays count from 0: PRIZES[0], the 100-hand prize,
        // is type 1. The same number goes to the server, and claimButton() subtracts 1 again.
        const int type = static_cast<int>(i) + 1;
        onClick(claims_[i], [this, type] { claim(type); });
    }
    // Must follow the loop, since it uses the label and button of each prize.
    handleData();
    setKeyText("titleLabel", LangConst::ACTIVITY_LFTARGAME_TITLE);
    setKeyText("hintLabel", LangConst::ACTIVITY_LFTARGAME_HINT);
    setKeyText("timeLabel", LangConst::SHOP_REWARDS_TIME,
               {wheelkit::activityPeriod(ActivityConst::ACTIVITY_LFTAR_GAME, "%x").value_or("")});
    playOpen(*panel_);
}

// The count is shown uncapped. With 120 hands and nothing claimed, the first row reads 120/100
// with its button on and the second reads 120/200 with its button off. A claim still on its way
// keeps both off, so fresh data arriving in between cannot allow a second press.
void LftarGameWnd::handleData() {
    const auto& info = lftarGameInfo();
    for (size_t i = 0; i < PRIZES.size(); ++i) {
        const int target = PRIZES[i].target;
        labels_[i]->setString(Lang::instance().parse(LangConst::ACTIVITY_LFTARGAME_LABEL,
                                                     {std::to_string(info.playCount) + "/" + std::to_string(target)}));
        claims_[i]->setEnabled(info.playCount >= target && !info.isRewardClaimed[i] &&
                               !requestPending(URLConst::API_METHOD_LFTAR_GAME_REWARD));
    }
}

void LftarGameWnd::claim(int prize) {
    // When the request cannot begin, nothing is sent and the buttons stay as they are.
    if (!beginRequest(URLConst::API_METHOD_LFTAR_GAME_REWARD)) return;
    for (auto& c : claims_) c->setEnabled(false);
    ActivityCommand::instance().getLftarGameReward(Value{{"type", prize}});
}

void LftarGameWnd::claimFailed() {
    DOWNTIP::show(Lang::instance().parse(LangConst::ACTIVITY_REWARD_CLAIM_FAILED), 3,
                  engine::director().getRunningScene().get());
    // The buttons come back only for prizes that are reached and unclaimed in the record, and only
    // once the request no longer counts as pending.
    handleData();
}

// Only tells the player; the buttons are left to handleData.
void LftarGameWnd::receiveReward() {
    DOWNTIP::show(Lang::instance().parse(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS), 3,
                  engine::director().getRunningScene().get());
}
