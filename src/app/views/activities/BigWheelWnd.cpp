/*
 * Runs a prize wheel: it asks for the spins left, requests a spin, steps a highlight round the
 * ring and shows the prize enlarged. create() asks for the count, and receiveCaishen sets the
 * start button from it. startCaishen takes the request and then the spin guard;
 * receiveStartCaishen ends the request and starts the steps. The guard is freed in showReward,
 * spinFailed or dispose, and those three also hand the lobby any chips held back during the run.
 */
#include "app/views/activities/BigWheelWnd.h"

#include <ctime>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/proxy/ActivityProxy.h"
#include "app/command/ActivityCommand.h"
#include "app/scenes/MainScene.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/const/ActivityConst.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/table/TblManager.h"
#include "app/utils/StringTools.h"
#include "common/DownTip.h"
#include "engine/ui/ScrollView.h"

using engine::Value;

WND_CATALOGUE(BigWheelWnd, [](engine::Node* parent) { return BigWheelWnd::create(parent); });
ACTIVITY_WND_METHOD(BigWheelWnd, "bigwheelwnd", receiveCaishen,
                    [](BigWheelWnd& w, const Value& a) { w.receiveCaishen(a); });
ACTIVITY_WND_METHOD(BigWheelWnd, "bigwheelwnd", receiveStartCaishen,
                    [](BigWheelWnd& w, const Value& a) { w.receiveStartCaishen(a); });
REQUEST_LOST(BigWheelWnd, BigWheelWnd::WND_KEY, URLConst::API_METHOD_CAISHENSTART,
             [](BigWheelWnd& w) { w.spinFailed(); });

namespace {
WndParams bigParams() {
    WndParams p;
    p.layout = BigWheelWnd::LAYOUT;
    p.modal = true;
    return p;
}
bool isGuest() { return GlobalVars::instance().serverInfoModel.isAnonymous; }
int64_t cellNumber(const char* table, int row, const char* col) {
    auto c = TblManager::instance().cell(table, std::to_string(row), col);
    // A missing cell, or one that does not read as an integer, gives 0, which prizeOf takes as no
    // prize of that kind.
    return c ? engine::val::integer(Value(*c)).value_or(0) : 0;
}
std::string cellText(const char* table, int row, const char* col) {
    return TblManager::instance().cell(table, std::to_string(row), col).value_or("");
}
std::shared_ptr<engine::Text> makeText(const std::string& s, float size, engine::Size box,
                                       engine::Color3B colour = {255, 255, 255}) {
    auto t = std::make_shared<engine::Text>(s, "Tahoma", size);
    t->setTextColor(colour);
    if (box.width > 0) t->setTextAreaSize(box);
    return t;
}
}  // namespace

wheelkit::SpinGuard& BigWheelWnd::spinGuard() {
    // One guard serves every window of this class and outlives them, so create() clears whatever
    // state an earlier window left in it.
    static wheelkit::SpinGuard guard;
    return guard;
}

BigWheelWnd::BigWheelWnd() : Wnd(WND_KEY, bigParams()) { setName("BigWheelWnd"); }

std::shared_ptr<BigWheelWnd> BigWheelWnd::create(engine::Node* parent) {
    spinGuard().end();
    auto w = makeWnd<BigWheelWnd>();
    ActivityCommand::instance().caishen();
    if (parent && !w->getParent()) parent->addChild(w, wheelkit::kWndZ);
    return w;
}

// Chips go before tokens and tokens before items, so a row with several columns filled shows only
// the first of them. The item text is cut at its first '#': "12#3" gives prop/g12.png, and text
// without a '#' is used whole because substr then runs to its end.
BigWheelWnd::Prize BigWheelWnd::prizeOf(int row) {
    const int64_t chips = cellNumber("CaishenData", row, "_Chip");
    if (chips > 0) return {"topup/chip0.png", StringTools::partNum(chips)};
    const int64_t tokens = cellNumber("CaishenData", row, "_Token");
    if (tokens > 0) return {"topup/token.png", std::to_string(tokens)};
    const std::string item = cellText("CaishenData", row, "_Item");
    return {"prop/g" + item.substr(0, item.find('#')) + ".png", ""};
}

