/*
 * Draws the sign-in window from the lobby's signInInfo and opens a popup for the weekly boxes.
 * onOpen binds the widgets with the sign button off, and receiveResult then turns has_done, total,
 * w1 to w4 and start_time into slots, bars, boxes and a one-second countdown. It is written to run
 * again on later state, so it first removes the old timer and marks. User actions go out through
 * ActivityCommand and none of them changes signInInfo here. Both windows take their reward
 * pictures from SigninData rows through rewardEntries and showEntries: rows 1 to 7 for the days,
 * 11 to 14 for the boxes.
 */
#include "app/views/activities/SigninWnd.h"

#include <cmath>
#include <string>

#include "app/app/WndCatalogue.h"
#include "app/app/WndManager.h"
#include "app/command/ActivityCommand.h"
#include "app/proxy/MainUIProxy.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/table/TblManager.h"
#include "app/table/rows/SigninData.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/ActivityViews.h"
#include "common/LoadingActionLayer.h"
#include "engine/core/Action.h"
#include "engine/ui/Widgets.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(SigninWnd, [](engine::Node* parent) { return SigninWnd::create(parent); });
// Opened from the catalogue, the popup has no week to go by and shows row 11, the one openBox uses
// for the first box.
WND_CATALOGUE(RewardDisplayWnd, [](engine::Node* parent) { return RewardDisplayWnd::create(parent, 11); });
REQUEST_LOST(SigninWnd, SigninWnd::WND_KEY, URLConst::API_METHOD_SIGN_REWARD_WEEK, [](SigninWnd& w) { w.boxFailed(); });

namespace {
const Value& state() { return LobbyInfoModel::instance().lobbyInfo.signInInfo; }
// Rounds towards minus infinity where plain division rounds towards zero: -5 over 86400 gives -1,
// not 0. The time left goes negative after the cycle's end, so day counts need this. b must not be
// 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

struct Entry {
    std::string picture;
    std::string text;
    float scale = 1;
};
// A SigninData row's rewards: chips, (gold,) items, experience, in this order.
std::vector<Entry> rewardEntries(int id, bool withGold) {
    // An unknown row gives an empty list, which showEntries turns into all slots hidden. Amounts
    // of 0 are left out, so later rewards move up and no slot stays blank between them.
    std::vector<Entry> out;
    auto row = TblManager::instance().getRow<SigninData>(std::to_string(id));
    if (!row) return out;
    if (row->_Chips.intOr(0) != 0) out.push_back({"Activity/chip.png", StringTools::partNum(row->_Chips.intOr(0))});
    if (withGold && row->_Gold.intOr(0) != 0) out.push_back({"topup/token.png", row->_Gold.str(), 4.0f / 3});
    if (!row->_Item.empty())
        for (const auto& item : StringTools::split(row->_Item.str(), "|")) {
            // An item is four characters of id, one separator, then the count text. Anything
            // shorter than the id is skipped.
            if (item.size() < 4) continue;
            // The trip through atoi drops leading zeros: "0012x30" gives item "12" with the text
            // "30", and "0012x" gives item "12" with no text.
            const std::string itemId = std::to_string(std::atoi(item.substr(0, 4).c_str()));
            out.push_back({activityviews::itemPicture(itemId), item.size() > 5 ? item.substr(5) : ""});
        }
    if (row->_Exp.intOr(0) != 0) out.push_back({"Activity/exp.png", row->_Exp.str()});
    return out;
}
// Writes the entries into the slots item<i>/desc<i> of `root`; the rest are hidden.
int showEntries(engine::Node& root, const std::vector<Entry>& entries, int slots) {
    // Counts the slots really filled, so an entry whose item widget is missing from the layout is
    // not included. Entries beyond `slots` are dropped without notice.
    int shown = 0;
    for (int i = 1; i <= slots; ++i) {
        auto item = root.findAs<engine::ImageView>("item" + std::to_string(i));
        auto desc = root.findAs<engine::Text>("desc" + std::to_string(i));
        const bool has = static_cast<size_t>(i) <= entries.size();
        if (item) item->setVisible(has);
        if (!has || !item) continue;
        const auto& e = entries[static_cast<size_t>(i - 1)];
        item->loadTexture(e.picture);
        // Only the picture grows; the count below keeps its size.
        if (auto pic = item->getRenderer()) {
            // Set for every entry, also at scale 1, so a slot that held a grown picture goes back
            // to normal size. At 4/3 a picture 90 wide is moved 15 to the left, half of the 30 it
            // gained.
            pic->setScale(e.scale);
            const auto size = item->getContentSize();
            // Grown about its centre: the picture's anchor is its lower left.
            pic->setPosition({-(e.scale - 1) * size.width / 2, -(e.scale - 1) * size.height / 2});
        }
        if (desc) desc->setString(e.text);
        ++shown;
    }
    return shown;
}
}  // namespace

