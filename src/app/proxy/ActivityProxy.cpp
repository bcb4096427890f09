#include "app/proxy/ActivityProxy.h"

#include <memory>
#include <utility>

#include "app/const/MsgIDConst.h"
#include "app/event/MsgDispatcher.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/LangConst.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/ProxyUtil.h"
#include "app/scenes/RoomScene.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/views/RechargeGiftWnd.h"
#include "common/DownTip.h"

using engine::Value;
using proxyutil::num;
namespace val = engine::val;

namespace {
std::unique_ptr<ActivityProxy>& slot() {
    static std::unique_ptr<ActivityProxy> p;
    return p;
}
PlayerInfo& own() { return *GlobalVars::instance().selfInfo; }
bool isOne(const Value& v) { return val::text(v).value_or("") == "1"; }
}  // namespace

ActivityProxy& ActivityProxy::instance() {
    if (!slot()) slot() = std::make_unique<ActivityProxy>();
    return *slot();
}

void ActivityProxy::resetInstance() { slot().reset(); }

void ActivityProxy::init() {
    if (inited_) return;
    inited_ = true;
    using Handler = void (*)(const SocketEvent&);
    const std::pair<std::string, Handler> table[] = {
        {msgEventName(ReceiveMsgIDConst::CAN_CLAIM_GUEST_REWARD), &canClaimGuestReward},
        {"daily/login-reward/status", &onDailyRewardStatus},
        {"daily/login-reward/get", &onGetDailyReward},
        {"activity/7day", &onGet7DayList},
        {"activity/7day/reward", &onGet7DayList},
        {"activity/bust", &onReceiveBankruptcy},
        {"activity/bust-reward", &onReceiveBankruptcy},
        {"activity/signin/list", &onSigninList},
        {"activity/signin/do", &onSignResult},
        {"activity/signin/reward/week", &onSigninWeeksReward},
        {"liveness", &onLivenessData},
        {"liveness/reward", &onLivenessData},
        {"liveness/replay", &onLivenessFace},
        {"liveness/actcenter", &onLivenessActivityWnd},
        {"activity/first-recharge", &onFirstRechargeStatus},
        {"activity/first-recharge/reward", &onFirstRechargeReward},
        {"activity/list", &receiveTempActivityList},
        {"activity/secretary", &onSecretaryData},
        {"activity/treasurebowl", &onTreasureBowlData},
        {"activity/gqj", &onNationalFestivalData},
        {"activity/gqj/get", &onNationalFestivalReward},
        {"activity/turntable", &receiveTurntableTimes},
        {"activity/turntable/play", &receiveTurntableResult},
        {"activity/mobile/novicesignin/type", &choseNoviceSigninType},
        {"activity/lucky-bag/info", &onLuckyBagData},
        {"activity/lucky-bag/rank", &onLuckyBagRankList},
        {"activity/lucky-bag/rooms", &onLuckyBagRoomList},
        {"activity/lucky-bag/record", &onLuckyBagSelfRecord},
        {"activity/lucky-bag/reset", &onLuckyBagReset},
        {"activity/tokenturntable", &onTokenWheelData},
        {"activity/tokenturntable/play", &onTokenWheelPlay},
        {"activity/leijirecharge", &onRechargeGiftData},
        {"activity/leijirecharge/get", &onRechargeGiftReward},
        {"activity/kzj", &onLftarGameData},
        {"activity/kzj/get", &onLftarGameReward},
        {"activity/secretary/get", &onSecretaryReward},
        {"activity/secretary/upgrade", &onSecretaryUpgrade},
        {"activity/treasurebowl/get", &onTreasureBowlReward},
        {"activity/treasurebowl/rank", &onTreasureBowlRank},
    };
    auto& bus = MsgDispatcher::instance();
    for (const auto& [name, fn] : table) bus.addEventListener(name, fn);
}