void BigWheelWnd::onOpen() {
    addDim();
    bg_ = need("bg");
    close_ = need<engine::Button>("closeButton");
    start_ = need<engine::Button>("startButton");
    share_ = need<engine::Button>("shareButton");
    flashPanel_ = need("flashPanel");
    flash_ = need("flash");
    again_ = need<engine::Button>("againButton");
    ok_ = need<engine::Button>("okButton");
    leftLabel_ = need<engine::Text>("leftTimesLabel");
    need<engine::Text>("timeLabel");
    need<engine::Text>("ruleTitleLabel");
    wheelkit::centreOnScreen(*bg_);

    onClick(close_, [this] { dispose(); });
    setKeyText("leftTimesLabel", LangConst::ACTIVITY_CAISHEN_LEFT_TIMES, {"0"});
    setKeyText("startButton", LangConst::ACTIVITY_WHEEL_SPIN);
    // The number of spins is not known yet; receiveCaishen enables the button once a count above 0
    // has come.
    start_->setEnabled(false);
    onClick(start_, [this] {
        setFlashInVisible();
        startCaishen();
    });
    setText("timeLabel", wheelkit::activityPeriod(ActivityConst::ACTIVITY_CAISHEN, "%m/%d/%y").value_or(""));
    initRulePanel();
    initReward();
    setKeyText("shareButton", LangConst::GLOBAL_FEED);
    share_->setEnabled(!isGuest());
    onClick(share_, &BigWheelWnd::share);
    flashPanel_->setVisible(false);
    setKeyText("againButton", LangConst::ACTIVITY_CAISHEN_TRY_AGAIN);
    setKeyText("okButton", LangConst::GLOBAL_CONFIRM);
    onClick(again_, [this] {
        setFlashInVisible();
        // The spin just shown may have been the last one; then the button only closes the prize
        // panel.
        if (leftTimes_ > 0) startCaishen();
    });
    onClick(ok_, [this] {
        setFlashInVisible();
        // startCaishen disabled the start button and showReward leaves it so; closing the prize
        // with this button is what frees it for the next spin.
        start_->setEnabled(leftTimes_ > 0);
    });
    playOpen(*bg_);
}

std::shared_ptr<engine::Node> BigWheelWnd::pictureOf(int row, float scale, bool overlay) const {
    const Prize prize = prizeOf(row);
    auto box = std::make_shared<engine::Node>();
    box->setName("prize");
    auto pic = std::make_shared<engine::ImageView>(prize.picture);
    pic->setName("picture");
    pic->setScale(scale);
    box->addChild(pic);
    if (!prize.amount.empty()) {
        auto amount = makeText(prize.amount, overlay ? 30 : 18, {},
                               overlay ? engine::Color3B{230, 40, 40} : engine::Color3B{255, 255, 255});
        amount->setName("amount");
        // The amount sits below the box's origin by half the scaled picture plus a gap. A picture
        // 100 high gives -50 on the ring at scale 0.8 and -124 in the overlay at scale 2.
        amount->setPosition(0, overlay ? -pic->getContentSize().height * scale / 2 - 24
                                       : -pic->getContentSize().height * scale / 2 - 10);
        box->addChild(amount);
    }
    return box;
}

void BigWheelWnd::initReward() {
    const int n = TblManager::instance().dataRowCount("CaishenData");
    items_.clear();
    for (int i = 1; i <= n; ++i) {
        // Node names and table rows both count from 1, so items_[i] shows row i + 1. highlight()
        // and the check of reward_id use the same numbering, so the order of this vector must stay
        // that of the table.
        auto item = need<engine::Widget>("reward_" + std::to_string(i));
        item->setTouchEnabled(false);
        auto pic = pictureOf(i, 0.8f, false);
        pic->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2 + 8);
        item->addChild(pic);
        items_.push_back(item);
    }
    clearItems();
}

