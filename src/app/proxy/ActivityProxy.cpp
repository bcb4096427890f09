/*
 * Turns server replies about activities, sign-in, bonuses and prize wheels into stored player
 * state and into what the player sees. init() puts a table of route names and static handlers on
 * the message bus, and the bus then drives the rest. A typical handler checks the shape of the
 * body, writes the values into a shared model, and only then tells the window, because the windows
 * redraw from that model. Windows are reached by type through WndManager, or by key and method
 * name through a table of bound functions, where a call to a closed window is simply dropped.
 * Claim handlers judge success from the reply itself and show a short text.
 */
#include "app/proxy/ActivityProxy.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/app/GameData.h"
#include "app/app/WndCatalogue.h"
#include "app/app/WndManager.h"
#include "app/app/Wnd.h"
#include "app/command/ActivityCommand.h"
#include "app/const/MsgIDConst.h"
#include "app/event/MsgDispatcher.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/ProxyUtil.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/sdk/LocalNotification.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/table/rows/SpreeData.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/ActivityScene.h"
#include "app/views/activities/ActivityCenterWnd.h"
#include "app/views/activities/LivenessWnd.h"
#include "app/views/tournaments/SelfRankLayer.h"
#include "app/views/activities/SevendayRewardWnd.h"
#include "app/views/activities/SigninWnd.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "engine/base/Log.h"

using engine::Value;
using proxyutil::num;
namespace val = engine::val;

// ---- window methods by key

namespace {
using MethodMap = std::map<std::pair<std::string, std::string>, ActivityWndMethods::Fn>;
// The table is local to the function, so it is built at its first use and is ready even for a bind
// that runs during static initialisation.
MethodMap& methods() {
    static MethodMap m;
    return m;
}
}  // namespace

// The bound functions are kept in the methods() table above and not in this object, which only
// gives access to them.
ActivityWndMethods& ActivityWndMethods::instance() {
    static ActivityWndMethods m;
    return m;
}

// Binding the same key and method again replaces the earlier function, so at most one function
// answers for a pair.
void ActivityWndMethods::bind(const std::string& key, const std::string& method, Fn fn) {
    methods()[{key, method}] = std::move(fn);
}

// Removing a pair that was never bound does nothing, so a window may unbind without checking
// first.
void ActivityWndMethods::unbind(const std::string& key, const std::string& method) { methods().erase({key, method}); }

// Tells only that a function is bound, not that the window is open; call() checks both.
bool ActivityWndMethods::has(const std::string& key, const std::string& method) const {
    return methods().count({key, method}) > 0;
}

// A pair that is not bound gives an empty Fn, so test the result before calling it.
ActivityWndMethods::Fn ActivityWndMethods::get(const std::string& key, const std::string& method) const {
    auto it = methods().find({key, method});
    return it == methods().end() ? Fn() : it->second;
}

// The window is looked up before the method. A closed window is an ordinary case and returns false
// silently, while an open window without the method points to a wrong name or a missing bind and
// is logged.
bool ActivityWndMethods::call(const std::string& key, const std::string& method, const Value& arg) const {
    auto wnd = WndManager::instance().getWnd(key);
    if (!wnd) return false;
    auto it = methods().find({key, method});
    if (it == methods().end()) {
        engine::debugLog(1, "activity: ", key, " has no ", method);
        return false;
    }
    it->second(*wnd, arg);
    return true;
}

// Opens a window by its class name through the catalogue. An unknown name is logged and gives
// null, so the caller has to test the result.
engine::NodePtr openActivityWnd(const std::string& className, engine::Node* parent) {
    const auto* entry = WndCatalogue::instance().find(className);
    if (!entry) {
        engine::debugLog(1, "activity: no window ", className, " to open");
        return nullptr;
    }
    return entry->open(parent);
}

// ---- helpers

namespace {
// The one owner of the proxy, shared by instance() and resetInstance().
std::unique_ptr<ActivityProxy>& slot() {
    static std::unique_ptr<ActivityProxy> p;
    return p;
}
// Dereferences selfInfo without a test, so the player record must be set before a handler that
// reads it runs.
PlayerInfo& own() { return *GlobalVars::instance().selfInfo; }
// Compares the text form of the value; one that has no text form counts as not one.
bool isOne(const Value& v) { return val::text(v).value_or("") == "1"; }
// The result says whether an open window with that method was found. The handlers below ignore it,
// since the model already holds the new values for a window opened later.
bool callWnd(const std::string& key, const std::string& method, const Value& arg = Value()) {
    return ActivityWndMethods::instance().call(key, method, arg);
}
void toast(const std::string& text) { DOWNTIP::show(text, 3); }
void toastKey(std::string_view key, const StrArgs& args = {}) { toast(Lang::instance().parse(key, args)); }
void topLabel(std::string_view key) { showTopTip(proxyutil::text(key)); }
void purchase() { PurchaseSDK::showPurchase(own().canUseThirdPartyPurchase()); }
// A body that says something: not absent, not an empty record, list or text.
bool saysSomething(const Value& v) {
    // Numbers and booleans count as saying something even when they are 0 or false; only null, {},
    // [] and an empty text do not.
    if (v.is_null()) return false;
    if (v.is_object() || v.is_array() || v.is_string())
        return !v.empty() && !(v.is_string() && v.get<std::string>().empty());
    return true;
}
// The exact JSON true.
bool isTrue(const Value* v) { return v && v->is_boolean() && v->get<bool>(); }
// An absent field is neither true nor false, so a handler that tests both can tell a clear refusal
// from a reply that says nothing.
bool isFalse(const Value* v) { return v && v->is_boolean() && !v->get<bool>(); }
// Compared as a number: -1 or "-1".
bool isMinusOne(const Value* v) {
    // An absent value, or one that cannot be read as a number, is not -1.
    if (!v) return false;
    auto n = val::num(*v);
    return n && *n == -1;
}
std::string textOf(const Value& d, std::string_view key) { return val::textOr(d, key); }
// Remainder that stays in 0..m-1 for a negative `a` too, since % in C++ keeps the sign of the left
// side. With m = 86400, a = -3600 gives -3600 first, then 82800.
int64_t dayMod(int64_t a, int64_t m) { return ((a % m) + m) % m; }

// Typed lookup of a window by its key. The result can be null, so each caller tests it before use.
template <typename W>
std::shared_ptr<W> wnd(std::string_view key) {
    return WndManager::instance().get<W>(std::string(key));
}
// Does nothing while the activity scene is not open.
void updateRewardTips() {
    if (auto panel = wnd<ActivityScene>(ActivityScene::WND_KEY)) panel->updateRewardTips();
}
}  // namespace

// Made at the first call and kept until resetInstance(); the call after that makes a fresh object.
ActivityProxy& ActivityProxy::instance() {
    if (!slot()) slot() = std::make_unique<ActivityProxy>();
    return *slot();
}

// Destroys the proxy, so a reference taken from instance() earlier must not be used after this.
void ActivityProxy::resetInstance() { slot().reset(); }

