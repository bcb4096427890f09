/*
 * Draws the savings event from the shared secretaryInfo record and sends the player's claim and
 * upgrade. onOpen builds the nodes, draws once from what the record already holds and then
 * requests fresh data; handleData and setUpgrade redraw from the record when called again. A claim
 * must pass beginRequest before it is sent, and requestFailed redraws both buttons after a loss.
 * The ticker runs on two timers: scrollStep moves four rows up and books the next step, and a
 * second timer puts them back one entry further on. Both timers must be cancelled before the rows
 * are released.
 */
#include "app/views/activities/SecretaryWnd.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/proxy/ActivityProxy.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/table/TblManager.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/EventWndKit.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "common/Progress.h"
#include "common/TabButtonBar.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;

WND_CATALOGUE(SecretaryWnd, [](engine::Node* parent) {
    return SecretaryWnd::create(parent, Value{{"scale", getScaleH()}});
});
ACTIVITY_WND_METHOD(SecretaryWnd, "SecretaryWnd", handleData, [](SecretaryWnd& w, const Value&) { w.handleData(); });
ACTIVITY_WND_METHOD(SecretaryWnd, "SecretaryWnd", setUpgrade, [](SecretaryWnd& w, const Value&) { w.setUpgrade(); });
// A lost claim and a lost upgrade share one handler, because requestFailed redraws both buttons
// whichever request was lost.
REQUEST_LOST(SecretaryWnd, SecretaryWnd::WND_KEY.data(), URLConst::API_METHOD_SECRETARY_REWARD,
             [](SecretaryWnd& w) { w.requestFailed(); });
REQUEST_LOST(SecretaryWnd, SecretaryWnd::WND_KEY.data(), URLConst::API_METHOD_SECRETARY_UPGRADE,
             [](SecretaryWnd& w) { w.requestFailed(); });
// The reply's value is reduced to its truthiness, which receiveReward takes as accepted or
// refused.
ACTIVITY_WND_METHOD(SecretaryWnd, "SecretaryWnd", receiveReward,
                    [](SecretaryWnd& w, const Value& a) { w.receiveReward(engine::val::truthy(a)); });

namespace {
constexpr float kTopNameWidth = 150;
// A reference into the shared model, not a copy, so a redraw or a ticker step reads whatever the
// record holds at that moment.
SecretaryInfo& info() { return ActivityInfoModel::instance().secretaryInfo; }
PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }
std::string text(std::string_view k, const StrArgs& a = {}) {
    return a.empty() ? Lang::instance().parse(k) : Lang::instance().parse(k, a);
}
// The fixed reward of a day, when the table has its row.
std::optional<int64_t> dayReward(int day) {
    // Rows are keyed by the day number as text, so day 3 looks up "3". A missing row gives
    // nullopt, which callers can tell from a row whose reward falls back to 0.
    auto row = TblManager::instance().getRow<SecretaryData>(std::to_string(day));
    if (!row) return std::nullopt;
    return row->_Reward1.intOr(0);
}
}  // namespace

// ---------------------------------------------------------------- ticker row

SecretaryWnd::ScrollItem::ScrollItem(Wnd& owner, engine::WidgetPtr node)
    : node_(std::move(node)),
      name_(owner.need<engine::Text>(*node_, "playerName")),
      chip_(owner.need<engine::Text>(*node_, "chipLabel")),
      win_(owner.need<engine::Text>(*node_, "win")),
      icon_(owner.need<engine::Node>(*node_, "chip")) {
    // node_ is declared before the other members and so is initialised first; the lookups in the
    // initialiser list depend on that order.
    win_->setString(Lang::instance().parse(LangConst::ACTIVITY_SECRETARY_SAVED));
    // The name and the amount keep to their own stretches of the row; a
    // longer one ends with "...".
    constexpr float kGap = 4;
    // With the name at x 10 and win_ at x 120 the name may take 120 - 4 - 10 = 106 units. The
    // lower bound of 0 keeps a crowded layout from giving a negative width.
    name_->getLabel()->setMaxLineWidth(std::max(0.0f, win_->getPositionX() - kGap - name_->getPositionX()));
    chip_->getLabel()->setMaxLineWidth(std::max(0.0f, node_->getContentSize().width - kGap - chip_->getPositionX()));
}

// The name is first cut to PLAYER_NAME_LENGTH; the width limit set in the constructor still
// applies to what is left.
void SecretaryWnd::ScrollItem::setContent(const std::string& playerName, int64_t playerChip) {
    name_->setString(StringTools::cutName(playerName, PLAYER_NAME_LENGTH));
    chip_->setString(StringTools::partNum(playerChip));
}

