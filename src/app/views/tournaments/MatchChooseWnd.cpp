/*
 * Builds the page where the player picks a tournament kind, places its widgets from the window
 * size, and shows the own name, chips and avatar. The kind buttons go through choose, which pulses
 * the button and hands the kind to dispose(kind); the close button goes there directly. That
 * method tells the lobby which page to open and removes this one after a short delay. The closing_
 * flag is shared by the press handlers and is never cleared, so the first choice is final.
 */
#include "app/views/tournaments/MatchChooseWnd.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/info/GlobalVars.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/MainScene.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "engine/core/Action.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Director.h"

using engine::Value;

WND_CATALOGUE(MatchChooseWnd, [](engine::Node* parent) { return MatchChooseWnd::create(parent); });

namespace {
constexpr const char* FONT = "Arial";
}

MatchChooseWnd::MatchChooseWnd(engine::Node* parent) : Wnd({}, WndParams{parent, 0, 1, true, LAYOUT, {}}) {
    setName("MatchChooseWnd");
}

std::shared_ptr<MatchChooseWnd> MatchChooseWnd::create(engine::Node* parent, Value params) {
    (void)params;
    return makeWnd<MatchChooseWnd>(parent);
}

void MatchChooseWnd::onOpen() {
    const engine::Size win = engine::director().getWinSize();
    auto bg = std::make_shared<engine::Sprite>("common/mainBg.jpg");
    bg->setName("choosebg");
    bg->setPosition({win.width / 2, win.height / 2});
    const engine::Size sz = bg->getContentSize();
    // Width and height get separate factors, so the picture fills the window without keeping its
    // proportions: 960x640 in a 1280x720 window is scaled by 1.33 and 1.125. A picture of zero
    // size is left unscaled, which avoids a division by zero.
    if (sz.width > 0 && sz.height > 0) bg->setScale(win.width / sz.width, win.height / sz.height);
    addChild(bg, -2);

    auto root = layout();
    root->setContentSize(win);
    const float top = win.height;
    need<engine::ImageView>("diandian")->setPosition({win.width / 2, win.height / 2 - 40});
    need<engine::ImageView>("topbar")->setPosition({win.width / 2, top - 55});

    sitngo_ = need<engine::Button>("sitandgobtn");
    spinngo_ = need<engine::Button>("spinandgobtn");
    weekend_ = need<engine::Button>("dewajudibtn");
    // Half of the height left below the top bar, whose centre at top - 55 implies a band of 110. A
    // window 720 high puts the three buttons at 305.
    const float midY = (win.height - 110) / 2;
    sitngo_->setPosition({win.width / 2 - 350, midY});
    spinngo_->setPosition({win.width / 2, midY});
    weekend_->setPosition({win.width / 2 + 350, midY});
    setKeyText("sitandgotxt", LangConst::TOURNAMENT_SITNGO);
    setKeyText("spinandgotxt", LangConst::TOURNAMENT_SPINNGO);
    setKeyText("dewajuditxt", LangConst::TOURNAMENT_WEEKENDTURNAMENT);
    for (const char* n : {"sitandgotxt", "spinandgotxt", "dewajuditxt"}) {
        auto t = need<engine::Text>(n);
        const float w = t->getContentSize().width;
        // Longer translations shrink to the 280 units a caption may take: one 350 wide is drawn at
        // 0.8.
        if (w > 280) t->setScale(280 / w);
    }
    close_ = need<engine::Button>("closebtn");
    close_->setPosition({win.width - 50, top - 50});
    auto chips = need<engine::ImageView>("chips");
    chips->setPosition({270, top - 78});
    topup_ = need<engine::Button>("topupbtn");
    topup_->setPosition({440, top - 78});

    // The record is read without a null check, so the own player must be known before the page
    // opens.
    const PlayerInfo& own = *GlobalVars::instance().selfInfo;
    auto name = std::make_shared<engine::Text>(own.playerName, FONT, 30);
    name->setName("namelabel");
    name->setAnchorPoint({0, 0.5f});
    name->setPosition({130, top - 32});
    root->addChild(name, 2);
    auto money = std::make_shared<engine::Text>(StringTools::partNum(own.money), FONT, 30);
    money->setName("chiplabel");
    money->setAnchorPoint({0, 0.5f});
    money->setPosition({50, chips->getContentSize().height / 2});
    const float mw = money->getContentSize().width;
    // The line limit set next is in the label's own unscaled units, hence the division by this
    // scale. An amount 380 wide is drawn at 0.5 and may then hold 380 units, which is 190 on the
    // plate.
    if (mw > 190) money->setScale(190 / mw);
    // Whatever is written later keeps to the plate: a longer amount ends with "...".
    money->getLabel()->setMaxLineWidth(190 / money->getScaleX());
    chips->addChild(money, 2);

    auto head = std::make_shared<engine::Node>();
    head->setName("head");
    head->setPosition({64, top - 55});
    head->setScale(0.75f);
    root->addChild(head, 2);
    auto clip = std::make_shared<engine::ClippingNode>(std::make_shared<engine::Sprite>("common/head1.png"));
    clip->setAlphaThreshold(0.5f);
    head->addChild(clip, 0);
    // This picture stays in place when the avatar request yields no path or an empty one.
    photo_ = std::make_shared<engine::Sprite>("playerInit.png");
    photo_->setName("headPhoto");
    photo_->setContentSize({90, 90});
    clip->addChild(photo_);
    auto frame = std::make_shared<engine::Sprite>("common/head2.png");
    // The frame image is a ring on a disc: it lies behind the photo.
    head->addChild(frame, -1);
    // The avatar may arrive after the page has gone. The callback holds the photo weakly, so a
    // late answer neither keeps the node alive nor touches a dead one.
    std::weak_ptr<engine::Node> weak = photo_;
    getHeadImg(own.userId, [weak](const std::optional<std::string>& path, const Value&) {
        if (auto node = weak.lock(); node && path && !path->empty()) setImg(*path, node);
    });

    onClick(sitngo_, [this] { choose(sitngo_, SITNGO); });
    onClick(spinngo_, [this] { choose(spinngo_, SPINNGO); });
    onClick(weekend_, [this] { choose(weekend_, WEEKENDMATCH); });
    onClick(topup_, &MatchChooseWnd::topUp);
    onClick(close_, [this] { dispose(DISPOSE); });
}

void MatchChooseWnd::choose(const engine::ButtonPtr& button, int kind) {
    if (closing_) return;
    button->runAction(engine::seq(engine::scaleTo(kPulseSeconds, 0.8f), engine::scaleTo(kPulseSeconds, 1.0f)));
    dispose(kind);
}

void MatchChooseWnd::topUp() {
    if (closing_) return;
    PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase());
}

void MatchChooseWnd::dispose(int kind) {
    if (closing_) return;
    // Set before anything else happens, so a second press during the slide can neither open
    // another page nor start a second timer.
    closing_ = true;
    if (kind != DISPOSE) {
        runAction(engine::moveBy(kOutSeconds, {-engine::director().getWinSize().width, 0}));
        if (auto lobby = MainScene::current()) {
            if (kind == SITNGO) lobby->openSitAndGoPage();
            else if (kind == SPINNGO) lobby->openSpinAndGoPage();
            else if (kind == WEEKENDMATCH) lobby->openWeekendMatchPage();
        }
    }
    // The base version is named explicitly because the page's own dispose would now return at the
    // closing_ test. The delay equals the slide's length, so the page is not removed before it has
    // moved out; a plain close waits equally long but does not slide.
    scheduleWndTimer(kOutSeconds, [this] { Wnd::dispose(); });
}
