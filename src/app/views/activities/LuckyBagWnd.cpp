/*
 * Three windows around one shared record, luckyBagInfo: an advert picture that leads to the bag
 * window, the bag window with its blind tiers, bags and ranking, and a page with the player's own
 * records. The bag and record windows draw at once from what the record holds and send their
 * requests through ActivityCommand; the receive methods, registered by window name, then draw
 * again. Tiers and bags count from 1 in this code and from 0 in the requests, so each call
 * subtracts 1. What a bag's button does is decided by bagState and kept in states_ until it is
 * tapped.
 */
#include "app/utils/Date.h"
#include "app/views/activities/LuckyBagWnd.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/const/ActivityConst.h"
#include "app/proxy/ActivityProxy.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/utils/Area.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/EventWndKit.h"
#include "common/TabButtonBar.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;

WND_CATALOGUE(LuckyBagAdWnd, [](engine::Node* parent) { return LuckyBagAdWnd::create(parent); });
WND_CATALOGUE(LuckyBagWnd, [](engine::Node* parent) { return LuckyBagWnd::create(parent); });
WND_CATALOGUE(LuckyBagRecordWnd, [](engine::Node* parent) { return LuckyBagRecordWnd::create(parent); });
ACTIVITY_WND_METHOD(LuckyBagWnd, "luckybagwnd", receiveData, [](LuckyBagWnd& w, const Value&) { w.receiveData(); });
ACTIVITY_WND_METHOD(LuckyBagWnd, "luckybagwnd", receiveRankList,
                    [](LuckyBagWnd& w, const Value&) { w.receiveRankList(); });
// A missing level or bag becomes 0, which receiveReward turns away as out of range.
ACTIVITY_WND_METHOD(LuckyBagWnd, "luckybagwnd", receiveReward, [](LuckyBagWnd& w, const Value& a) {
    w.receiveReward(static_cast<int>(engine::val::intOr(a, "level", 0)),
                    static_cast<int>(engine::val::intOr(a, "bag", 0)));
});
ACTIVITY_WND_METHOD(LuckyBagRecordWnd, "luckybagrecordwnd", receiveSelfRecord,
                    [](LuckyBagRecordWnd& w, const Value&) { w.receiveSelfRecord(); });

namespace {

LuckyBagInfo& record() { return ActivityInfoModel::instance().luckyBagInfo; }
std::string text(std::string_view key) { return Lang::instance().parse(key); }
bool idArea() { return currentArea() == "id"; }

constexpr float kRankNameWidth = 240;
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kRed{226, 80, 80};
constexpr engine::Color3B kDarkGreen{20, 90, 38};
constexpr engine::Color3B kPaleGreen{190, 240, 190};

// Reads a colour passed through window parameters as three numbers: {190, 240, 190} is the pale
// green. Anything but an array of three gives white, and a part that is not an integer counts as
// 255.
engine::Color3B colorOf(const Value& v) {
    if (v.is_array() && v.size() == 3)
        return {static_cast<uint8_t>(engine::val::integer(v[0]).value_or(255)),
                static_cast<uint8_t>(engine::val::integer(v[1]).value_or(255)),
                static_cast<uint8_t>(engine::val::integer(v[2]).value_or(255))};
    return kWhite;
}

}  // namespace

// ---------------------------------------------------------------- advert

LuckyBagAdWnd::LuckyBagAdWnd(Value params)
    : Wnd({}, WndParams{nullptr, 30, 1, true, {}, {}}), params_(std::move(params)) {
    setName("LuckyBagAdWnd");
}

std::shared_ptr<LuckyBagAdWnd> LuckyBagAdWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<LuckyBagAdWnd>(std::move(params));
    w->attachTo(parent, eventwnd::kWndZ);
    return w;
}