// ---- the sign-in window

SigninWnd::SigninWnd(int) : Wnd(WND_KEY, activityviews::modalParams(LAYOUT)) { setName("SigninWnd"); }

// The index is handed to the constructor, which ignores it. A window that already has a parent is
// not attached a second time.
std::shared_ptr<SigninWnd> SigninWnd::create(engine::Node* parent, int index) {
    auto w = makeWnd<SigninWnd>(index);
    if (parent && !w->getParent()) parent->addChild(w, 50);
    return w;
}

void SigninWnd::slideIn(SigninWnd& w) { bottomToTopMove(0.2, w.shared_from_this()); }

void SigninWnd::onOpen() {
    addDim(150);
    close_ = need<engine::Button>("closebtn");
    signBtn_ = need<engine::Button>("sign_btn");
    need<engine::Text>("title");
    setKeyText("title", LangConst::ACTIVITY_SIGN);
    for (int i = 1; i <= 7; ++i) {
        const std::string n = std::to_string(i);
        need<engine::Text>("day" + n);
        setKeyText("day" + n, LangConst::SIGNIN_DAYNUM, {n});
        auto slotNode = need<engine::ImageView>("d" + n);
        slotNode->setTouchEnabled(true);
        slotNode->addClickEventListener([this, i](engine::Widget*) { dislayRewards(i); });
    }
    for (int n = 1; n <= 4; ++n) need<engine::ImageView>("w" + std::to_string(n));
    for (const char* t : {"desc_day", "desc_week", "timeleft", "timelabel"}) need<engine::Text>(t);
    setKeyText("desc_day", LangConst::SIGNIN_DESC_DAY);
    setKeyText("desc_week", LangConst::SIGNIN_DESC_WEEK);
    setText("timeleft", Lang::instance().parse(LangConst::ACTIVITY_LEFT_TIME) + ":");
    rewardFlag_ = need<engine::ImageView>("rewardflag");
    for (int i = 1; i <= 4; ++i) {
        need<engine::ImageView>("item" + std::to_string(i));
        need<engine::Text>("desc" + std::to_string(i));
    }
    setKeyText("sign_btn", LangConst::SIGNIN_SIGN);
    signBtn_->setTitleFontSize(30);
    // Stays off until receiveResult has read has_done; before that nobody knows whether today is
    // still open.
    signBtn_->setEnabled(false);
    onClick(signBtn_, &SigninWnd::sign);
    onClick(close_, [this] { dispose(); });
    addBackKeyEvent(shared_from_this(), [this] { dispose(); });
    auto bar1 = need<engine::Widget>("bar1");
    auto bar2 = need<engine::Widget>("bar2");
    weekBar_ = Progress::create("activityscene/dailysignin/bar1.png", "activityscene/dailysignin/bar2.png");
    weekBar_->setName("weekBar");
    weekBar_->setPosition({bar1->getContentSize().width / 2, bar1->getContentSize().height / 2});
    bar1->addChild(weekBar_, 1);
    cycleBar_ = Progress::create("activityscene/dailysignin/bar3.png", "activityscene/dailysignin/bar4.png");
    cycleBar_->setName("cycleBar");
    cycleBar_->setPosition({bar2->getContentSize().width / 2, bar2->getContentSize().height / 2});
    bar2->addChild(cycleBar_, 1);
    if (auto root = layout()) {
        activityviews::fitCentre(*root);
    }
    // Must come before receiveResult, which takes the loading layer away again at its end.
    LoadingActionLayer::show(LoadingActionLayer::kDefaultSeconds, this);
    const Value* done = val::field(state(), "has_done");
    if (!done) return;  // the lobby's list reply fills it
    receiveResult();
    // Today counts as signed in the stored state: that state is shown at once and a fresh list is
    // asked for behind it.
    if (val::truthy(*done)) ActivityCommand::instance().getSigninList();
}

