/*
 * Turns activity actions into HTTP requests: each method picks the fields its route takes, and
 * post() adds the access token and hands the form to HTTPRequest. Nothing is returned to the
 * caller here. Two reward requests also note which week or tier was asked for, and two liveness
 * reports are held back once the activity model shows their task as done.
 */
#include "app/command/ActivityCommand.h"

#include <memory>
#include <string>
#include <string_view>

#include "app/const/URLConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/net/HTTPRequest.h"

using engine::Value;
namespace val = engine::val;
using U = URLConst;

namespace {
// Empty until instance() is first called and again after resetInstance(), so a reference kept
// across a reset dangles and the remembered week and tier are lost with the old object.
std::unique_ptr<ActivityCommand>& slot() {
    static std::unique_ptr<ActivityCommand> p;
    return p;
}
// The form is taken by value, so adding the token leaves the caller's data untouched. The token is
// read at each send, so a changed one is used from the next request on, and it overwrites a field
// of the same name.
void post(std::string_view route, Value form = Value::object()) {
    form["token"] = GlobalVars::instance().accessToken;
    HTTPRequest::instance().connect(route, form);
}
// The form with the record's field `from` sent as `to`, left out when absent.
Value pick(const Value& params, std::string_view from, std::string_view to = {}) {
    // Starting from an empty object matters: when the field is absent or null the result is still
    // an object, which post() can add the token to and update() can merge. For example,
    // {"rewardId": 3} picked from "rewardId" to "reward_id" gives {"reward_id": 3}.
    Value form = Value::object();
    if (const Value* v = val::field(params, from); v && !v->is_null()) form[std::string(to.empty() ? from : to)] = *v;
    return form;
}
// A task the model has no entry for counts as not done, so before the liveness data has arrived
// the report is sent rather than dropped.
bool taskDone(int task) {
    const auto& tasks = ActivityInfoModel::instance().livenessInfo.taskList;
    auto it = tasks.find(task);
    return it != tasks.end() && it->second != 0;
}
}  // namespace

ActivityCommand& ActivityCommand::instance() {
    if (!slot()) slot() = std::make_unique<ActivityCommand>();
    return *slot();
}

void ActivityCommand::resetInstance() { slot().reset(); }

void ActivityCommand::getDailyRewardStatus() { post(U::API_METHOD_DAILY_REWARD_STATUS); }
void ActivityCommand::getDailyReward(const Value& params) { post(U::API_METHOD_GET_DAILY_REWARD, pick(params, "key")); }
void ActivityCommand::get7DayList() { post(U::API_METHOD_NEWBIE_LOGIN_LIST); }
void ActivityCommand::get7DayReward() { post(U::API_METHOD_NEWBIE_LOGIN_DO); }
void ActivityCommand::tutorialComplete() { post(U::API_METHOD_TUTORIAL_COMPLETE); }
void ActivityCommand::getBankruptcyStatus() { post(U::API_METHOD_BANKRUPTCY); }
void ActivityCommand::getBankruptcy() { post(U::API_METHOD_BANKRUPTCY_REWARD); }
void ActivityCommand::getSigninList() { post(U::API_METHOD_SIGN_LIST); }
void ActivityCommand::signIn() { post(U::API_METHOD_SIGN_DO); }
void ActivityCommand::getWeeksReward(const Value& params) {
    // Remembered before sending, so the value is in place whenever the reply comes. Without a
    // usable week it becomes 0, while the form carries the field as it was given or leaves it out.
    // A second request overwrites the first one's week.
    weekAsked_ = engine::val::integer(params, "week").value_or(0);
    post(U::API_METHOD_SIGN_REWARD_WEEK, pick(params, "week"));
}
void ActivityCommand::jihuoma(const Value& params) { post(U::API_METHOD_JIHUOMA, pick(params, "code")); }
void ActivityCommand::getLivenessData() { post(U::API_METHOD_LIVENESS_DATA); }
void ActivityCommand::getLivenessReward(const Value& params) {
    // Kept under the same rule as the week above, with 0 for no usable tier. Callers name the
    // field rewardId, but the route is sent reward_id.
    livenessTierAsked_ = engine::val::integer(params, "rewardId").value_or(0);
    post(U::API_METHOD_LIVENESS_REWARD, pick(params, "rewardId", "reward_id"));
}
void ActivityCommand::livenessActivityWnd() {
    // Reads the model as it stands now and does not mark the task done itself, so calls repeated
    // before the model changes each send a request.
    if (!taskDone(LivenessInfo::TASK_ACTIVITY_WND)) post(U::API_METHOD_LIVENESS_ACTIVITY_WND);
}
void ActivityCommand::livenessFace() {
    if (!taskDone(LivenessInfo::TASK_FACE)) post(U::API_METHOD_LIVENESS_REPLAY);
}
void ActivityCommand::getFirstRechargeState() { post(U::API_METHOD_FIRST_RECHARGE); }
void ActivityCommand::getFirstRechargeReward() { post(U::API_METHOD_FIRST_RECHARGE_REWARD); }