void LuckyBagAdWnd::onOpen() {
    addDim();
    const float s = eventwnd::scaleOf(params_);
    const engine::Vec2 c = screen::centre();
    picture_ = std::make_shared<engine::Sprite>(PICTURE);
    picture_->setName("luckyBagAdPicture");
    picture_->setAnchorPoint({0.5f, 0.5f});
    picture_->setPosition(c);
    picture_->setScale(s);
    addChild(picture_);
    const engine::Size ps = picture_->getContentSize();
    open_ = std::make_shared<engine::Button>(BUTTON);
    open_->setName("luckyBagAdOpen");
    open_->setScale(0.8f);
    // The resting scale has to match the 0.8 set above, or the button would change size after its
    // first press.
    open_->setPressAndReleaseScale(0.9f, 0.8f);
    open_->setTitleFontSize(24);
    open_->setTitleColor({210, 40, 40});
    const engine::Size bs = open_->getContentSize();
    open_->setAnchorPoint({1, 0});
    // The anchor is the button's lower right corner, set 15 in and 12 up from the picture's own
    // corner. A 600 by 400 picture at scale 1 centred on (480, 320) ends at (780, 120), so the
    // button's corner lands on (765, 132).
    open_->setPosition({c.x + ps.width * s / 2 - 15, c.y - ps.height * s / 2 + 12});
    (void)bs;
    addChild(open_, 2);
    open_->setTitleText(text(LangConst::GLOBAL_OPEN));
    onClick(open_, &LuckyBagAdWnd::openBag);

    auto listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    // Both callbacks hold the window weakly; a strong pointer kept in its own listener would stop
    // it from ever being freed.
    std::weak_ptr<Node> weak = weak_from_this();
    listener->onBegan = [weak](const engine::Touch& t) {
        auto self = std::static_pointer_cast<LuckyBagAdWnd>(weak.lock());
        if (!self) return false;
        const engine::Vec2 p = t.getLocation();
        const engine::Vec2 c = self->picture_->getPosition();
        const engine::Size sz = self->picture_->getContentSize();
        const float s = self->picture_->getScale();
        // The content size is unscaled, so it is multiplied by the scale: a picture 600 wide at
        // 0.5 reaches 150 to each side of its centre. A touch beyond that closes the advert.
        if (std::abs(p.x - c.x) > sz.width * s / 2 || std::abs(p.y - c.y) > sz.height * s / 2) self->dispose();
        // Claims the touch whether it was inside or outside; together with swallowing, this keeps
        // it from reaching what lies beneath.
        return true;
    };
    addTouchListener(listener);
    addBackKeyEvent(shared_from_this(), [weak] {
        if (auto s = std::static_pointer_cast<LuckyBagAdWnd>(weak.lock())) s->dispose();
    });
}

// One flag for the whole run of the program, starting as false and handed out by reference so that
// callers can both read and set it.
bool& LuckyBagAdWnd::shownThisRun() {
    static bool shown = false;
    return shown;
}

void LuckyBagAdWnd::openBag() {
    // Keeps the advert alive through its own button callback until dispose() has run.
    auto keep = shared_from_this();
    LuckyBagWnd::create(engine::director().getRunningScene().get());
    dispose();
}

// ---------------------------------------------------------------- bag window

LuckyBagWnd::LuckyBagWnd(Value params)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, LAYOUT, {}}),
      params_(std::move(params)),
      scale_(eventwnd::scaleOf(params_.contains("scale") ? params_ : Value{{"scale", getScaleH()}})) {
    setName("LuckyBagWnd");
}

std::shared_ptr<LuckyBagWnd> LuckyBagWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<LuckyBagWnd>(std::move(params));
    w->attachTo(parent, eventwnd::kWndZ);
    return w;
}