void BigWheelWnd::initRulePanel() {
    setKeyText("ruleTitleLabel", LangConst::ACTIVITY_CAISHEN_RULE);
    auto list = need<engine::ListView>("ruleList");
    list->setBounceEnabled(false);
    auto& lang = Lang::instance();
    auto textBox = [&](std::string_view key, float h) {
        auto t = makeText(lang.parse(key), 16, {270, h});
        t->setTextVerticalAlignment(engine::TextVAlign::Top);
        list->pushBackCustomItem(t);
    };
    textBox(LangConst::ACTIVITY_CAISHEN_RULE_1, 80);
    const int m = TblManager::instance().dataRowCount("CaishenrechargeData");
    const float rowH = 24.2f;
    auto table = std::make_shared<engine::ImageView>("Activity/BigWheelWnd/bigwheelwnd_rule_frame.png");
    table->setName("rechargeTable");
    table->setScale9Enabled(true);
    table->setCapInsets(8, 8, 8, 8);
    // Room for the header and m rows, plus 4 units at the top and at the bottom: m = 5 gives 24.2
    // * 6 + 8 = 153.2.
    table->setContentSize({270, rowH * static_cast<float>(m + 1) + 8});
    auto cellAt = [&](const std::string& s, int col, int row) {
        auto t = makeText(s, 14, {86, rowH});
        t->setTextHorizontalAlignment(engine::TextHAlign::Center);
        t->setTextVerticalAlignment(engine::TextVAlign::Center);
        // Columns are centred at 45, 135 and 225, which splits the width of 270 in three. Row 0 is
        // the header and y falls as the row grows: with m = 5, row 0 lies at 153.2 - 4 - 12.1 =
        // 137.1.
        t->setPosition(45.f + 90.f * static_cast<float>(col),
                       table->getContentSize().height - 4 - rowH * (static_cast<float>(row) + 0.5f));
        table->addChild(t);
    };
    cellAt(lang.parse(LangConst::ACTIVITY_CAISHEN_RECHARGE_CHIPS), 0, 0);
    cellAt(lang.parse(LangConst::ACTIVITY_CAISHEN_RECHARGE_TOKEN), 1, 0);
    cellAt(lang.parse(LangConst::ACTIVITY_CAISHEN_RECHARGE_CHANCE), 2, 0);
    for (int r = 1; r <= m; ++r) {
        cellAt(StringTools::partNum(cellNumber("CaishenrechargeData", r, "_Chip")), 0, r);
        cellAt(cellText("CaishenrechargeData", r, "_Token"), 1, r);
        cellAt(cellText("CaishenrechargeData", r, "_Chance"), 2, r);
    }
    list->pushBackCustomItem(table);
    textBox(LangConst::ACTIVITY_CAISHEN_RULE_2, 140);
    textBox(LangConst::ACTIVITY_CAISHEN_RULE_3, 40);
    textBox(LangConst::ACTIVITY_CAISHEN_RULE_4, 100);
}

void BigWheelWnd::updateLeftTimes(int64_t t) {
    leftTimes_ = t < 0 ? 0 : t;
    setKeyText("leftTimesLabel", LangConst::ACTIVITY_CAISHEN_LEFT_TIMES, {std::to_string(leftTimes_)});
}

void BigWheelWnd::receiveCaishen(const Value& body) {
    updateLeftTimes(engine::val::intOr(body, "res_times", 0));
    // A count can arrive while the wheel runs, for instance after a share. The label follows it at
    // once, but the button stays disabled until the guard is free.
    start_->setEnabled(leftTimes_ > 0 && !spinGuard().busy());
}

void BigWheelWnd::highlight(int item) {
    // Items count from 1, so at most one frame is left visible and 0 hides them all, which is what
    // clearItems() relies on. An item without a "select" child is passed over.
    for (size_t i = 0; i < items_.size(); ++i)
        if (auto frame = items_[i]->getChildByName("select")) frame->setVisible(static_cast<int>(i) + 1 == item);
}

int BigWheelWnd::highlighted() const {
    for (size_t i = 0; i < items_.size(); ++i) {
        auto frame = items_[i]->getChildByName("select");
        if (frame && frame->isVisible()) return static_cast<int>(i) + 1;
    }
    return 0;
}

void BigWheelWnd::clearItems() { highlight(0); }

void BigWheelWnd::startCaishen() {
    // The guard is tested first, so a press during a run does not begin a request that would never
    // be sent. The guard is taken only after the request has been accepted.
    if (spinGuard().busy() || !beginRequest(URLConst::API_METHOD_CAISHENSTART)) return;
    spinGuard().begin();
    clearItems();
    start_->setEnabled(false);
    ActivityCommand::instance().caishenstart();
}