// Visits the four leaf nodes but not node_ itself: fades run on the leaves, while the scrolling
// move runs on node_.
void SecretaryWnd::ScrollItem::each(const std::function<void(engine::Node&)>& fn) const {
    for (engine::Node* n : {static_cast<engine::Node*>(name_.get()), static_cast<engine::Node*>(chip_.get()),
                            static_cast<engine::Node*>(win_.get()), icon_.get()})
        fn(*n);
}

void SecretaryWnd::ScrollItem::setOpacity(uint8_t alpha) {
    each([alpha](engine::Node& n) { n.setOpacity(alpha); });
}

void SecretaryWnd::ScrollItem::fadeIn(double d) {
    each([d](engine::Node& n) { n.runAction(engine::fadeIn(d)); });
}

void SecretaryWnd::ScrollItem::fadeOut(double d) {
    each([d](engine::Node& n) { n.runAction(engine::fadeOut(d)); });
}

// Both levels have to be stopped, as the move runs on node_ and the fades on its leaves. Stopping
// only one would let the other go on changing a row that has been reset.
void SecretaryWnd::ScrollItem::stop() const {
    node_->stopAllActions();
    each([](engine::Node& n) { n.stopAllActions(); });
}

std::string SecretaryWnd::ScrollItem::name() const { return name_->getString(); }
std::string SecretaryWnd::ScrollItem::chips() const { return chip_->getString(); }

// ---------------------------------------------------------------- window

SecretaryWnd::SecretaryWnd(Value params)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, LAYOUT, {}}),
      params_(std::move(params)),
      scale_(eventwnd::scaleOf(params_)) {
    setName("SecretaryWnd");
}

SecretaryWnd::~SecretaryWnd() = default;

// onOpen uses shared_from_this, which needs an owning shared_ptr, so a window has to be made here
// and not as a plain object.
std::shared_ptr<SecretaryWnd> SecretaryWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<SecretaryWnd>(std::move(params));
    w->attachTo(parent, eventwnd::kWndZ);
    return w;
}

// With total 2 and a claim open this gives 3. Once total is 3 and canGet is false it still gives
// 3, so the day stays the same across a claim recorded that way.
int SecretaryWnd::currentDay() { return static_cast<int>(info().total) + (info().canGet ? 1 : 0); }

// Day 1 gives 5, day 3 gives 35 and day 7 gives 95. Day 0, with nothing claimed and no claim open,
// comes to -10 and is raised to 0; day 8 comes to 110 and is held at 100.
float SecretaryWnd::progressFor(int day) {
    return std::clamp(PROGRESS_BASE_X + PROGRESS_DELTA * static_cast<float>(day - 1), 0.0f, 100.0f);
}