void ActivityProxy::onDailyRewardStatus(const SocketEvent& e) {
    if (!e.hasData()) return;
    if (auto status = val::integer(e.data, "status"))
        own().rewardInfo.claimDailyRewardStatus = *status;
    else
        own().rewardInfo.claimDailyRewardStatus.reset();
}

void ActivityProxy::onGetDailyReward(const SocketEvent& e) {
    // Only a plain true is a claim; any other body (a list too) shows nothing.
    const Value* result = val::field(e.data, "result");
    if (!result || *result != Value(true)) return;
    own().rewardInfo.claimDailyRewardStatus = 2;
    if (auto room = RoomScene::current()) room->updateDailyReward();
    showTopTip(proxyutil::text(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS));
    auto& feeds = FacebookFeedManager::instance();
    feeds.call(&feeds.DAILY_AWARD_FEED);
}

namespace {
void setFirstRecharge(const Value& d) {
    auto& r = own().rewardInfo;
    r.isFirstRecharge = isOne(d.value("is_recharge", Value()));
    r.canClaimFirstRecharge = val::text(d.value("is_reward", Value())).value_or("") == "0" && r.isFirstRecharge;
}
}  // namespace

void ActivityProxy::onFirstRechargeStatus(const SocketEvent& e) {
    if (e.hasData()) setFirstRecharge(e.data);
}

void ActivityProxy::onFirstRechargeReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    setFirstRecharge(e.data);
    showTopTip(proxyutil::text(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS));
}

void ActivityProxy::onReceiveBankruptcy(const SocketEvent& e) {
    if (e.hasData()) {
        auto& p = own();
        // A reply without the amount says nothing about a claim.
        const auto chips = val::integer(e.data, "chips");
        if (p.bankruptcyAmount > 0 && chips && *chips == 0)
            showTopTip(proxyutil::text(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS));
        p.isBankruptcy = num(e.data, "is_bust") > 0;
        if (chips) p.bankruptcyAmount = *chips;
        if (openBankruptcyFlag()) MainUIProxy::instance().showBankruptcyHint();
    }
    openBankruptcyFlag() = false;
}

void ActivityProxy::canClaimGuestReward(const SocketEvent& e) {
    const Value* times = val::field(e.data, "play_times");
    if (!times) return;
    auto& p = own();
    p.rewardInfo.guestReward[val::text(*times).value_or("")] = 0;
    if (auto n = val::integer(*times)) p.playCount = *n;
}

void ActivityProxy::receiveTempActivityList(const SocketEvent& e) {
    if (!e.data.is_array()) return;
    auto& g = GlobalVars::instance();
    for (const auto& row : e.data) {
        auto id = val::text(row.value("activity_id", Value()));
        if (!id) continue;
        TempActivityInfo info(*id);
        info.startTime = num(row, "start_time");
        info.endTime = num(row, "end_time");
        info.status = static_cast<int>(num(row, "status"));
        g.setActivityOpenStatus(*id, std::move(info));
    }
}

// ---- Record writers

void ActivityProxy::onGet7DayList(const SocketEvent& e) {
    if (!e.hasData()) return;
    Value state = Value::array();
    if (const Value* s = val::field(e.data, "status"); s && s->is_array())
        for (const auto& v : *s) state.push_back(isOne(v));
    LobbyInfoModel::instance().lobbyInfo._newbieLoginInfo = {
        {"start", own().createTime},
        {"today", e.data.value("today", Value())},
        {"done", isOne(e.data.value("done", Value()))},
        {"state", state},
    };
}

void ActivityProxy::onSigninList(const SocketEvent& e) {
    if (e.hasData()) LobbyInfoModel::instance().lobbyInfo.signInInfo = e.data;
}

void ActivityProxy::onSignResult(const SocketEvent& e) {
    if (!e.hasData()) return;
    LobbyInfoModel::instance().lobbyInfo.signInInfo = e.data;
    showTopTip(proxyutil::text(LangConst::SIGNIN_SIGNSUC));
}