// The order matters. The widgets are fetched first, the tab bar has to exist before labelTabs, and
// all the bag buttons have to be in bags_ before receiveData writes to them. The window opens on
// the ranking, with the bags already drawn behind it.
void LuckyBagWnd::onOpen() {
    addDim();
    // scale_ is the caller's "scale" or, when none was given, getScaleH(); openRecord hands the
    // same value on to the record page.
    eventwnd::placeLayout(layout(), params_, scale_);
    onClick(need<engine::Button>("closeButton"), [this] { dispose(); });
    rule_ = need<engine::Button>("ruleButton");
    record_ = need<engine::Button>("recordButton");
    reset_ = need<engine::Button>("resetButton");
    rankBox_ = need<engine::CheckBox>("rankCheckBox");
    rankPanel_ = need<engine::Widget>("rankPanel");
    bagPanel_ = need<engine::Widget>("bagPanel");
    hint_ = need<engine::Widget>("hintPanel");
    rankList_ = need<engine::ListView>("rankList");
    hint_->setVisible(false);

    ruleColor_ = idArea() ? kPaleGreen : kWhite;
    setKeyText("lbTitle", LangConst::ACTIVITY_LUCKY_BAG);
    setKeyText("ruleButton", LangConst::GLOBAL_RULES);
    rule_->setTitleFontSize(18);
    rule_->setTitleColor(ruleColor_);
    setKeyText("recordButton", LangConst::ACTIVITY_LUCKY_BAG_RECORD);
    record_->setTitleFontSize(14);
    setKeyText("rankCheckLabel", LangConst::ACTIVITY_LUCKY_BAG);
    setKeyText("resetButton", LangConst::GLOBAL_RESET);
    reset_->setTitleFontSize(18);
    setKeyText("hintText", LangConst::ACTIVITY_LUCKY_BAG_RULE);
    setKeyText("rankHead", LangConst::ACTIVITY_LUCKY_BAG_RANK);
    setKeyText("selfRankTitle", LangConst::GLOBAL_RANK);
    setKeyText("selfChipTitle", LangConst::GLOBAL_TOTAL_CHIP);
    setKeyText("myLuckyBagCntTitle", LangConst::ACTIVITY_LUCKY_BAG_COUNT);
    onClick(rule_, &LuckyBagWnd::toggleRules);
    onClick(record_, &LuckyBagWnd::openRecord);
    onClick(reset_, &LuckyBagWnd::reset);
    std::weak_ptr<Node> weak = weak_from_this();
    rankBox_->addEventListener([weak](engine::CheckBox* box, engine::CheckBox::EventType) {
        if (auto s = std::static_pointer_cast<LuckyBagWnd>(weak.lock())) {
            // The rules text is put away whenever the player switches between ranking and bags.
            s->hint_->setVisible(false);
            s->setRankShown(box->isSelected());
        }
    });

    tabs_ = TabButtonBar::create(need<engine::Widget>("blindTabBar"), [weak] {
        if (auto s = std::static_pointer_cast<LuckyBagWnd>(weak.lock())) s->selectTier(s->tier());
    });
    labelTabs();
    for (int b = 1; b <= BAG_NUM; ++b) {
        auto btn = need<engine::Button>("bagButton_" + std::to_string(b));
        btn->setPressAndReleaseScale(1.1f, 1.0f);
        bags_[static_cast<size_t>(b - 1)] = btn;
        onClick(btn, [this, b] { tapBag(b); });
    }
    receiveData();
    // The box and the panels are set separately, here and in selectTier, and have to agree.
    rankBox_->setSelected(true);
    setRankShown(true);
    ActivityCommand::instance().luckyBagRankList(Value{{"start", 0}, {"count", 30}});
    // The first tier is asked for too, so it does not show a stale record.
    ActivityCommand::instance().luckyBagData(Value{{"type", 0}});
    setText("timeLabel", eventwnd::activityPeriod(std::string(ActivityConst::ACTIVITY_LUCKY_BAG)));
}

// Gives 1 while the tab bar does not exist yet and otherwise holds the index within 1 to TIER_NUM,
// since callers use tier() - 1 as an array index without checking it.
int LuckyBagWnd::tier() const { return tabs_ ? std::clamp(tabs_->getSelectedIndex(), 1, TIER_NUM) : 1; }

void LuckyBagWnd::labelTabs() {
    std::vector<TabLabelEntry> labels;
    for (int t = 1; t <= TIER_NUM; ++t) {
        const auto& band = ActivityConst::LUCKY_BAG_BLIND_LIST[static_cast<size_t>(t - 1)];
        TabLabel l;
        l.label = text(LangConst::GLOBAL_BIG_BLIND) + "\n" + StringTools::partNum(band.st) + " - " +
                  StringTools::partNum(band.ed);
        l.size = 16;
        // In the "id" area the labels are all dark green. Elsewhere the selected tab is white and
        // the others red, which is why selectTier has to label the tabs again.
        l.color = idArea() ? kDarkGreen : (t == tier() ? kWhite : kRed);
        labels.emplace_back(l);
    }
    tabs_->setLabels(labels);
}

// Choosing a tier leaves the ranking for the bags. The stored record is drawn first so the panel
// is right for the new tier at once, and the request then brings it up to date; tier 2 is asked
// for as type 1.
void LuckyBagWnd::selectTier(int t) {
    setRankShown(false);
    rankBox_->setSelected(false);
    receiveData();
    labelTabs();
    ActivityCommand::instance().luckyBagData(Value{{"type", t - 1}});
}

// Takes a bag through its stages. With a goal of 20, 12 plays give Progress; 20 plays with award 0
// give Claim; once awarded, feed 0 gives Share, except for a guest. A finished bag returns to
// Progress, where it shows a full count and cannot be pressed. A bag number outside the goal list
// makes at() throw.
LuckyBagWnd::BagState LuckyBagWnd::bagState(int64_t playTimes, int award, int feed, int bag, bool guest) {
    const int goal = ActivityConst::LUCKY_BAG_PER_GAME_LIST.at(static_cast<size_t>(bag - 1));
    if (playTimes < goal) return BagState::Progress;
    if (award == 0) return BagState::Claim;
    if (feed == 0 && !guest) return BagState::Share;
    return BagState::Progress;
}