// The nodes have to exist before the draws at the end, since handleData uses the progress bar, the
// top-saver labels and the ticker rows without checking them for null.
void SecretaryWnd::onOpen() {
    const engine::Size win = engine::director().getWinSize();
    const engine::Vec2 o = engine::director().getVisibleOrigin();
    auto bg = std::make_shared<engine::ImageView>("SecretaryWnd/secretarywnd_bg.jpg");
    bg->setName("secretaryBg");
    bg->setAnchorPoint({0, 0});
    bg->setPosition(o);
    bg->setContentSize(win);
    addChild(bg, -2);
    auto corner = std::make_shared<engine::Sprite>("SecretaryWnd/secretarywnd_leftbottomside.png");
    corner->setName("secretaryCorner");
    corner->setAnchorPoint({0, 0});
    corner->setPosition(o);
    corner->setScale(scale_ * 0.5f);
    addChild(corner, -1);
    close_ =
        std::make_shared<engine::Button>("NewListWnd/rankwnd_closebtn_up.png", "NewListWnd/rankwnd_closebtn_down.png");
    close_->setName("closeButton");
    close_->setScale(scale_ * 0.7f);
    close_->setPosition({o.x + 40 * scale_, o.y + win.height - 40 * scale_});
    addChild(close_, 5);
    onClick(close_, [this] { dispose(); });

    eventwnd::placeLayout(layout(), params_, scale_);
    panel1_ = need<engine::Widget>("panel_1");
    panel2_ = need<engine::Widget>("panel_2");
    tickerBox_ = need<engine::Widget>("tickerBox");
    button1_ = need<engine::Button>("button_1");
    button2_ = need<engine::Button>("button_2");
    need<engine::Button>("shareButton")->setVisible(false);
    setKeyText("shareButton", LangConst::GLOBAL_FEED);

    // Upgrade: label, button, gold icon and count.
    setKeyText("upgradeLabel", LangConst::ACTIVITY_SECRETARY_UPGRADE_LABEL);
    upgradeLabel_ = need<engine::Text>("upgradeLabel");
    auto tokenLabel = need<engine::Text>("tokenLabel");
    tokenLabel_ = tokenLabel;
    tokenLabel->setString(std::to_string(UPGRADE_TOKEN));
    upgrade_ = std::make_shared<engine::Button>("SecretaryWnd/secretarywnd_rechargebtn_up.png",
                                                "SecretaryWnd/secretarywnd_rechargebtn_down.png");
    upgrade_->setName("upgradeButton");
    upgrade_->setTitleText(text(LangConst::ACTIVITY_SECRETARY_UPGRADE));
    upgrade_->setTitleFontSize(16);
    upgrade_->setPosition({tokenLabel->getPosition().x + 86, tokenLabel->getPosition().y});
    tokenLabel->getParent()->addChild(upgrade_, 3);
    // The count keeps left of the button; a longer one ends with "...".
    tokenLabel->getLabel()->setMaxLineWidth(std::max(
        0.0f, upgrade_->getPositionX() - upgrade_->getContentSize().width / 2 - 4 - tokenLabel->getPositionX()));
    token_ = std::make_shared<engine::Sprite>("topup/token.png");
    token_->setName("tokenIcon");
    // The icon about the height of the count, its right edge just left of it.
    const float iconH = token_->getContentSize().height;
    // Scales the icon to 26 units high: a picture 52 high gets 0.5. The fixed 0.6 avoids a
    // division by zero when the picture has no height.
    const float iconScale = iconH > 0 ? 26 / iconH : 0.6f;
    token_->setScale(iconScale);
    // The position is the icon's centre, so half its scaled width is taken off as well as the gap
    // of 4. An icon 26 wide after scaling is centred 17 left of the count.
    token_->setPosition({tokenLabel->getPosition().x - 4 - token_->getContentSize().width * iconScale / 2,
                         tokenLabel->getPosition().y});
    tokenLabel->getParent()->addChild(token_, 3);
    onClick(upgrade_, &SecretaryWnd::tapUpgrade);

    // Tab 1: the seven days and the progress bar.
    for (int d = 1; d <= DAY_NUM; ++d) {
        setKeyText("day" + std::to_string(d) + "_label", LangConst::ACTIVITY_SECRETARY_DAY, {d});
        const auto r = dayReward(d);
        // A day without a table row shows an empty reward, not a 0 that would read as a real
        // figure.
        setText("day" + std::to_string(d) + "_reward", r ? StringTools::partNum(*r) : "");
        // The reward keeps inside its day's card.
        auto reward = need<engine::Text>("day" + std::to_string(d) + "_reward");
        if (reward && reward->getParent())
            reward->getLabel()->setMaxLineWidth(std::max(0.0f, reward->getParent()->getContentSize().width - 8));
    }
    auto barAt = need<engine::Node>("progressBarBg");
    progress_ = Progress::create("SecretaryWnd/secretarywnd_progressbar_bg.png",
                                 "SecretaryWnd/secretarywnd_progressbar_cover.png");
    progress_->setName("progressBar");
    progress_->setAnchorPoint({0.5f, 0.5f});
    barAt->addChild(progress_);
    setKeyText("lastSaveTitle", LangConst::ACTIVITY_SECRETARY_LAST_TITLE);
    onClick(button1_, &SecretaryWnd::tapClaim);

    // Tab 2: rules, the top savers and the way to a table.
    setKeyText("ruleLabel", LangConst::ACTIVITY_SECRETARY_RULE, {"\n", "\n", "\n"});
    setKeyText("rankTitle2", LangConst::ACTIVITY_SECRETARY_TOP);
    setKeyText("todaySaveTitle", LangConst::ACTIVITY_SECRETARY_TODAY_TITLE);
    setKeyText("button_2", LangConst::ACTIVITY_SECRETARY_GOTO);
    for (int i = 1; i <= RANK_LEN; ++i) {
        topNames_[static_cast<size_t>(i - 1)] = need<engine::Text>("playerName_" + std::to_string(i));
        topChips_[static_cast<size_t>(i - 1)] = need<engine::Text>("playerChip_" + std::to_string(i));
        // The rank labels start hidden; handleData shows only those that have an entry in the
        // list.
        topNames_[static_cast<size_t>(i - 1)]->setVisible(false);
        topChips_[static_cast<size_t>(i - 1)]->setVisible(false);
    }
    onClick(button2_, &SecretaryWnd::tapGoto);

    // The ticker rows.
    const engine::Size tb = tickerBox_->getContentSize();
    for (int i = 0; i < SCROLL_NUM; ++i) {
        auto node = engine::LayoutLoader::instance().load("SecretaryWnd/SecretaryScrollItem.json");
        node->setName("scrollItem" + std::to_string(i + 1));
        // Three rows in the box; the fourth waits below it, transparent.
        slots_[static_cast<size_t>(i)] = {8, tb.height - 27 - SCROLL_DELTA_Y * static_cast<float>(i)};
        node->setPosition(slots_[static_cast<size_t>(i)]);
        tickerBox_->addChild(node);
        rows_[static_cast<size_t>(i)] = std::make_unique<ScrollItem>(*this, node);
    }

    // The tab bar at the top centre.
    auto bar = engine::LayoutLoader::instance().load("SecretaryWnd/SecretaryPageTabBar.json");
    bar->setName("secretaryTabs");
    bar->setAnchorPoint({0.5f, 1});
    bar->setScale(scale_);
    bar->setPosition({o.x + win.width / 2, o.y + win.height - 8});
    addChild(bar, 4);
    // The callbacks hold the window weakly: a strong pointer kept by the tab bar, which the window
    // itself owns, would keep the window alive for good.
    std::weak_ptr<Node> weak = weak_from_this();
    tabs_ = TabButtonBar::create(bar, [weak] {
        if (auto s = std::static_pointer_cast<SecretaryWnd>(weak.lock())) s->selectItem();
    });
    tabs_->setLabels({TabLabel{text(LangConst::ACTIVITY_SECRETARY_TAB0), 18},
                      TabLabel{text(LangConst::ACTIVITY_SECRETARY_TAB1), 18}});
    addBackKeyEvent(shared_from_this(), [weak] {
        if (auto s = std::static_pointer_cast<SecretaryWnd>(weak.lock())) s->dispose();
    });

    registerKey();
    // The window is first filled from the record in memory, so it is not blank while the data
    // requested last is on its way.
    selectItem();
    setUpgrade();
    handleData();
    ActivityCommand::instance().getSecretaryData();
}