void SigninWnd::stopCountdown() {
    // 0 means no timer, and countdownRunning relies on that, so the id is cleared together with
    // the timer.
    if (timer_) unschedule(timer_);
    timer_ = 0;
}

void SigninWnd::clearBoxMarks(int n) {
    for (auto& m : boxMarks_[n - 1]) m->removeFromParent();
    boxMarks_[n - 1].clear();
}

// Needs the layout and the widgets bound by onOpen. The order matters at both ends: the old timer
// goes first, and the new one starts only after dayMark_ and ended_ are set, because tick reads
// both.
void SigninWnd::receiveResult() {
    const Value& s = state();
    stopCountdown();
    const bool done = val::truthy(s, "has_done");
    const int64_t total = val::intOr(s, "total", 0);
    signBtn_->setEnabled(!done);
    // Week bar: slot 1 at 0, slot 7 at 100.
    int64_t r = total % 7;
    float week = 0;
    if (total != 0) {
        // A multiple of 7 is either the full week just signed or the start of the next. With total
        // 14 the bar is at 100 when today is done and at 0 when it is not. Otherwise total 10
        // gives r = 3 and 100 * 2 / 6 = 33.3.
        if (r == 0) r = done ? 7 : 1;
        week = 100.0f * static_cast<float>(r - 1) / 6;
    }
    weekBar_->setProgress(week);
    cycleBar_->setProgress(100.0f * static_cast<float>(total) / CYCLE_DAYS);
    if (cycleMark_) {
        cycleMark_->removeFromParent();
        cycleMark_.reset();
    }
    // No mark at either end of the bar. In between it follows the fill along 720 units: total 14
    // puts it at 360.
    if (total > 0 && total < CYCLE_DAYS)
        cycleMark_ = activityviews::mark(*cycleBar_, "activityscene/dailysignin/progresstop2.png",
                                         720.0f * static_cast<float>(total) / CYCLE_DAYS, 22, "cycleMark");
    // The slot of the current day. With total 9 it is 2 if today is signed, 3 if it is still open.
    // Remainder 0 stands for the seventh slot: total 13 and not done gives 14 % 7 = 0, so 7.
    int64_t today = done ? total % 7 : (total + 1) % 7;
    if (today == 0) today = 7;
    for (int i = 1; i <= 7; ++i) {
        auto slotNode = layout()->findAs<engine::ImageView>("d" + std::to_string(i));
        Slot st = Slot::ToCome;
        if (i < today || (i == today && done)) st = Slot::Signed;
        else if (i == today) st = Slot::Today;
        slots_[i - 1] = st;
        if (!slotNode) continue;
        slotNode->loadTexture(st == Slot::Signed  ? "activityscene/dailysignin/got.png"
                              : st == Slot::Today ? "activityscene/dailysignin/can_get.png"
                                                  : "activityscene/dailysignin/unget.png");
    }
    // Previews what comes next: today's slot while it is open, otherwise tomorrow's. After the
    // seventh day it stays on 7, as there is no eighth slot.
    dislayRewards(!done ? static_cast<int>(today) : today < 7 ? static_cast<int>(today) + 1 : 7);
    for (int n = 1; n <= 4; ++n) boxes_[n - 1] = Box::OutOfReach;
    // Box n is within reach from 7 * n signed days, so total 15 handles boxes 1 and 2 and leaves 3
    // and 4 OutOfReach.
    for (int n = 1; n <= 4 && total >= 7 * n; ++n) {
        auto boxNode = layout()->findAs<engine::ImageView>("w" + std::to_string(n));
        // Without this, each new state would stack another flash and flag on the same box.
        clearBoxMarks(n);
        if (!boxNode) continue;
        // A missing w field reads as 0 and so counts as not yet opened.
        if (val::intOr(s, "w" + std::to_string(n), 0) == 0) {
            boxes_[n - 1] = Box::Claimable;
            auto flash = std::make_shared<engine::ImageView>("activityscene/dailysignin/signflash.png");
            flash->setName("flash" + std::to_string(n));
            flash->setPosition({40, 40});
            flash->setTouchEnabled(true);
            flash->addClickEventListener([this, n](engine::Widget*) { openBox(n); });
            boxNode->addChild(flash, 4);
            boxMarks_[n - 1].push_back(flash);
            boxMarks_[n - 1].push_back(
                activityviews::mark(*boxNode, "activityscene/dailysignin/getflag.png", 40, 80, "flag"));
        } else {
            boxes_[n - 1] = Box::Opened;
            boxNode->loadTexture("activityscene/dailysignin/cannotget_box.png");
            boxMarks_[n - 1].push_back(activityviews::mark(*boxNode, "Activity/hasget.png", 40, 40, "opened"));
        }
    }
    LoadingActionLayer::removeCurrent();
    if (auto label = layout()->findByName("timelabel")) label->setVisible(total != 0);
    const int64_t left =
        secondsLeft(val::intOr(s, "start_time", 0), GlobalVars::instance().serverInfoModel.getServerTime());
    dayMark_ = floorDiv(left - 5, DAY);
    // Cleared only when time is left again. If the reply still describes the ended cycle, ended_
    // stays set; otherwise every reply would let the next tick send another request.
    if (left > 0) ended_ = false;
    timer_ = schedule([this](double) { tick(); }, 1.0);
}