std::string LuckyBagWnd::progressLabel(int64_t playTimes, int bag) {
    const int goal = ActivityConst::LUCKY_BAG_PER_GAME_LIST.at(static_cast<size_t>(bag - 1));
    // Plays beyond the goal are not shown: 35 plays against a goal of 20 read 20/20.
    return std::to_string(std::clamp<int64_t>(playTimes, 0, goal)) + "/" + std::to_string(goal);
}

// Title, enabled state and states_ change together here, so that a tap does what the button says.
// The bag number is not checked, so callers must pass 1 to BAG_NUM.
void LuckyBagWnd::setBag(int bag, BagState state) {
    auto& btn = bags_[static_cast<size_t>(bag - 1)];
    states_[static_cast<size_t>(bag - 1)] = state;
    const auto& band = record().bagList[static_cast<size_t>(tier() - 1)];
    switch (state) {
        case BagState::Claim: btn->setTitleText(text(LangConst::GLOBAL_RECEIVE)); break;
        case BagState::Share: btn->setTitleText(text(LangConst::GLOBAL_FEED)); break;
        case BagState::Progress: btn->setTitleText(progressLabel(band.playTimes, bag)); break;
    }
    btn->setEnabled(state != BagState::Progress);
}

void LuckyBagWnd::receiveData() {
    const auto& band = record().bagList[static_cast<size_t>(tier() - 1)];
    const bool guest = GlobalVars::instance().serverInfoModel.isAnonymous;
    for (int b = 1; b <= BAG_NUM; ++b)
        setBag(b, bagState(band.playTimes, band.award[static_cast<size_t>(b - 1)],
                           band.feed[static_cast<size_t>(b - 1)], b, guest));
    // Reset appears once the plays reach the last goal in the list, whether or not the bags have
    // been claimed.
    reset_->setVisible(band.playTimes >= ActivityConst::LUCKY_BAG_PER_GAME_LIST.back());
}

void LuckyBagWnd::tapBag(int bag) {
    if (bag < 1 || bag > BAG_NUM) return;
    const int t = tier();
    // Goes by the state last drawn, not by the record, so the tap matches the title the player
    // saw.
    const BagState st = states_[static_cast<size_t>(bag - 1)];
    if (st == BagState::Claim) {
        ActivityCommand::instance().luckyBagAward(Value{{"type", t - 1}, {"index", bag - 1}});
    } else if (st == BagState::Share) {
        FeedCallData d;
        // Tier and bag from 0, parted by a hash: tier 2, bag 3 is sent as "1#2".
        d.extra = std::to_string(t - 1) + "#" + std::to_string(bag - 1);
        FacebookFeedManager::instance().call(&FacebookFeedManager::instance().LUCKY_BAG, d);
        setBag(bag, BagState::Progress);
    }
    // Switched off after any tap, so a second press cannot send the claim again. receiveReward or
    // the next receiveData sets the button anew.
    bags_[static_cast<size_t>(bag - 1)]->setEnabled(false);
}

void LuckyBagWnd::receiveReward(int t, int bag) {
    // The buttons show only the selected tier, so a reply for a tier the player has since left
    // must not change them. That tier is drawn from the record when it is chosen again.
    if (t < 1 || t > TIER_NUM || bag < 1 || bag > BAG_NUM || t != tier()) return;
    setBag(bag, BagState::Share);
}

// Only sends the request; the bags keep their look until receiveData runs.
void LuckyBagWnd::reset() { ActivityCommand::instance().luckyBagReset(Value{{"type", tier() - 1}}); }

void LuckyBagWnd::toggleRules() { hint_->setVisible(!hint_->isVisible()); }

// Ranking and bags take turns, so exactly one of the two panels is visible after this. The
// player's own line is refreshed each time the ranking comes up.
void LuckyBagWnd::setRankShown(bool shown) {
    rankPanel_->setVisible(shown);
    bagPanel_->setVisible(!shown);
    if (shown) receiveSelfRank();
}