void ActivityProxy::onSigninWeeksReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    LobbyInfoModel::instance().lobbyInfo.signInInfo = e.data;
    showTopTip(proxyutil::text(LangConst::SIGNIN_REWARDSUC));
}

void ActivityProxy::onLivenessData(const SocketEvent& e) {
    if (!e.hasData()) return;
    auto& info = ActivityInfoModel::instance().livenessInfo;
    info.luckyPlayer = val::textOr(e.data, "lucky_player");
    info.setLiveness(e.data.value("liveness", Value::object()));
}

void ActivityProxy::onLivenessFace(const SocketEvent&) {
    ActivityInfoModel::instance().livenessInfo.taskList[LivenessInfo::TASK_FACE] = 1;
}

void ActivityProxy::onLivenessActivityWnd(const SocketEvent&) {
    ActivityInfoModel::instance().livenessInfo.taskList[LivenessInfo::TASK_ACTIVITY_WND] = 1;
}

void ActivityProxy::onSecretaryData(const SocketEvent& e) {
    if (e.hasData()) ActivityInfoModel::instance().secretaryInfo.setData(e.data);
}

void ActivityProxy::onTreasureBowlData(const SocketEvent& e) {
    if (e.hasData()) ActivityInfoModel::instance().treasureBowlInfo.setData(e.data);
}

void ActivityProxy::onNationalFestivalData(const SocketEvent& e) {
    if (e.hasData()) ActivityInfoModel::instance().nationalFestivalInfo.setData(e.data);
}

void ActivityProxy::onNationalFestivalReward(const SocketEvent& e) {
    if (!e.hasData()) return;
    ActivityInfoModel::instance().nationalFestivalInfo.receiveReward(e.data);
    DOWNTIP::show(proxyutil::text(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS));
}

void ActivityProxy::receiveTurntableTimes(const SocketEvent& e) {
    if (e.hasData()) LobbyInfoModel::instance().lobbyInfo.wheelInInfo = Value{{"res_times", num(e.data, "res_times")}};
}

void ActivityProxy::receiveTurntableResult(const SocketEvent& e) { receiveTurntableTimes(e); }

namespace {
// The band of a lucky-bag reply: `type` 0..4, none outside.
LuckyBagBand* luckyBand(const Value& d) {
    auto type = val::integer(d, "type");
    auto& bags = ActivityInfoModel::instance().luckyBagInfo.bagList;
    if (!type || *type < 0 || *type >= static_cast<int64_t>(bags.size())) return nullptr;
    return &bags[static_cast<size_t>(*type)];
}
}  // namespace

void ActivityProxy::onLuckyBagData(const SocketEvent& e) {
    LuckyBagBand* band = luckyBand(e.data);
    if (!band) return;
    band->playTimes = num(e.data, "play_times");
    band->setAward(num(e.data, "status"));
    band->setFeed(num(e.data, "feed_status"));
}

void ActivityProxy::onLuckyBagRankList(const SocketEvent& e) {
    if (!e.hasData()) return;
    auto& info = ActivityInfoModel::instance().luckyBagInfo;
    const Value self = e.data.value("self_info", Value::object());
    info.selfBag = num(self, "num");
    info.selfRank = num(self, "rank");
    info.selfChip = num(self, "chips");
    info.rankList = e.data.value("rank", Value::array());
}

void ActivityProxy::onLuckyBagSelfRecord(const SocketEvent& e) {
    if (e.hasData()) ActivityInfoModel::instance().luckyBagInfo.recordList = e.data;
}

void ActivityProxy::onLuckyBagReset(const SocketEvent& e) {
    if (LuckyBagBand* band = luckyBand(e.data)) band->reset();
}