std::string SigninWnd::countdownText(int64_t r) {
    // Past the end the count stays at zero rather than running negative.
    if (r <= 0) return "00:00:00";
    // One second is taken off the part below a day, and a part of exactly 0 stays 0. With r =
    // 90061 the days are 1 and the rest is 3661 - 1 = 3660 seconds.
    const int64_t rest = std::max<int64_t>(floorMod(r, DAY) - 1, 0);
    return std::to_string(floorDiv(r, DAY)) + " " + Lang::instance().parse(LangConst::GLOBAL_DAY) + " " +
           StringTools::secondToTimer(static_cast<double>(rest));
}

void SigninWnd::tick() {
    const Value& s = state();
    const int64_t start = val::intOr(s, "start_time", 0);
    const int64_t r = secondsLeft(start, GlobalVars::instance().serverInfoModel.getServerTime());
    // The cycle's end asks once for the new state, also when a tick was skipped.
    if (r <= 0 && !ended_) {
        ended_ = true;
        ++endRequests_;
        ActivityCommand::instance().getSigninList();
    }
    // A missing start_time reads as 0, which puts the end far in the past. The request above has
    // then gone out once, and the label is left alone as there is nothing to count.
    if (start == 0) return;
    // The number of whole days left has changed, for example from 2 to 1 when r goes from 172800
    // to 172799. The sign button opens for the new day without waiting for a reply.
    if (r > 0 && floorDiv(r, DAY) != dayMark_) {
        signBtn_->setEnabled(true);
        dayMark_ = floorDiv(r, DAY);
    }
    setText("timelabel", countdownText(r));
}

void SigninWnd::dislayRewards(int id) {
    // Rows 11 to 14 belong to the boxes, and only 1 to 7 have a day slot for the flag to move to.
    if (id < 1 || id > 7) return;
    preview_ = id;
    if (auto slotNode = layout() ? layout()->findByName("d" + std::to_string(id)) : nullptr) {
        // Quick taps would otherwise leave several moves pulling the flag at once. Only x changes;
        // the flag keeps its own height.
        rewardFlag_->stopAllActions();
        rewardFlag_->runAction(engine::moveTo(0.1, {slotNode->getPosition().x, rewardFlag_->getPosition().y}));
    }
    if (auto root = layout()) showEntries(*root, rewardEntries(id, false), 4);
}