void SecretaryWnd::selectTab(int tab) { tabs_->setSelectedIndex(tab); }

// Before tabs_ is assigned, and for an index other than PAGE_2, the first panel is shown. The
// bubble text is rewritten here too, so a tab change replaces the message receiveReward left in
// it.
void SecretaryWnd::selectItem() {
    const bool first = !tabs_ || tabs_->getSelectedIndex() != PAGE_2;
    panel1_->setVisible(first);
    panel2_->setVisible(!first);
    if (first) setKeyText("bubbleLabel", LangConst::ACTIVITY_SECRETARY_TODAY_SAVE, {self().playerName});
    else setKeyText("bubbleLabel", LangConst::ACTIVITY_SECRETARY_LAST_SAVE, {StringTools::partNum(info().todaySave)});
}

namespace {
// A saving with its sign: a negative one never reads as a gain.
std::string signedChips(int64_t v) { return v < 0 ? "-" + StringTools::partNum(-v) : "+" + StringTools::partNum(v); }
}  // namespace

// Reads 0 until onOpen has created the bar.
float SecretaryWnd::progress() const { return progress_ ? progress_->getProgress() : 0; }

// Redraws the progress, claim label, savings and top savers from the record. It can be repeated
// freely, since it sends nothing and starts the ticker at most once.
void SecretaryWnd::handleData() {
    const auto& s = info();
    progress_->setProgress(progressFor(currentDay()));
    setText("label_1", signedChips(s.lastSave));
    // This label is also state: tapClaim claims only while the button reads as GLOBAL_RECEIVE.
    setKeyText("button_1", s.canGet ? LangConst::GLOBAL_RECEIVE : LangConst::GLOBAL_NEXT);
    const Value& list = s.rankList;
    // A list that is not an array counts as empty, which hides all the rank labels and leaves the
    // ticker unstarted.
    const size_t n = list.is_array() ? list.size() : 0;
    for (int i = 1; i <= RANK_LEN; ++i) {
        auto& name = topNames_[static_cast<size_t>(i - 1)];
        auto& chip = topChips_[static_cast<size_t>(i - 1)];
        // With three entries, places 1 to 3 are shown and 4 and 5 hidden, so a shorter list leaves
        // no old names behind.
        const bool has = static_cast<size_t>(i) <= n;
        name->setVisible(has);
        chip->setVisible(has);
        if (has) {
            eventwnd::setFittedText(*name, engine::val::textOr(list[static_cast<size_t>(i - 1)], "player_name"),
                                    kTopNameWidth);
            chip->setString(StringTools::partNum(engine::val::intOr(list[static_cast<size_t>(i - 1)], "chips", 0)));
        }
    }
    setText("label_2", signedChips(s.todaySave));
    // The ticker waits for the first list with entries. Later redraws leave it running, as a
    // restart would throw the rows back to the first entry.
    if (!tickerStarted_ && n > 0) startTicker();
}