// True until the first activity list has been handled. The flag is static and handed out by
// reference, so it outlives resetInstance() and other code can set it again.
bool& ActivityProxy::firstActivityList() {
    static bool first = true;
    return first;
}

// The guard makes a second call harmless; without it the same handlers would be added to the bus
// again.
void ActivityProxy::init() {
    if (inited_) return;
    inited_ = true;
    using Handler = void (*)(const SocketEvent&);
    // Pairs an event name with a static handler, so no handler needs this object. The first name
    // is built from a message id, the last stands for a request that got no reply, and the others
    // are server routes. Both bust routes share one handler, which tells a claim from a status by
    // the amounts.
    const std::pair<std::string, Handler> table[] = {
        {msgEventName(ReceiveMsgIDConst::CAN_CLAIM_GUEST_REWARD), &canClaimGuestReward},
        {"daily/login-reward/status", &onDailyRewardStatus},
        {"daily/login-reward/get", &onGetDailyReward},
        {"activity/7day", &onGet7DayList},
        {"activity/7day/reward", &onGet7DayReward},
        {"activity/bust", &onReceiveBankruptcy},
        {"activity/bust-reward", &onReceiveBankruptcy},
        {"activity/signin/list", &onSigninList},
        {"activity/signin/do", &onSignResult},
        {"activity/signin/reward/week", &onSigninWeeksReward},
        {"activity/signin/reward/day", &onSigninDaysReward},
        {"liveness", &onLivenessData},
        {"liveness/reward", &onLivenessReward},
        {"liveness/replay", &onLivenessFace},
        {"liveness/actcenter", &onLivenessActivityWnd},
        {"activity/first-recharge", &onFirstRechargeStatus},
        {"activity/first-recharge/reward", &onFirstRechargeReward},
        {"activity/code", &receiveJihuoma},
        {"activity/list", &receiveTempActivityList},
        {"activity/lucky-bag/info", &onLuckyBagData},
        {"activity/lucky-bag/rank", &onLuckyBagRankList},
        {"activity/lucky-bag/get", &onLuckyBagAward},
        {"activity/lucky-bag/rooms", &onLuckyBagRoomList},
        {"activity/lucky-bag/record", &onLuckyBagSelfRecord},
        {"activity/lucky-bag/reset", &onLuckyBagReset},
        {"activity/recharge/turntable", &receiveCaishen},
        {"activity/recharge/turntable/play", &receiveCaishenStart},
        {"activity/tokenturntable", &onTokenWheelData},
        {"activity/tokenturntable/play", &onTokenWheelPlay},
        {"activity/turntable", &receiveTurntableTimes},
        {"activity/turntable/play", &receiveTurntableResult},
        {"activity/nov/turntable-times", &novTimes},
        {"activity/nov/play-turntable", &playNovTurnTable},
        {"activity/superTurnTable/play", &playSuperTurnTable},
        {"activity/red-black-card", &onRedBlackCard},
        {"activity/mobile/novicesignin/type", &choseNoviceSigninType},
        {"activity/leijirecharge", &onRechargeGiftData},
        {"activity/leijirecharge/get", &onRechargeGiftReward},
        {"activity/kzj", &onLftarGameData},
        {"activity/kzj/get", &onLftarGameReward},
        {"activity/secretary", &onSecretaryData},
        {"activity/secretary/get", &onSecretaryReward},
        {"activity/secretary/upgrade", &onSecretaryUpgrade},
        {"activity/treasurebowl", &onTreasureBowlData},
        {"activity/treasurebowl/get", &onTreasureBowlReward},
        {"activity/treasurebowl/rank", &onTreasureBowlRank},
        {"activity/gqj", &onNationalFestivalData},
        {"activity/gqj/get", &onNationalFestivalReward},
        {"activity/senior/reward", &getSeniorReward},
        {"activity/lotteryworld/play", &getLotteryWorldReward},
        {"activity/cardplay", &getCardPlayReward},
        {"activity/mobile/christmas", &getChristmasReward},
        {"activity/christmas/topup", &getChristmasTopupReward},
        {"activity/mobile/novicesignin/do", &doNovicesigninAction},
        {"activity/mobile/cardtype/reward", &onGetCardTypeReward},
        {"activity/mobile/50m/reward", &onGet50MReward},
        {"activity/mobile/scorelottery", &onGetScoreLotteryReward},
        {"activity/mobile/luckcardtype", &onGetLuckCardTypeReward},
        {"activity/mobile/question", &onGetQuestionReward},
        {"activity/nationalday/hand-reward", &oneNationalDayHandReward},
        {"activity/nationalday/play-rewardmobile", &oneNationalDayPlayReward},
        {"activity/nationalday/recharge-reward", &oneNationalDayRechargeReward},
        {"activity/anniversary2/moblielanding", &onAnniversary2LandingReward},
        {"activity/anniversary2/mobilerecharge", &onAnniversary2PlayReward},
        {"activity/anniversary2/mobileplayreward", &onAnniversary2RechargeReward},
        {"activity/rechargerebate/get", &onRechargeRebate},
        {std::string(SocketEvent::HTTP_REQUEST_LOST), &onRequestLost},
    };
    // The names are copied out of a local table, so the bus must be given everything it needs in
    // this loop.
    auto& bus = MsgDispatcher::instance();
    for (const auto& [name, fn] : table) bus.addEventListener(name, fn);
}

// ---- daily loops

void ActivityProxy::canClaimGuestReward(const SocketEvent& e) {
    // The play count of the reply becomes the key of a guest reward entry set to 0. The stored
    // play count changes only when the field reads as an integer.
    const Value* times = val::field(e.data, "play_times");
    if (!times) return;
    auto& p = own();
    p.rewardInfo.guestReward[val::text(*times).value_or("")] = 0;
    if (auto n = val::integer(*times)) p.playCount = *n;
}

void ActivityProxy::onDailyRewardStatus(const SocketEvent& e) {
    if (!e.hasData()) return;
    // A status that is missing or not an integer clears the stored one, so an old status does not
    // linger. The room is refreshed in both cases.
    if (auto status = val::integer(e.data, "status")) own().rewardInfo.claimDailyRewardStatus = *status;
    else own().rewardInfo.claimDailyRewardStatus.reset();
    if (auto room = RoomScene::current()) room->updateDailyReward();
}