void SigninWnd::sign() {
    // dispose may release the last owner of the window, so this reference keeps it alive until the
    // method returns.
    auto keep = shared_from_this();
    ActivityCommand::instance().signIn();
    signBtn_->setEnabled(false);
    dispose();
}

void SigninWnd::openBox(int week) {
    // One box claim at a time: the flashes wait for its reply.
    if (!beginRequest(URLConst::API_METHOD_SIGN_REWARD_WEEK)) return;
    ActivityCommand::instance().getWeeksReward(Value{{"week", week}});
    // Opened without waiting for the reply; boxFailed closes it again if the claim is lost. Week 1
    // to 4 becomes row 11 to 14.
    auto popup = RewardDisplayWnd::create(this, 10 + week);
    bottomToTopMove(0.2, popup);
}

void SigninWnd::boxFailed() {
    // The popup shows what the box holds as won: it goes with the failed claim.
    if (auto popup = WndManager::instance().get<RewardDisplayWnd>(RewardDisplayWnd::WND_KEY)) popup->dispose();
    MainUIProxy::instance().showTopLabel(Lang::instance().parse(LangConst::ACTIVITY_REWARD_CLAIM_FAILED));
}

void SigninWnd::dispose() {
    // The timer's callback holds a bare `this`, so it has to end before the window does.
    stopCountdown();
    Wnd::dispose();
}

// ---- the weekly box popup

RewardDisplayWnd::RewardDisplayWnd(int id) : Wnd(WND_KEY, activityviews::modalParams(LAYOUT)), id_(id) {
    setName("RewardDisplayWnd");
}

std::shared_ptr<RewardDisplayWnd> RewardDisplayWnd::create(engine::Node* parent, int id) {
    auto w = makeWnd<RewardDisplayWnd>(id);
    if (parent && !w->getParent()) parent->addChild(w, 80);
    return w;
}

void RewardDisplayWnd::onOpen() {
    addDim(120);
    need<engine::Text>("getrewards");
    setKeyText("getrewards", LangConst::SIGNIN_GETTHESEREWARDS);
    auto panel = need<engine::Widget>("Panel_1");
    auto close = need<engine::Button>("closebtn");
    auto confirm = need<engine::Button>("confirmbtn");
    setKeyText("confirmbtn", LangConst::GLOBAL_CONFIRM);
    confirm->setTitleFontSize(27);
    onClick(close, [this] { dispose(); });
    onClick(confirm, [this] { dispose(); });
    addBackKeyEvent(shared_from_this(), [this] { dispose(); });
    for (int i = 1; i <= 8; ++i) {
        need<engine::ImageView>("item" + std::to_string(i));
        need<engine::Text>("desc" + std::to_string(i));
    }
    if (auto root = layout()) activityviews::fitCentre(*root);
    initData(id_);
}

void RewardDisplayWnd::initData(int id) {
    auto root = layout();
    if (!root) return;
    // Unlike the day preview this one includes gold, and it has eight slots instead of four.
    const auto entries = rewardEntries(id, true);
    entries_ = showEntries(*root, entries, 8);
    // Rows of three, four or five entries get their own x places so that they spread over the
    // panel. Other counts keep the places of the layout.
    static const std::vector<float> three{136, 246, 356}, four{82, 189, 296, 403}, five{139, 230, 321, 412, 503};
    const std::vector<float>* xs = entries.size() == 3   ? &three
                                   : entries.size() == 4 ? &four
                                   : entries.size() == 5 ? &five
                                                         : nullptr;
    if (!xs) return;
    for (size_t i = 0; i < xs->size(); ++i)
        if (auto item = root->findByName("item" + std::to_string(i + 1)))
            item->setPosition({(*xs)[i], item->getPosition().y});
}