void LuckyBagWnd::receiveRankList() {
    // Cleared before the check on the rows, so a second reply replaces the list and a record
    // without an array leaves it empty.
    rankList_->removeAllItems();
    const Value& rows = record().rankList;
    if (rows.is_array()) {
        size_t n = 0;
        for (const auto& r : rows) {
            // The rank is the row's place in the reply, counted from 1. It is raised before the
            // row is loaded, so a row that fails to load leaves a gap and the later ranks stay
            // right. Odd places use the layout ending in 1, even places the one ending in 0.
            ++n;
            auto row = engine::LayoutLoader::instance().load("LuckyBagWnd/LuckyBagRankListItem_" +
                                                             std::string(n % 2 ? "1" : "0") + ".ExportJson");
            if (!row) continue;
            row->setName("rankRow");
            need<engine::Text>(*row, "rankTxt")->setString(std::to_string(n));
            eventwnd::setFittedText(*need<engine::Text>(*row, "nameTxt"), engine::val::textOr(r, "player_name"),
                                    kRankNameWidth);
            need<engine::Text>(*row, "chipTxt")->setString(StringTools::partNum(engine::val::intOr(r, "bag_chips", 0)));
            rankList_->pushBackCustomItem(row);
        }
    }
    receiveSelfRank();
}

void LuckyBagWnd::receiveSelfRank() {
    const auto& r = record();
    // A rank of 0 or less means no place in the ranking and shows as dashes.
    setText("selfRank", r.selfRank <= 0 ? "--" : std::to_string(r.selfRank));
    setText("selfChip", StringTools::partNum(r.selfChip));
    setText("myLuckyBagCnt", std::to_string(r.selfBag));
}

void LuckyBagWnd::openRecord() {
    hint_->setVisible(false);
    // The colour travels as an array of three numbers under the key "titelColor"; the record page
    // looks it up by that exact spelling and would fall back to white on any other.
    LuckyBagRecordWnd::create(getParent(),
                              Value{{"scale", scale_}, {"titelColor", {ruleColor_.r, ruleColor_.g, ruleColor_.b}}});
}

// ---------------------------------------------------------------- record window

LuckyBagRecordWnd::LuckyBagRecordWnd(Value params)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 10, 1, false, LAYOUT, {}}), params_(std::move(params)) {
    setName("LuckyBagRecordWnd");
}

std::shared_ptr<LuckyBagRecordWnd> LuckyBagRecordWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<LuckyBagRecordWnd>(std::move(params));
    w->attachTo(parent, eventwnd::kPageZ);
    return w;
}

void LuckyBagRecordWnd::onOpen() {
    addDim();
    const float s = eventwnd::scaleOf(params_.contains("scale") ? params_ : Value{{"scale", getScaleH()}});
    eventwnd::placeLayout(layout(), params_, s);
    list_ = need<engine::ListView>("recordList");
    onClick(need<engine::Button>("closeButton"), [this] { dispose(); });
    auto bg = need<engine::Widget>("bg");
    auto title = std::make_shared<engine::Text>(text(LangConst::ACTIVITY_LUCKY_BAG_RECORD), "Tahoma", 24);
    title->setName("recordTitle");
    title->setTextColor(colorOf(params_.value("titelColor", Value())));
    title->setAnchorPoint({0.5f, 1});
    const engine::Size bs = bg->getContentSize();
    // The anchor is the middle of the title's top edge, so the text hangs 20 below the top of the
    // background.
    title->setPosition({bs.width / 2, bs.height - 20});
    bg->addChild(title, 2);
    ActivityCommand::instance().luckyBagSelfRecord();
    // Shows the records already stored while the request is under way. list_ must be set by now,
    // because this clears it without a check.
    receiveSelfRecord();
}

std::string LuckyBagRecordWnd::timeText(int64_t epoch) { return areaDateTime(epoch); }

void LuckyBagRecordWnd::receiveSelfRecord() {
    // Emptied before the check below, so rows do not pile up over repeated replies and a record
    // without an array shows an empty list.
    list_->removeAllItems();
    const Value& rows = ActivityInfoModel::instance().luckyBagInfo.recordList;
    if (!rows.is_array()) return;
    for (const auto& r : rows) {
        auto row = engine::LayoutLoader::instance().load("LuckyBagWnd/LuckyBagRecordListItem.ExportJson");
        // A row whose layout fails to load is left out, and the rest still appear.
        if (!row) continue;
        row->setName("recordRow");
        need<engine::Text>(*row, "timeTxt")->setString(timeText(engine::val::intOr(r, "time", 0)));
        need<engine::Text>(*row, "chipTxt")->setString(StringTools::partNum(engine::val::intOr(r, "chips", 0)));
        list_->pushBackCustomItem(row);
    }
}