// The four upgrade nodes show only below level 1, so they vanish on the next call after the record
// holds the new level.
void SecretaryWnd::setUpgrade() {
    const bool show = info().level < 1;
    for (engine::Node* n : {static_cast<engine::Node*>(upgradeLabel_.get()), static_cast<engine::Node*>(upgrade_.get()),
                            static_cast<engine::Node*>(token_.get()), static_cast<engine::Node*>(tokenLabel_.get())})
        n->setVisible(show);
    // The pending check keeps the button off when a redraw falls between the request and its
    // answer.
    upgrade_->setEnabled(!requestPending(URLConst::API_METHOD_SECRETARY_UPGRADE));
}

void SecretaryWnd::tapClaim() {
    // The label is checked as well as canGet because the record may still say canGet after the
    // claim is sent. The label has changed by then, so a second tap opens tab 2 and does not claim
    // again.
    if (info().canGet && button1_->getTitleText() == text(LangConst::GLOBAL_RECEIVE)) {
        if (!beginRequest(URLConst::API_METHOD_SECRETARY_REWARD)) return;
        ActivityCommand::instance().getSecretaryReward();
        setKeyText("button_1", LangConst::GLOBAL_NEXT);
    } else {
        selectTab(PAGE_2);
    }
}

// The record decides the claim label again: if canGet still holds, handleData brings back the
// claim that tapClaim had replaced.
void SecretaryWnd::requestFailed() {
    DOWNTIP::show(text(LangConst::ACTIVITY_REWARD_CLAIM_FAILED));
    handleData();
    setUpgrade();
}

void SecretaryWnd::receiveReward(bool isOK) {
    // Refused: the redraw before this gave the button back; say so.
    if (!isOK) {
        DOWNTIP::show(text(LangConst::ACTIVITY_REWARD_CLAIM_FAILED));
        return;
    }
    // The message adds the day's fixed reward to the last saving: 500 saved and a reward of 300
    // read as 800. Without a table row the saving stands alone.
    int64_t reward = info().lastSave;
    if (const auto r = dayReward(currentDay())) reward += *r;
    setKeyText("bubbleLabel", LangConst::ACTIVITY_SECRETARY_SAVE_FETCHED,
               {self().playerName, StringTools::partNum(reward)});
    DOWNTIP::show(text(LangConst::ACTIVITY_SECRETARY_FETCH_SUCCESS, {StringTools::partNum(reward)}));
}

void SecretaryWnd::tapUpgrade() {
    // A player with 9 is sent to the purchase page and one with exactly 10 goes on to the
    // confirmation.
    if (self().yuanbao < UPGRADE_TOKEN) {
        PurchaseSDK::showPurchase(self().canUseThirdPartyPurchase(), true);
        return;
    }
    std::weak_ptr<Node> weak = weak_from_this();
    AlertParams p;
    p.text = text(LangConst::ACTIVITY_SECRETARY_UPGRADE_HINT);
    p.btntext1 = text(LangConst::GLOBAL_CANCEL);
    p.btntext2 = text(LangConst::LOBBY_UPGRADE);
    // The request is made only from the confirming button. The alert can outlast the window, hence
    // the weak pointer and the null checks.
    p.listener2 = [weak] {
        auto s = std::static_pointer_cast<SecretaryWnd>(weak.lock());
        if (s && !s->beginRequest(URLConst::API_METHOD_SECRETARY_UPGRADE)) return;
        ActivityCommand::instance().upgradeSecretary();
        if (s) s->upgrade_->setEnabled(false);
    };
    Alert::show(std::move(p));
}