void ActivityCommand::redblackCardBet(const Value& bets) {
    // The bets travel as one text field holding JSON, not as a nested list: the list [1,2] is sent
    // as the string "[1,2]". Anything that is not a list is sent as "[]".
    post(U::API_METHOD_RED_BLACK_CARD, {{"bets", (bets.is_array() ? bets : Value::array()).dump()}});
}
void ActivityCommand::luckyBagData(const Value& params) { post(U::API_METHOD_LUCKY_BAG_DATA, pick(params, "type")); }
void ActivityCommand::luckyBagRankList(const Value& params) {
    // Each field is picked on its own and merged, so a missing start or count is left out without
    // affecting the other.
    Value form = pick(params, "start");
    form.update(pick(params, "count"));
    post(U::API_METHOD_LUCKY_BAG_RANK_LIST, form);
}
void ActivityCommand::luckyBagAward(const Value& params) {
    Value form = pick(params, "type");
    form.update(pick(params, "index"));
    post(U::API_METHOD_LUCKY_BAG_AWARD, form);
}
void ActivityCommand::luckyBagSelfRecord() { post(U::API_METHOD_LUCKY_BAG_SELF_RECORD); }
void ActivityCommand::luckyBagReset(const Value& params) { post(U::API_METHOD_LUCKY_BAG_RESET, pick(params, "type")); }
void ActivityCommand::getLuckyBagRoomList() { post(U::API_METHOD_GET_LUCKY_BAG_ROOM_LIST); }
void ActivityCommand::getTempActivityList() { post(U::API_METHOD_GET_TEMP_ACTIVITY_LIST); }
void ActivityCommand::getTurntableTimes() { post(U::API_METHOD_TURNTABLE_TIMES); }
void ActivityCommand::playTurntable() { post(U::API_METHOD_TURNTABLE_PLAY); }
void ActivityCommand::caishen() { post(U::API_METHOD_CAISHEN); }
void ActivityCommand::caishenstart() { post(U::API_METHOD_CAISHENSTART); }
void ActivityCommand::getTokenWheelData() { post(U::API_METHOD_LUCKY_WHEEL_DATA); }
void ActivityCommand::playTokenWheel(const Value& params) {
    post(U::API_METHOD_LUCKY_WHEEL_PLAY, pick(params, "type"));
}
void ActivityCommand::getNovTimes() { post(U::API_METHOD_NOV_TIMES); }
void ActivityCommand::playNovTurnTable() { post(U::API_METHOD_NOV_PLAY_TURNTABLE); }
void ActivityCommand::playSuperTurnTable() { post(U::API_METHOD_SUPERTURNTABLE_PLAY); }

void ActivityCommand::getRechargegiftData() { post(U::API_METHOD_RECHARGEGIFT_DATA); }
void ActivityCommand::getRechargegiftReward(const Value& params) {
    post(U::API_METHOD_RECHARGEGIFT_REWARD, pick(params, "type"));
}
void ActivityCommand::getLftarGameData() { post(U::API_METHOD_LFTAR_GAME_DATA); }
void ActivityCommand::getLftarGameReward(const Value& params) {
    post(U::API_METHOD_LFTAR_GAME_REWARD, pick(params, "type"));
}
void ActivityCommand::getSecretaryData() { post(U::API_METHOD_SECRETARY_DATA); }
void ActivityCommand::getSecretaryReward() { post(U::API_METHOD_SECRETARY_REWARD); }
void ActivityCommand::upgradeSecretary() { post(U::API_METHOD_SECRETARY_UPGRADE); }
void ActivityCommand::getTreasureBowlData() { post(U::API_METHOD_TREASURE_BOWL_DATA); }
void ActivityCommand::getTreasureBowlReward() { post(U::API_METHOD_TREASURE_BOWL_REWARD); }
void ActivityCommand::getTreasureBowlRank(const Value& params) {
    Value form = pick(params, "page");
    // An absent or null page leaves the form empty, and page 0 is then asked for explicitly.
    if (form.empty()) form["page"] = 0;
    post(U::API_METHOD_TREASURE_BOWL_RANK, form);
}
void ActivityCommand::getNationalFestivalData() { post(U::API_METHOD_NATIONAL_FESTIVAL_DATA); }
void ActivityCommand::getNationalFestivalReward() { post(U::API_METHOD_NATIONAL_FESTIVAL_REWARD); }