void ActivityProxy::onGetDailyReward(const SocketEvent& e) {
    // Only a plain true is a claim; any other body is refused and says so.
    if (!e.hasData()) return;
    if (!isTrue(val::field(e.data, "result"))) return topLabel(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    // The success reply is a plain true without a status, so the claimed state is written here. It
    // has to be stored before the two refreshes below, which would otherwise show the old state.
    own().rewardInfo.claimDailyRewardStatus = 2;
    updateRewardTips();
    if (auto room = RoomScene::current()) room->updateDailyReward();
    topLabel(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS);
    auto& feeds = FacebookFeedManager::instance();
    feeds.call(&feeds.DAILY_AWARD_FEED);
}

namespace {
// A seven-day record: an object with its `done` flag or its `status` list.
bool isSevenDayRecord(const Value& d) {
    if (!d.is_object()) return false;
    const Value* s = val::field(d, "status");
    return val::field(d, "done") || (s && s->is_array());
}
}  // namespace

void ActivityProxy::onGet7DayList(const SocketEvent& e) {
    // A body that is not the record is dropped before anything is written, so an error reply
    // cannot wipe the stored days.
    if (!isSevenDayRecord(e.data)) {
        if (e.hasData()) engine::log("seven days: a reply that is not the record kept out");
        return;
    }
    // The received marks become plain booleans, in the same order: ["1","0","1"] is stored as
    // [true,false,true]. A record that has only its `done` flag gives an empty list.
    Value state = Value::array();
    if (const Value* s = val::field(e.data, "status"); s && s->is_array())
        for (const auto& v : *s) state.push_back(isOne(v));
    // Replaces the whole stored record. The start comes from the player's creation time and not
    // from the reply; a missing `today` is stored as null and a missing `done` as false.
    LobbyInfoModel::instance().lobbyInfo._newbieLoginInfo = {
        {"start", own().createTime},
        {"today", e.data.value("today", Value())},
        {"done", isOne(e.data.value("done", Value()))},
        {"state", state},
    };
    if (auto w = wnd<SevendayRewardWnd>(SevendayRewardWnd::WND_KEY)) w->handleData();
    updateRewardTips();
}

// The claim worked when the record it brings has today's reward taken; any
// other body is refused: the stored record stays unless the reply is one.
void ActivityProxy::onGet7DayReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    const bool record = isSevenDayRecord(e.data);
    // Any proper record is stored, even one that shows the claim did not work, because it is the
    // newest state the server gave.
    if (record) onGet7DayList(e);
    if (record && isOne(e.data.value("done", Value()))) return;
    topLabel(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    // Redraws the window after a refusal also when the body was no record, in which case
    // onGet7DayList was not run and nothing else would refresh it.
    if (auto w = wnd<SevendayRewardWnd>(SevendayRewardWnd::WND_KEY)) w->handleData();
}

void ActivityProxy::onReceiveBankruptcy(const SocketEvent& e) {
    if (e.data.is_object()) {
        auto& p = own();
        // A reply without the amount says nothing about a claim.
        const auto chips = val::integer(e.data, "chips");
        // A claim shows as the waiting amount dropping to zero, so this must compare before the
        // stored amount is overwritten below. Stored 5000 with chips 0 is a success; stored 0 with
        // chips 0 says nothing.
        if (p.bankruptcyAmount > 0 && chips && *chips == 0) topLabel(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS);
        p.isBankruptcy = num(e.data, "is_bust") > 0;
        // A reply without the amount keeps the stored one, so a later reply can still be
        // recognised as a claim.
        if (chips) p.bankruptcyAmount = *chips;
        if (openBankruptcyFlag()) MainUIProxy::instance().showBankruptcyHint();
    }
    // The flag asks for the hint once. It is cleared after any reply, even one with an unusable
    // body, so a later reply does not bring the hint up unasked.
    openBankruptcyFlag() = false;
}

namespace {
// Replaces the stored record as a whole; fields missing from the new body are not carried over
// from the old one.
void storeSignIn(const Value& body) { LobbyInfoModel::instance().lobbyInfo.signInInfo = body; }
// A sign-in record: an object with at least one of the fields the window reads.
bool isSigninRecord(const Value& d) {
    if (!d.is_object()) return false;
    for (const char* k : {"has_done", "total", "start_time"})
        if (val::field(d, k)) return true;
    return false;
}
void closeBoxPopup() {
    if (auto popup = wnd<RewardDisplayWnd>(RewardDisplayWnd::WND_KEY)) popup->dispose();
}
// Tells whether the window is open, which onSigninList uses to decide between redrawing it and
// opening a new one.
bool refreshSignin() {
    auto w = wnd<SigninWnd>(SigninWnd::WND_KEY);
    if (w) w->receiveResult();
    return w != nullptr;
}
}  // namespace

void ActivityProxy::onSigninList(const SocketEvent& e) {
    // An error body must not replace the stored record, since the window reads its days and boxes
    // from there.
    if (!isSigninRecord(e.data)) {
        if (e.hasData()) engine::log("sign-in: a list reply that is not the record kept out");
        return;
    }
    storeSignIn(e.data);
    using LN = LocalNotification;
    const auto entry = LN::getInfoById(LN::DAILY_SIGNIN);
    const int64_t now = LN::deviceNow();
    // The reminder is armed again only when none is set or the set one has already passed, so
    // repeated list replies do not keep moving it.
    if (entry && LN::checkOpenById(LN::DAILY_SIGNIN) && (!entry->isSet || entry->time < now)) {
        const int64_t start = num(e.data, "start_time");
        const int64_t serverNow = GlobalVars::instance().serverInfoModel.getServerTime();
        // Seconds until the next time the sign-in day turns over, counted from the time of day of
        // `start_time`. The 28 days are whole days and leave the remainder unchanged. Start 1000
        // and server time 4600 give -3600 before wrapping, so the result is 82800.
        const int64_t left = dayMod(start + 86400 * 28 - serverNow, 86400);
        // The wait was worked out in server time but is added to the device clock, so a device
        // clock that runs wrong does not shift the alarm. The stored time is compared with the
        // device clock again above.
        LN::setValuesByKeys(LN::DAILY_SIGNIN, now + left, true);
        LN::alarm(left, LN::DAILY_SIGNIN);
    }
    // An open window has just been redrawn, and opening another would put two on top of each
    // other.
    if (refreshSignin()) return;
    const Value* done = val::field(e.data, "has_done");
    // When today is already signed the window does not open by itself.
    if (done && val::truthy(*done)) return;
    if (auto lobby = MainScene::current()) {
        auto w = SigninWnd::create(lobby.get());
        // The lobby gets hold of the window before the slide starts, so it already knows the
        // window during the animation.
        lobby->signinWnd = w;
        SigninWnd::slideIn(*w);
    }
}

// Signed only when the record it brings has today done; a body that is not the
// record (an error) leaves the stored state and says the sign-in failed.
void ActivityProxy::onSignResult(const SocketEvent& e) {
    if (!e.hasData()) return;
    const bool record = isSigninRecord(e.data);
    if (record) {
        // Store first, then redraw, because the window reads the stored record. This also happens
        // for a record that does not have today done, which is reported as refused below.
        storeSignIn(e.data);
        refreshSignin();
    }
    if (record && val::truthy(e.data, "has_done")) return topLabel(LangConst::SIGNIN_SIGNSUC);
    engine::log("sign-in: refused: ", e.data.dump());
    topLabel(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
}

// The box was opened when the record it brings has that box taken.
void ActivityProxy::onSigninWeeksReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    const bool record = isSigninRecord(e.data);
    if (record) {
        storeSignIn(e.data);
        refreshSignin();
    }
    // The box is taken from what the command remembers asking for and not from the reply. Week 2
    // reads the field "w2"; a number outside 1..4 can match no box and counts as a refusal.
    const int64_t week = ActivityCommand::instance().weekAsked();
    const std::string field = "w" + std::to_string(week);
    if (record && week >= 1 && week <= 4 && val::intOr(e.data, field, 0) != 0)
        return topLabel(LangConst::SIGNIN_REWARDSUC);
    engine::log("sign-in: box claim refused: ", e.data.dump());
    // Only a refusal closes the reward popup here, so it does not go on showing a prize that was
    // not given.
    closeBoxPopup();
    topLabel(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
}

// Only stores and redraws: neither outcome of this claim shows a text here.
void ActivityProxy::onSigninDaysReward(const SocketEvent& e) {
    if (!isSigninRecord(e.data)) return;
    storeSignIn(e.data);
    refreshSignin();
}

namespace {
// Gives a pointer to the record inside `d`, or null when it is missing or not an object. It must
// not be kept longer than the event.
const Value* livenessRecord(const Value& d) {
    const Value* rec = d.is_object() ? val::field(d, "liveness") : nullptr;
    return rec && rec->is_object() ? rec : nullptr;
}
}  // namespace

void ActivityProxy::onLivenessData(const SocketEvent& e) {
    // A body without the liveness record is dropped: the stored one stays.
    const Value* rec = livenessRecord(e.data);
    if (!rec) {
        if (e.hasData()) engine::log("liveness: a reply without its record kept out");
        return;
    }
    // The lucky player's name lies beside the record in the body, not inside it, so it is read
    // from the outer object.
    auto& info = ActivityInfoModel::instance().livenessInfo;
    info.luckyPlayer = val::textOr(e.data, "lucky_player");
    info.setLiveness(*rec);
    // This reply also opens the window when none is there. Since onLivenessReward passes its
    // record through here, a claim answered after the window was closed opens it again.
    if (auto w = wnd<LivenessWnd>(LivenessWnd::WND_KEY)) w->handleData();
    else LivenessWnd::create(proxyutil::runningScene());
}

// A tier claim worked when the record it brings has that tier taken; any other
// body is refused, and the window redraws from what it holds.
void ActivityProxy::onLivenessReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    const Value* rec = livenessRecord(e.data);
    if (rec) onLivenessData(e);
    // The tier asked for picks the field to check: tier 3 reads "status3", and a value above 0
    // means taken. A tier of 0 or less means no claim is known, so the reply counts as refused.
    const int64_t tier = ActivityCommand::instance().livenessTierAsked();
    if (rec && tier > 0 && val::intOr(*rec, "status" + std::to_string(tier), 0) > 0) return;
    engine::log("liveness: tier claim refused: ", e.data.dump());
    toastKey(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    if (auto w = wnd<LivenessWnd>(LivenessWnd::WND_KEY)) w->handleData();
}

// The arrival of the reply is enough to mark the task as done; its body is not read.
void ActivityProxy::onLivenessFace(const SocketEvent&) {
    ActivityInfoModel::instance().livenessInfo.taskList[LivenessInfo::TASK_FACE] = 1;
}

// Like onLivenessFace, marks its task from the reply alone and leaves the window to pick it up at
// its next redraw.
void ActivityProxy::onLivenessActivityWnd(const SocketEvent&) {
    ActivityInfoModel::instance().livenessInfo.taskList[LivenessInfo::TASK_ACTIVITY_WND] = 1;
}

namespace {
void setFirstRecharge(const Value& d) {
    auto& r = own().rewardInfo;
    // Must be set before the next line, which reads it. A recharge of "1" with a reward of "0" can
    // be claimed; a reward of "1", or none at all, cannot.
    r.isFirstRecharge = isOne(d.value("is_recharge", Value()));
    r.canClaimFirstRecharge = val::text(d.value("is_reward", Value())).value_or("") == "0" && r.isFirstRecharge;
}
}  // namespace

void ActivityProxy::onFirstRechargeStatus(const SocketEvent& e) {
    if (e.data.is_object()) setFirstRecharge(e.data);
}

// Claimed when the state it brings has the reward taken (`is_reward` no longer
// "0"); any other body is refused and the stored flags stay unless it is the state.
void ActivityProxy::onFirstRechargeReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    // Both fields are required, because setFirstRecharge would read a missing one as no and so
    // clear a flag that was right.
    const bool state = e.data.is_object() && val::field(e.data, "is_recharge") && val::field(e.data, "is_reward");
    if (state) setFirstRecharge(e.data);
    // A reward state that has no text form falls back to "0", which means not taken, so an
    // unreadable answer is never shown as a success.
    const std::string reward = state ? val::text(e.data.value("is_reward", Value())).value_or("0") : "0";
    if (state && !reward.empty() && reward != "0") return topLabel(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS);
    engine::log("first recharge: claim refused: ", e.data.dump());
    topLabel(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    // Lets an open activity centre react to the refusal, in addition to the text.
    if (auto centre = wnd<ActivityCenterWnd>("ActivityCenterWnd")) centre->firstRechargeRefused();
}

void ActivityProxy::onRequestLost(const SocketEvent& e) {
    // A lost request brings no reply, so the handler of its route does not run and the failure has
    // to be told here. The sign-in, daily and first-recharge claims use the top label and the
    // treasure bowl a toast, the same as in their own handlers. Other routes pass without a text.
    const std::string route = val::textOr(e.data, "route");
    if (route == "activity/signin/do" || route == "daily/login-reward/get" ||
        route == "activity/first-recharge/reward") {
        topLabel(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    } else if (route == "activity/treasurebowl/get") {
        toastKey(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    }
}

void ActivityProxy::receiveJihuoma(const SocketEvent& e) {
    if (!e.hasData()) return;
    const Value* result = val::field(e.data, "result");
    const std::string r = result ? val::text(*result).value_or("") : "";
    // No result, or one that names nothing, is not a success.
    if (r.empty() || r == "0") return toastKey(LangConst::ACTIVITY_WRONG_CODE);
    if (r == "-1") return toastKey(LangConst::ACTIVITY_REPETI_CODE);
    // Any other result is taken as the id of a prize row, whose name is shown. An id without a row
    // is still a success, only without a name.
    if (auto row = proxyutil::row<SpreeData>(r))
        return toast(proxyutil::text(LangConst::ACTIVITY_GONGXI) + " : " + std::string(row->_Name));
    toastKey(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS);
}

// ---- activity list, lucky bag, wheels

namespace {
// Arms or cancels the end-of-event alarm of one temporary activity.
void eventAlarm(int alarmId, std::string_view key) {
    using LN = LocalNotification;
    // An alarm id without an entry has no place to keep its state, so nothing is armed or
    // cancelled.
    const auto entry = LN::getInfoById(alarmId);
    if (!entry) return;
    auto& g = GlobalVars::instance();
    const bool open = g.isActivityOpen(key);
    // `isSet` keeps a repeated activity list from arming the same alarm twice.
    if (open && LN::checkOpenById(alarmId) && !entry->isSet) {
        const auto* info = g.getTempActivityInfoByKey(key);
        const int64_t delta = LN::delta(own().playerId);
        // One day before the event ends, moved earlier by an offset worked out from the player id.
        // An end of 1000000 and an offset of 600 give 913000.
        const int64_t trigger = info->endTime - 86400 - delta;
        const int64_t now = LN::deviceNow();
        // A trigger already in the past is not armed and the entry stays unset, so a later list
        // with a new end time can still arm it.
        if (trigger >= now) {
            LN::setValuesByKeys(alarmId, trigger, true);
            LN::alarm(trigger - now, alarmId);
        }
    } else if (!open && entry->isSet) {
        // The event is closed, so the stored time is cleared along with the alarm. The entry is
        // then unset, and the alarm can be armed again when the event returns.
        LN::setValuesByKeys(alarmId, std::nullopt, false);
        LN::killAlarmById(alarmId);
    }
}
}  // namespace

void ActivityProxy::receiveTempActivityList(const SocketEvent& e) {
    if (!e.data.is_array()) return;
    auto& g = GlobalVars::instance();
    for (const auto& row : e.data) {
        // One bad row is dropped alone; the others and the steps below go on.
        auto id = row.is_object() ? val::text(row.value("activity_id", Value())) : std::nullopt;
        if (!id) {
            engine::log("activity list: a row that is not an activity dropped: ", row.dump());
            continue;
        }
        // Times and status are read row by row and stored under the activity id, which is kept as
        // text, as in the lookups of "1", "2" and "10" below.
        TempActivityInfo info(*id);
        info.startTime = num(row, "start_time");
        info.endTime = num(row, "end_time");
        info.status = static_cast<int>(num(row, "status"));
        g.setActivityOpenStatus(*id, std::move(info));
    }
    auto lobby = MainScene::current();
    // Asks about states the loop has just stored, so the loop has to come first. The room list is
    // requested even when the lobby is not showing; only the advert window needs the lobby.
    if (g.isActivityOpen("2")) {
        ActivityCommand::instance().getLuckyBagRoomList();
        if (lobby) lobby->openLuckyBagAdWnd();
    }
    eventAlarm(LocalNotification::CAISHEN_EVENT, "1");
    eventAlarm(LocalNotification::TOKEN_WHEEL_EVENT, "10");
    // The activity centre opens by itself only for the first list, so later lists do not push it
    // in front of the player.
    if (lobby && firstActivityList()) lobby->showActivityCenterWnd();
    if (lobby) lobby->updateActivityPageView();
    GameData::instance().save();
    // Cleared even when the lobby was not there to show the centre, so only the very first list
    // can open it.
    firstActivityList() = false;
}

namespace {
// The lucky-bag level of a reply: `type` 0..4; anything else is dropped with a line.
LuckyBagBand* luckyBand(const Value& d, int64_t* level = nullptr) {
    auto type = val::integer(d, "type");
    auto& bags = ActivityInfoModel::instance().luckyBagInfo.bagList;
    // The size of the bag list sets the limit, so the index below cannot run past its end. A
    // missing type is refused too.
    if (!type || *type < 0 || *type >= static_cast<int64_t>(bags.size())) {
        engine::debugLog(1, "lucky bag: level out of range dropped");
        return nullptr;
    }
    // The server counts levels from 0 and the windows from 1: type 0 uses bagList[0] and is passed
    // on as level 1.
    if (level) *level = *type + 1;
    return &bags[static_cast<size_t>(*type)];
}
}  // namespace

void ActivityProxy::onLuckyBagData(const SocketEvent& e) {
    int64_t level = 0;
    LuckyBagBand* band = luckyBand(e.data, &level);
    if (!band) return;
    band->playTimes = num(e.data, "play_times");
    band->setAward(num(e.data, "status"));
    band->setFeed(num(e.data, "feed_status"));
    // The window gets only the level that changed and reads its values from the band filled above.
    callWnd("luckybagwnd", "receiveData", Value{{"level", level}});
}

void ActivityProxy::onLuckyBagRankList(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    auto& info = ActivityInfoModel::instance().luckyBagInfo;
    const Value self = e.data.value("self_info", Value::object());
    info.selfBag = num(self, "num");
    info.selfRank = num(self, "rank");
    info.selfChip = num(self, "chips");
    const Value* rank = val::field(e.data, "rank");
    // A missing or malformed ranking becomes an empty list, so the window does not show an older
    // one as current.
    info.rankList = rank && rank->is_array() ? *rank : Value::array();
    callWnd("luckybagwnd", "receiveRankList");
}

void ActivityProxy::onLuckyBagAward(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    const int64_t chips = num(e.data, "chips");
    const std::string label =
        Lang::instance().parse(LangConst::ACTIVITY_LUCKY_BAG_GET_SUCCESS, {StringTools::partNum(chips)});
    // The prize is shown before the range check, so the player sees the chips even when the bag
    // cannot be matched to a place in the window.
    SelfRankLayer::create(proxyutil::runningScene(), Value{{"textLabel", label}, {"chip", chips}}, {});
    const auto type = val::integer(e.data, "type");
    const auto index = val::integer(e.data, "index");
    // Type 0..4 and index 0..5 become level 1..5 and bag 1..6: type 2 with index 5 is passed on as
    // level 3, bag 6.
    if (!type || !index || *type < 0 || *type > 4 || *index < 0 || *index > 5) {
        engine::debugLog(1, "lucky bag: claim of a bag out of range not passed on");
        return;
    }
    callWnd("luckybagwnd", "receiveReward", Value{{"level", *type + 1}, {"bag", *index + 1}});
}

void ActivityProxy::onLuckyBagRoomList(const SocketEvent& e) {
    if (!e.data.is_array()) return;
    auto& dic = LobbyInfoModel::instance().lobbyInfo.luckyBagRoomDic;
    // The reply is the full list, so rooms that have left it must go first.
    dic.clear();
    for (const auto& id : e.data) dic[val::idKey(id)] = true;
}

void ActivityProxy::onLuckyBagSelfRecord(const SocketEvent& e) {
    if (!e.data.is_array()) return;
    ActivityInfoModel::instance().luckyBagInfo.recordList = e.data;
    callWnd("luckybagrecordwnd", "receiveSelfRecord");
}

void ActivityProxy::onLuckyBagReset(const SocketEvent& e) {
    int64_t level = 0;
    LuckyBagBand* band = luckyBand(e.data, &level);
    if (!band) return;
    // The reset values are written here and not read from the reply, which only has to name the
    // level. The window is then redrawn through the same call as in onLuckyBagData.
    band->playTimes = 0;
    band->award.fill(0);
    band->feed.fill(0);
    callWnd("luckybagwnd", "receiveData", Value{{"level", level}});
}

// The body goes to the window unchanged and is not kept in a model, so a reply that finds the
// window closed is lost.
void ActivityProxy::receiveCaishen(const SocketEvent& e) {
    if (e.hasData()) callWnd("bigwheelwnd", "receiveCaishen", e.data);
}

void ActivityProxy::receiveCaishenStart(const SocketEvent& e) {
    if (e.hasData()) callWnd("bigwheelwnd", "receiveStartCaishen", e.data);
}

void ActivityProxy::onTokenWheelData(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    ActivityInfoModel::instance().tokenWheelInfo.freeTimeLeft = num(e.data, "free_time_left");
    callWnd("TokenWheelWnd", "updateFreeTimeLeft");
}

void ActivityProxy::onTokenWheelPlay(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    auto& info = ActivityInfoModel::instance().tokenWheelInfo;
    // Remembers whether the reply had the count at all. Without it the stored count stays and the
    // window is not told to redraw it.
    const bool hasLeft = val::integer(e.data, "free_time_left").has_value();
    if (hasLeft) info.freeTimeLeft = num(e.data, "free_time_left");
    const int64_t pos = num(e.data, "id");
    // Positions run from 1 to 50. The check comes before the position and type are stored, so a
    // refused reply changes at most the number of free spins.
    if (pos < 1 || pos > 50) {
        // The wheel says so and is free again; the model keeps the last good position.
        engine::debugLog(1, "token wheel: position out of range refused");
        callWnd("TokenWheelWnd", "spinFailed");
        return;
    }
    info.rewardPos = pos;
    info.rewardType = num(e.data, "type");
    // The free spins are redrawn before the wheel starts, so the count is already right while it
    // turns.
    if (hasLeft) callWnd("TokenWheelWnd", "updateFreeTimeLeft");
    // The level the server played decides the prize shown.
    Value arg = Value::object();
    // The type is added only when the reply has one, so the window can tell a missing type from a
    // real value.
    if (const Value* t = val::field(e.data, "type")) arg["type"] = *t;
    callWnd("TokenWheelWnd", "receiveAndPlay", arg);
}

void ActivityProxy::receiveTurntableTimes(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    LobbyInfoModel::instance().lobbyInfo.wheelInInfo = Value{{"res_times", num(e.data, "res_times")}};
    // Called without an argument here and with an `id` after a spin; the argument is the only
    // thing that tells the two apart.
    callWnd("WheelWnd", "handleData");
}

void ActivityProxy::receiveTurntableResult(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    LobbyInfoModel::instance().lobbyInfo.wheelInInfo = Value{{"res_times", num(e.data, "res_times")}};
    // The window checks the sector: one it does not have stops the spin with the failure text.
    callWnd("WheelWnd", "handleData", Value{{"id", e.data.value("id", Value())}});
}

void ActivityProxy::novTimes(const SocketEvent& e) {
    if (e.data.is_object()) callWnd("testlayer", "handleData", Value{{"times", num(e.data, "times")}});
}

void ActivityProxy::playNovTurnTable(const SocketEvent& e) {
    if (e.data.is_object()) callWnd("testlayer", "startTurntable", e.data);
}

void ActivityProxy::playSuperTurnTable(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    // Turns the cell number into steps along a ring of 16: cell 2 is 1 step, cell 16 is 15 steps,
    // and cell 1 is a full round of 16 and not 0, because 0 stands for a refused cell.
    const int64_t id = num(e.data, "reward_id");
    // A cell off the ring goes on as 0, which the layer refuses with the failure text.
    const int64_t steps = id < 1 || id > 16 ? 0 : id == 1 ? 16 : id - 1;
    callWnd("superTurnTableWnd", "selectReward", Value(steps));
}

void ActivityProxy::onRedBlackCard(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    // Missing cards become an empty list, so the window gets both fields in every call.
    callWnd("redblackcardwnd", "receiveResult",
            Value{{"cards", e.data.value("cards", Value::array())}, {"reward_chips", num(e.data, "reward_chips")}});
}

void ActivityProxy::choseNoviceSigninType(const SocketEvent& e) {
    // The body itself is the number; anything else leaves the stored value as it was.
    if (auto n = val::integer(e.data)) GlobalVars::instance().canShowNovicesigninWnd = *n;
}

// ---- event progress

void ActivityProxy::onRechargeGiftData(const SocketEvent& e) {
    // Also run by onRechargeGiftReward once a claim has been accepted, since that reply brings the
    // same fields.
    if (!e.data.is_object()) return;
    auto& info = ActivityInfoModel::instance().rechargeGiftInfo;
    info.chips = num(e.data, "chips");
    info.token = num(e.data, "token");
    info.setRewardInfo(num(e.data, "reward_info"));
    callWnd("RechargeGiftWnd", "receiveData");
}

// A refused claim (is_ok false, or no claim states) keeps the stored states and
// says so; the redraw gives the button back.
void ActivityProxy::onRechargeGiftReward(const SocketEvent& e) {
    // A missing `is_ok` is no refusal as long as the claim states are there: {reward_info: 3} is
    // accepted, while {reward_info: 3, is_ok: false} is refused.
    const bool refused = !e.data.is_object() || !val::field(e.data, "reward_info") ||
                         (val::field(e.data, "is_ok") && !val::truthy(e.data, "is_ok"));
    if (refused) {
        topLabel(LangConst::RECHARGEGIFT_CLAIM_FAILED);
        callWnd("RechargeGiftWnd", "receiveData");
        return;
    }
    // Stores the new states and redraws before the success text, so the claimed reward already
    // looks claimed when the text appears.
    onRechargeGiftData(e);
    topLabel(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS);
}

void ActivityProxy::onLftarGameData(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    auto& info = ActivityInfoModel::instance().lftarGameInfo;
    // Count and claim flags are taken separately, so a reply with only one of them updates that
    // one and keeps the other.
    if (auto count = val::integer(e.data, "count")) info.playCount = *count;
    // Without the claim flags the stored ones stay: none is given back.
    if (auto reward = val::integer(e.data, "reward")) info.setReward(*reward);
    else engine::log("lftar: a reply without its claim flags keeps the stored ones");
    callWnd("LftarGameWnd", "handleData");
}

void ActivityProxy::onLftarGameReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    if (!isTrue(val::field(e.data, "is_ok"))) {
        // Refused: the record stays and the button the press took is given back.
        toastKey(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
        callWnd("LftarGameWnd", "handleData");
        return;
    }
    // The record is updated and redrawn first, and receiveReward then runs on a window that
    // already shows the new state.
    onLftarGameData(e);
    callWnd("LftarGameWnd", "receiveReward");
}

void ActivityProxy::onSecretaryData(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    // Stored before both window calls, because the upgrade state and the rest of the window are
    // drawn from this data.
    ActivityInfoModel::instance().secretaryInfo.setData(e.data);
    callWnd("SecretaryWnd", "setUpgrade");
    callWnd("SecretaryWnd", "handleData");
}

void ActivityProxy::onSecretaryReward(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    const bool ok = isTrue(val::field(e.data, "is_ok"));
    // Total and claim state are changed here without reading them from the reply. When refused
    // they stay, and the redraw below shows the reward as still open.
    if (ok) {
        auto& info = ActivityInfoModel::instance().secretaryInfo;
        info.total += 1;
        info.canGet = false;
    }
    callWnd("SecretaryWnd", "handleData");
    callWnd("SecretaryWnd", "receiveReward", Value(ok));
}

void ActivityProxy::onSecretaryUpgrade(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    if (isTrue(val::field(e.data, "is_ok"))) {
        // The new level is written here and not read from the reply. setUpgrade runs after either
        // outcome, so the window follows whatever is now stored.
        ActivityInfoModel::instance().secretaryInfo.level = 1;
        toastKey(LangConst::ACTIVITY_SECRETARY_UPGRADE_SUCCESS);
    } else {
        toastKey(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    }
    callWnd("SecretaryWnd", "setUpgrade");
}

void ActivityProxy::onTreasureBowlData(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    auto& info = ActivityInfoModel::instance().treasureBowlInfo;
    info.setData(e.data);
    callWnd("TreasureBowlWnd", "receiveSelfRank");
    // The prompt to collect appears only when chips are waiting and the player is in the lobby;
    // elsewhere the data is stored without a prompt.
    if (info.currentChip > 0 && MainScene::current()) {
        // Closes an alert that is still up, so repeated replies do not stack prompts.
        Alert::closeCurrent();
        AlertParams a;
        a.text =
            Lang::instance().parse(LangConst::ACTIVITY_TREASURE_GET_CHIPS, {StringTools::partNum(info.currentChip)});
        a.btntext2 = proxyutil::text(LangConst::GLOBAL_RECEIVE);
        // The button only sends the request. The stored chips stay until onTreasureBowlReward
        // accepts the answer.
        a.listener2 = [] { ActivityCommand::instance().getTreasureBowlReward(); };
        Alert::show(std::move(a), proxyutil::runningScene());
    }
}

namespace {
// A body that plainly reports a failure: false, an `error` field, or a false or
// zero `is_ok` / `result`.
bool reportsError(const Value& d) {
    if (isFalse(&d)) return true;
    if (!d.is_object()) return false;
    // The presence of the field is enough; what it holds is not looked at.
    if (val::field(d, "error")) return true;
    for (const char* k : {"is_ok", "result"}) {
        const Value* v = val::field(d, k);
        // A value that cannot be read as a number does not equal 0.0, so a text such as "ok" is
        // not taken for an error.
        if (v && (isFalse(v) || val::num(*v) == 0.0)) return true;
    }
    return false;
}
}  // namespace

// The collect leaves the bowl empty: any answer that reports no error and no
// chips still waiting empties it; one that does keeps the chips waiting.
void ActivityProxy::onTreasureBowlReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    // A reply with chips 500 still has them waiting and is refused, and the stored amount stays so
    // the player can try again.
    if (reportsError(e.data) || num(e.data, "chips") != 0) {
        engine::log("treasure bowl: collect refused: ", e.data.dump());
        return toastKey(LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    }
    // Set to zero before the window call, which would otherwise show the chips that were just
    // collected.
    ActivityInfoModel::instance().treasureBowlInfo.currentChip = 0;
    callWnd("TreasureBowlWnd", "receiveSelfRank");
    toastKey(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS);
}

void ActivityProxy::onTreasureBowlRank(const SocketEvent& e) {
    const Value* page = val::field(e.data, "page");
    // Without an integer page the ranking has no place to be stored, so it is dropped.
    if (!page || !val::integer(*page)) return;
    // Pages are kept side by side, each under its own key, and a page received again replaces only
    // itself. The window is told which page came in.
    ActivityInfoModel::instance().treasureBowlInfo.rankList[val::idKey(*page)] = e.data;
    callWnd("TreasureBowlWnd", "receiveRankList", Value(*val::integer(*page)));
}

void ActivityProxy::onNationalFestivalData(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    ActivityInfoModel::instance().nationalFestivalInfo.setData(e.data);
    callWnd("NationalFestivalWnd", "handleData");
}

void ActivityProxy::onNationalFestivalReward(const SocketEvent& e) {
    if (!e.data.is_object()) return;
    // Only the exact yes claims; anything else says the claim failed.
    const bool ok = isTrue(val::field(e.data, "is_ok"));
    // The model changes only on success, but the window redraws after both outcomes so that it
    // matches the stored state.
    if (ok) ActivityInfoModel::instance().nationalFestivalInfo.receiveReward(e.data);
    toastKey(ok ? LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS : LangConst::ACTIVITY_REWARD_CLAIM_FAILED);
    callWnd("NationalFestivalWnd", "handleData");
}

// ---- one-off claims

std::string ActivityProxy::prizeName(char list, int64_t prize) {
    // The prize number is the place in the list counted from 0, so the order of these names must
    // not change: 'B' with 4 is "1 Token".
    static const std::vector<std::string> a = {"Diamond", "Chips 200M", "Chips 500M", "Ruby", "Chips 5B"};
    static const std::vector<std::string> b = {"Chips 10M",         "Chips 20M", "Chips 50M",
                                               "Chips 100M",        "1 Token",   "Paket Emoticon Biasa*7",
                                               "Emoji Moon 3 Hari", "Diamond"};
    static const std::vector<std::string> c = {"Chips 10M", "Chips 50M", "Diamond", "Kartu Merah"};
    // Any letter other than 'A' or 'B' picks the third list.
    const auto& names = list == 'A' ? a : list == 'B' ? b : c;
    // A number outside the list gives an empty name, which prizeToast shows as a plain success:
    // list 'A' has five names, so 5 is already outside.
    if (prize < 0 || prize >= static_cast<int64_t>(names.size())) return "";
    return names[static_cast<size_t>(prize)];
}

namespace {
void success() { toastKey(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS); }
// "times" as received, and how many more plays `goal` asks for.
StrArgs playsLeft(const Value& d, int64_t goal) { return {textOf(d, "times"), std::to_string(goal - num(d, "times"))}; }
// A prize won: its name, or a log line when the list has none.
void prizeToast(std::string_view key, char list, const Value& prize) {
    // A prize that is not an integer is handled like one outside its list, so the player still
    // learns that the claim worked.
    const auto n = val::integer(prize);
    const std::string name = n ? ActivityProxy::prizeName(list, *n) : "";
    if (name.empty()) {
        engine::debugLog(1, "activity: prize out of its list, shown as a plain success");
        return success();
    }
    toastKey(key, {name});
}
// The rows whose success is the exact JSON true of `field` (the body itself when empty).
void trueOrRefused(const Value& d, std::string_view field, std::string_view refused) {
    const Value* v = field.empty() ? &d : val::field(d, field);
    // The number 1 or the text "true" is refused as well; only the boolean counts.
    if (isTrue(v)) return success();
    toastKey(refused);
}
// The rows whose refusal is the exact false: any other value says something
// and is a success; an empty body is no success.
void notFalse(const Value* v, std::string_view refused) {
    // A missing field arrives here as a null pointer and is refused. The number 0 passes, because
    // only false and empty values are refusals.
    if (!v || isFalse(v) || !saysSomething(*v)) return toastKey(refused);
    success();
}
}  // namespace

void ActivityProxy::getSeniorReward(const SocketEvent& e) {
    // A reply whose `is_ok` is neither true nor false shows nothing at all.
    const Value* ok = val::field(e.data, "is_ok");
    if (isTrue(ok)) return success();
    if (isFalse(ok)) toastKey(LangConst::ACTIVITY_SENIOR_DIFF, {textOf(e.data, "times"), textOf(e.data, "diff")});
}

void ActivityProxy::getLotteryWorldReward(const SocketEvent& e) {
    const Value* reward = val::field(e.data, "reward");
    if (!reward) return;
    // A reward of -1 means too few plays. With 12 plays done and a goal of 30 the text gets "12"
    // and "18".
    if (isMinusOne(reward)) return toastKey(LangConst::ACTIVITY_LOTTERY_NOTENOUGH, playsLeft(e.data, 30));
    prizeToast(LangConst::ACTIVITY_LOTTERY_REWARD, 'A', *reward);
}

void ActivityProxy::getCardPlayReward(const SocketEvent& e) {
    const Value* reward = val::field(e.data, "reward_id");
    if (!reward) return;
    // Tested before prizeToast, which would treat -1 as a prize outside its list and show a
    // success.
    if (isMinusOne(reward)) return toastKey(LangConst::ACTIVITY_LOTTERY_NOTENOUGH, playsLeft(e.data, 30));
    prizeToast(LangConst::ACTIVITY_CARDPLAY_REWARD, 'B', *reward);
}

void ActivityProxy::getChristmasReward(const SocketEvent& e) {
    const Value* reward = val::field(e.data, "reward_id");
    if (!reward) return;
    // Type 0 takes the sock text and list 'C', type 1 the hat text and list 'A'. A missing type
    // becomes -1, so it is not mistaken for type 0.
    const int64_t type = num(e.data, "type", -1);
    if (isMinusOne(reward))
        return toastKey(type == 0 ? LangConst::ACTIVITY_SOCK_NOTENOUGH : LangConst::ACTIVITY_HAT_NOTENOUGH,
                        playsLeft(e.data, 60));
    if (type != 0 && type != 1) {
        engine::debugLog(1, "christmas: prize of an unknown type, shown as a plain success");
        return success();
    }
    prizeToast(LangConst::ACTIVITY_CARDPLAY_REWARD, type == 0 ? 'C' : 'A', *reward);
}

void ActivityProxy::getChristmasTopupReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    const auto status = val::integer(e.data, "status");
    // Any status other than 1, or none, leads to the purchase window and not to a failure text.
    if (status && *status == 1) return success();
    purchase();
}

void ActivityProxy::doNovicesigninAction(const SocketEvent& e) {
    const Value* sum = val::field(e.data, "sum");
    if (!sum) return;
    const auto n = val::num(*sum);
    // Any number except -1 is a success, 0 included; a value that is not a number is refused.
    if (n && *n != -1) return success();
    toastKey(LangConst::ACTIVITY_NOVICESIGNIN);
}

void ActivityProxy::onGetCardTypeReward(const SocketEvent& e) {
    if (e.hasData()) trueOrRefused(e.data, "is_ok", LangConst::ACTIVITY_CARDTYPE);
}

void ActivityProxy::onGet50MReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    if (isTrue(val::field(e.data, "is_ok"))) return success();
    // Below 400 games the text says how many are missing: 399 ends here, while 400 without a true
    // `is_ok` falls through to the last text.
    if (num(e.data, "times") < 400)
        return toastKey(LangConst::ACTIVITY_NOT_ENOUGH_GAME, {textOf(e.data, "times"), textOf(e.data, "lack")});
    toastKey(LangConst::ACTIVITY_ACCOMPLISH);
}

void ActivityProxy::onGetScoreLotteryReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    if (isTrue(val::field(e.data, "is_ok"))) return success();
    // Score and shortfall are shown as the server sent them; nothing is worked out here.
    toastKey(LangConst::ACTIVITY_NOT_ENOUGH_SCORE, {textOf(e.data, "score"), textOf(e.data, "lack")});
}

void ActivityProxy::onGetLuckCardTypeReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    // The whole body is the answer in this reply: -1 or an empty body is the refusal, and any
    // other value is a success.
    if (isMinusOne(&e.data) || !saysSomething(e.data))
        return toastKey(LangConst::ACTIVITY_CANT_GET_LUCK_CARDTYPE_REWARD);
    success();
}

void ActivityProxy::onGetQuestionReward(const SocketEvent& e) {
    if (e.hasData()) trueOrRefused(e.data, "is_ok", LangConst::ACTIVITY_QUESTION_DONE);
}

void ActivityProxy::oneNationalDayHandReward(const SocketEvent& e) {
    // The body itself is judged here, not a field inside it.
    if (e.hasData()) notFalse(&e.data, LangConst::ACTIVITY_CANT_GET_NATIONAL_DAY_HAND_REWARD);
}

void ActivityProxy::oneNationalDayPlayReward(const SocketEvent& e) {
    if (e.hasData()) notFalse(&e.data, LangConst::ACTIVITY_CANT_GET_NATIONAL_DAY_PLAY_REWARD);
}

void ActivityProxy::oneNationalDayRechargeReward(const SocketEvent& e) {
    // The answer lies in the `succeed` field, and a reply without it counts as refused.
    if (e.hasData()) notFalse(val::field(e.data, "succeed"), LangConst::ACTIVITY_CANT_GET_NATIONAL_DAY_RECHARGE_REWARD);
}

void ActivityProxy::onAnniversary2LandingReward(const SocketEvent& e) {
    // The empty field name makes trueOrRefused judge the body itself, so only a bare true is a
    // success.
    if (e.hasData()) trueOrRefused(e.data, "", LangConst::ACTIVITY_CANT_GET_ANNIVERSARY2_LANDING_REWARD);
}

void ActivityProxy::onAnniversary2PlayReward(const SocketEvent& e) {
    if (e.hasData()) trueOrRefused(e.data, "", LangConst::ACTIVITY_CANT_GET_ANNIVERSARY2_PLAY_REWARD);
}

void ActivityProxy::onAnniversary2RechargeReward(const SocketEvent& e) {
    if (e.hasData()) trueOrRefused(e.data, "", LangConst::ACTIVITY_CANT_GET_ANNIVERSARY2_RECHARGE_REWARD);
}

void ActivityProxy::onRechargeRebate(const SocketEvent& e) {
    if (!e.hasData()) return;
    // Only a bare true is a success. Any other body opens the purchase window without a failure
    // text, as in getChristmasTopupReward.
    if (isTrue(&e.data)) return success();
    purchase();
}