// Called for a lost request and also by receiveStartCaishen when the prize is not on the ring. No
// run follows in either case, so showReward will not come to free the guard and release the chips;
// both are done here.
void BigWheelWnd::spinFailed() {
    endRequest(URLConst::API_METHOD_CAISHENSTART);
    spinGuard().end();
    start_->setEnabled(leftTimes_ > 0);
    releaseChips();
    DOWNTIP::show(Lang::instance().parse(LangConst::ACTIVITY_SPIN_FAILED), 3, this);
}

void BigWheelWnd::receiveStartCaishen(const Value& body) {
    endRequest(URLConst::API_METHOD_CAISHENSTART);
    // Stored before the prize is checked, so that spinFailed() sets the start button from the new
    // count. A reply without res_times counts as 0 spins left.
    updateLeftTimes(engine::val::intOr(body, "res_times", 0));
    const int n = ringSize();
    const auto r = engine::val::integer(body, "reward_id");
    if (!r || *r < 1 || *r > n) {
        // A prize the ring does not hold: no run, and the wheel is free again.
        spinFailed();
        return;
    }
    // The run starts from the prize of the last spin, or from 1 in a new window, so this must be
    // read before rewardID_ is overwritten below. A value outside the ring falls back to 1.
    int p = static_cast<int>(engine::val::integer(Value(rewardID_)).value_or(1));
    if (p < 1 || p > n) p = 1;
    rewardID_ = std::to_string(*r);
    // Six rounds, corrected by the distance from p to the prize. With n = 12, p = 3 and a prize of
    // 5 that is 72 - 3 + 5 = 74 steps, and 74 steps on from 3 end on 5.
    const int steps = stepCount(n, p, static_cast<int>(*r));
    std::vector<double> delays;
    // t is the number of steps still to go, so the list begins fast and ends slow: 0.001 while t
    // is 16 or more, 0.07 at t = 15 and 0.35 at t = 1.
    for (int t = steps; t >= 1; --t) delays.push_back(stepDelay(t));
    // Held by shared pointer because the step callback runs after this method has returned and
    // carries the position from one step to the next.
    auto at = std::make_shared<int>(p);
    wheelkit::runSteps(
        *this, std::move(delays),
        [this, at, n](size_t) {
            *at = *at % n + 1;
            highlight(*at);
        },
        [this] { showReward(); });
}

void BigWheelWnd::releaseChips() {
    // Zero or less means that nothing is held, so each way out of a spin can call this freely. The
    // held value goes to setChips as it is, and without a lobby it is dropped.
    if (heldChips_ <= 0) return;
    if (auto lobby = MainScene::current()) lobby->setChips(heldChips_);
    heldChips_ = 0;
}

void BigWheelWnd::dispose() {
    auto keep = shared_from_this();
    // The window may close in the middle of a run; without this the shared guard would stay busy
    // and the held chips would not reach the lobby.
    spinGuard().end();
    releaseChips();
    Wnd::dispose();
}

void BigWheelWnd::showReward() {
    spinGuard().end();
    // The prize is on screen: the lobby's chips may rise now.
    releaseChips();
    flashPanel_->setVisible(true);
    // Sharing is off while the prize is shown; setFlashInVisible turns it on again, except for
    // guests.
    share_->setEnabled(false);
    // A prize picture still in the panel goes first, or the new one would be drawn over it.
    if (shown_) shown_->removeFromParent(true);
    const int row = static_cast<int>(engine::val::integer(Value(rewardID_)).value_or(1));
    shown_ = pictureOf(row, 2, true);
    shown_->setPosition(flash_->getContentSize().width / 2, flash_->getContentSize().height / 2 + 20);
    flash_->addChild(shown_);
}

void BigWheelWnd::setFlashInVisible() {
    if (!WndManager::instance().hasWnd(WND_KEY)) return;
    flashPanel_->setVisible(false);
    if (shown_) {
        shown_->removeFromParent(true);
        shown_.reset();
    }
    share_->setEnabled(!isGuest());
}

void BigWheelWnd::share() {
    share_->setEnabled(false);
    auto& feeds = FacebookFeedManager::instance();
    FeedCallData data;
    // Captures no window pointer and looks the window up by key instead, since it may be closed
    // before the share ends. While it is still open, the spin count is asked for again.
    data.callBack = [] {
        if (WndManager::instance().hasWnd(WND_KEY)) ActivityCommand::instance().caishen();
    };
    feeds.call(&feeds.CAISHEN, std::move(data));
}