void SecretaryWnd::tapGoto() {
    // Holds the window until this method returns, because dispose may drop the last other
    // reference to it.
    auto keep = shared_from_this();
    dispose();
    eventwnd::quickSeat();
}

// Puts four consecutive entries into the rows, starting at the 1-based scrollIndex_, and returns
// each row to its slot.
void SecretaryWnd::fillRows() {
    const Value& list = info().rankList;
    const int n = list.is_array() ? static_cast<int>(list.size()) : 0;
    for (int i = 1; i <= SCROLL_NUM; ++i) {
        auto& row = *rows_[static_cast<size_t>(i - 1)];
        int pos = scrollIndex_ + i - 1;
        // Wraps past the end of the list: with 5 entries and scrollIndex_ 4 the rows take 4, 5, 1
        // and 2. One subtraction is made, so with a single entry rows 3 and 4 fall outside and are
        // blanked.
        if (pos > n) pos -= n;
        // Stops come before the position and opacity are set; a move or fade still running would
        // otherwise change them again.
        row.stop();
        if (pos >= 1 && pos <= n)
            row.setContent(engine::val::textOr(list[static_cast<size_t>(pos - 1)], "player_name"),
                           engine::val::intOr(list[static_cast<size_t>(pos - 1)], "chips", 0));
        else row.setContent("", 0);
        row.node()->setPosition(slots_[static_cast<size_t>(i - 1)]);
        row.setOpacity(i == SCROLL_NUM ? 0 : 255);
    }
}

void SecretaryWnd::startTicker() {
    tickerStarted_ = true;
    scrollIndex_ = 1;
    fillRows();
    const Value& list = info().rankList;
    // Fewer than four entries stay still, since scrolling them would show the same saver twice
    // among the rows.
    if (!list.is_array() || list.size() < static_cast<size_t>(SCROLL_NUM)) return;
    scrollStep();
}

// Runs every 3 s: the rows glide up by 25 for 1 s, the top one fading out and the fourth fading
// in, and at 2 s they are reset. The reset fits between two steps, so each step starts from the
// slots.
void SecretaryWnd::scrollStep() {
    scrollTimer_ = scheduleWndTimer(SCROLL_ONCE_TIME, [this] { scrollStep(); });
    for (auto& r : rows_) r->node()->runAction(engine::moveBy(SCROLL_DURATION, {0, SCROLL_DELTA_Y}));
    rows_[SCROLL_NUM - 1]->fadeIn(SCROLL_DURATION);
    rows_[0]->fadeOut(SCROLL_DURATION);
    if (resetTimer_) engine::scheduler().cancel(resetTimer_);
    // By now row 2 has glided into the first slot. Moving the rows back and the index on by one
    // puts the same entry there, so the reset is not seen as a jump.
    resetTimer_ = scheduleWndTimer(SCROLL_WAIT_TIME, [this] {
        // The timer has fired, so its id is cleared to keep later code from cancelling a spent
        // one.
        resetTimer_ = 0;
        const Value& list = info().rankList;
        const int n = list.is_array() ? static_cast<int>(list.size()) : 0;
        // The list is read afresh, as it may have changed length; at or past its end the index
        // returns to 1.
        scrollIndex_ = scrollIndex_ >= n ? 1 : scrollIndex_ + 1;
        fillRows();
    });
}

// Timers go first, because their callbacks dereference the rows that are released below.
void SecretaryWnd::stopTicker() {
    if (scrollTimer_) engine::scheduler().cancel(scrollTimer_);
    if (resetTimer_) engine::scheduler().cancel(resetTimer_);
    scrollTimer_ = resetTimer_ = 0;
    for (auto& r : rows_) {
        // Rows are null before onOpen and after an earlier stop, so a repeated call passes over
        // them.
        if (!r) continue;
        r->node()->stopAllActions();
        r->node()->removeFromParent(true);
        r.reset();
    }
}

// The ticker is taken down before the base class disposes the window; the local pointer keeps the
// object alive throughout.
void SecretaryWnd::dispose() {
    auto keep = shared_from_this();
    stopTicker();
    Wnd::dispose();
}

// Cancels the timers for a cleanup that did not come through dispose. Both paths zero the ids, so
// running one after the other cancels nothing twice.
void SecretaryWnd::onCleanup() {
    if (scrollTimer_) engine::scheduler().cancel(scrollTimer_);
    if (resetTimer_) engine::scheduler().cancel(resetTimer_);
    scrollTimer_ = resetTimer_ = 0;
    Wnd::onCleanup();
}