void ActivityProxy::onLuckyBagRoomList(const SocketEvent& e) {
    if (!e.data.is_array()) return;
    auto& dic = LobbyInfoModel::instance().lobbyInfo.luckyBagRoomDic;
    dic.clear();
    for (const auto& id : e.data) dic[val::idKey(id)] = true;
}

namespace {
void redrawRechargeGift() {
    if (auto w = WndManager::instance().get<RechargeGiftWnd>(std::string(RechargeGiftWnd::WND_KEY))) w->receiveData();
}
}  // namespace

void ActivityProxy::onRechargeGiftData(const SocketEvent& e) {
    if (!e.hasData()) return;
    auto& info = ActivityInfoModel::instance().rechargeGiftInfo;
    info.chips = num(e.data, "chips");
    info.token = num(e.data, "token");
    info.setRewardInfo(num(e.data, "reward_info"));
    redrawRechargeGift();
}

// A refused claim (is_ok false, or no claim states) keeps the stored states and
// says so; the redraw gives the button back.
void ActivityProxy::onRechargeGiftReward(const SocketEvent& e) {
    const bool refused = !e.data.is_object() || !val::field(e.data, "reward_info") ||
                         (val::field(e.data, "is_ok") && !val::truthy(e.data, "is_ok"));
    if (refused) {
        showTopTip(proxyutil::text(LangConst::RECHARGEGIFT_CLAIM_FAILED));
        redrawRechargeGift();
        return;
    }
    onRechargeGiftData(e);
    showTopTip(proxyutil::text(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS));
}

void ActivityProxy::onTokenWheelData(const SocketEvent& e) {
    if (e.hasData()) ActivityInfoModel::instance().tokenWheelInfo.freeTimeLeft = num(e.data, "free_time_left");
}

void ActivityProxy::onTokenWheelPlay(const SocketEvent& e) {
    if (!e.hasData()) return;
    auto& info = ActivityInfoModel::instance().tokenWheelInfo;
    if (auto left = val::integer(e.data, "free_time_left")) info.freeTimeLeft = *left;
    info.rewardPos = num(e.data, "id");
    info.rewardType = num(e.data, "type");
}

void ActivityProxy::onLftarGameData(const SocketEvent& e) {
    if (!e.hasData()) return;
    auto& info = ActivityInfoModel::instance().lftarGameInfo;
    if (auto count = val::integer(e.data, "count")) info.playCount = *count;
    info.setReward(num(e.data, "reward"));
}

void ActivityProxy::onLftarGameReward(const SocketEvent& e) {
    if (val::truthy(e.data, "is_ok")) onLftarGameData(e);
}

void ActivityProxy::onSecretaryReward(const SocketEvent& e) {
    if (!val::truthy(e.data, "is_ok")) return;
    auto& info = ActivityInfoModel::instance().secretaryInfo;
    info.total += 1;
    info.canGet = false;
}

void ActivityProxy::onSecretaryUpgrade(const SocketEvent& e) {
    if (!val::truthy(e.data, "is_ok")) return;
    ActivityInfoModel::instance().secretaryInfo.level = 1;
    DOWNTIP::show(proxyutil::text(LangConst::ACTIVITY_SECRETARY_UPGRADE_SUCCESS));
}

void ActivityProxy::onTreasureBowlReward(const SocketEvent&) {
    ActivityInfoModel::instance().treasureBowlInfo.currentChip = 0;
    DOWNTIP::show(proxyutil::text(LangConst::ACTIVITY_REWARD_CLAIM_SUCCESS));
}

void ActivityProxy::onTreasureBowlRank(const SocketEvent& e) {
    const Value* page = val::field(e.data, "page");
    if (!page) return;
    ActivityInfoModel::instance().treasureBowlInfo.rankList[val::idKey(*page)] = e.data;
}

void ActivityProxy::choseNoviceSigninType(const SocketEvent& e) {
    if (auto n = val::integer(e.data)) GlobalVars::instance().canShowNovicesigninWnd = *n;
}