void ActivityCommand::tryGetSenior(int64_t blind) { post(U::API_METHOD_SENIOR, {{"blind", blind}}); }
void ActivityCommand::tryGetLotteryWorldReward() { post(U::API_METHOD_LOTTERYWORLD); }
void ActivityCommand::tryGetCardPlayReward() { post(U::API_MOTHOD_CARDPLAY); }
void ActivityCommand::tryGetChristmasReward(int type) { post(U::API_METHOD_CHRISTMAS, {{"type", type}}); }
void ActivityCommand::getChristmasTopupReward() { post(U::API_METHOD_CHRISTMAS_TOPUP); }
void ActivityCommand::doNovicesigninAction(int type) { post(U::API_METHOD_NOVICESIGNIN_DO, {{"type", type}}); }
void ActivityCommand::onGetCardTypeReward() { post(U::API_METHOD_CARDTYPE_REWARD); }
void ActivityCommand::onGet50MReward() { post(U::API_METHOD_GET_50M_REWARD); }
void ActivityCommand::onGetScoreLotteryReward(int type) {
    post(U::API_METHOD_GET_SCORE_LOTTERY_REWARD, {{"type", type}});
}
void ActivityCommand::onGetLuckCardTypeReward() { post(U::API_METHOD_GET_LUCK_CARDTYPE_REWARD); }
// The answers are reshaped by questionForm() first, so the caller passes them as collected, either
// as a list or as an object keyed by number.
void ActivityCommand::onGetQuestionReward(const Value& answers) { post(U::API_METHOD_QUESTION, questionForm(answers)); }
void ActivityCommand::onGetNationalDayHandReward() { post(U::API_METHOD_NATIONAL_DAY_HAND_REWARD); }
void ActivityCommand::onGetNationalDayPlayReward() { post(U::API_METHOD_NATIONAL_DAY_PLAY_REWARD); }
void ActivityCommand::onGetNationalDayRechargeReward() { post(U::API_METHOD_NATIONAL_DAY_RECHARGE_REWARD); }
void ActivityCommand::onGetAnniversary2LandingReward() { post(U::API_METHOD_ANNIVERSARY2_LANDING_REWARD); }
// The server's paths cross the names of these two rows; they are sent as the server has them.
void ActivityCommand::onGetAnniversary2PlayReward() { post(U::API_METHOD_ANNIVERSARY2_PLAY_REWARD); }
void ActivityCommand::onGetAnniversary2RechargeReward() { post(U::API_METHOD_ANNIVERSARY2_RECHARGE_REWARD); }
void ActivityCommand::onGetRechargeRebate() { post(U::API_METHOD_RECHARGE_REBATE); }

// Builds the two text fields of the question form: entries 1 to 9 joined with "|" and the free
// text of entry 10. The list ["A","B"] gives the result "A|B|||||||" and an empty feedback.
Value ActivityCommand::questionForm(const Value& answers) {
    // Entries 1..10 of a 1-based list: index 0 of a JSON list is entry 1.
    auto entry = [&](size_t i) -> const Value* {
        // The lower bound keeps i - 1 from wrapping round at 0, and the upper one makes a short
        // list yield null instead of reading past its end. An object is looked up by the number as
        // text, "1" to "10".
        if (answers.is_array()) return i >= 1 && i <= answers.size() ? &answers[i - 1] : nullptr;
        return val::field(answers, std::to_string(i));
    };
    std::string result;
    for (size_t i = 1; i <= 9; ++i) {
        // The separator is written even when the entry is missing, so there are always eight and
        // an answer's place tells which question it belongs to. Skipping blanks would shift the
        // later answers.
        if (i > 1) result += "|";
        if (const Value* v = entry(i)) result += val::text(*v).value_or("");
    }
    std::string feedback;
    // Only an object can carry feedback, and a plain text as entry 10 is ignored. The key is
    // spelled "addtion" here and must match what the code that fills in the answers writes.
    if (const Value* last = entry(10); last && last->is_object()) feedback = val::textOr(*last, "addtion");
    return {{"result", result}, {"feedback", feedback}};
}
