#include "app/command/ActivityCommand.h"

#include <memory>
#include <string>
#include <string_view>

#include "app/const/URLConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/net/HTTPRequest.h"

namespace {
std::unique_ptr<ActivityCommand>& slot() {
    static std::unique_ptr<ActivityCommand> p;
    return p;
}
void post(std::string_view route, engine::Value form = engine::Value::object()) {
    form["token"] = GlobalVars::instance().accessToken;
    HTTPRequest::instance().connect(route, form);
}
}  // namespace

ActivityCommand& ActivityCommand::instance() {
    if (!slot()) slot() = std::make_unique<ActivityCommand>();
    return *slot();
}

void ActivityCommand::resetInstance() { slot().reset(); }

void ActivityCommand::getDailyRewardStatus() { post(URLConst::API_METHOD_DAILY_REWARD_STATUS); }
void ActivityCommand::getDailyReward(const engine::Value& params) {
    post(URLConst::API_METHOD_GET_DAILY_REWARD, {{"key", engine::val::textOr(params, "key")}});
}
void ActivityCommand::getFirstRechargeState() { post(URLConst::API_METHOD_FIRST_RECHARGE); }
void ActivityCommand::getBankruptcyStatus() { post(URLConst::API_METHOD_BANKRUPTCY); }
void ActivityCommand::getBankruptcyReward() { post(URLConst::API_METHOD_BANKRUPTCY_REWARD); }
void ActivityCommand::getTempActivityList() { post(URLConst::API_METHOD_GET_TEMP_ACTIVITY_LIST); }
void ActivityCommand::getSigninList() { post(URLConst::API_METHOD_SIGN_LIST); }
void ActivityCommand::get7DayList() { post(URLConst::API_METHOD_NEWBIE_LOGIN_LIST); }

void ActivityCommand::livenessFace() {
    const auto& tasks = ActivityInfoModel::instance().livenessInfo.taskList;
    auto it = tasks.find(LivenessInfo::TASK_FACE);
    if (it != tasks.end() && it->second != 0) return;
    post(URLConst::API_METHOD_LIVENESS_REPLAY);
}

void ActivityCommand::tutorialComplete() { post(URLConst::API_METHOD_TUTORIAL_COMPLETE); }

// ---- Wheels, turntables and the Lftar game

void ActivityCommand::getTurntableTimes() { post(URLConst::API_METHOD_TURNTABLE_TIMES); }
void ActivityCommand::playTurntable() { post(URLConst::API_METHOD_TURNTABLE_PLAY); }
void ActivityCommand::getTokenWheelData() { post(URLConst::API_METHOD_LUCKY_WHEEL_DATA); }
void ActivityCommand::playTokenWheel(const engine::Value& params) {
    post(URLConst::API_METHOD_LUCKY_WHEEL_PLAY, {{"type", engine::val::textOr(params, "type")}});
}
void ActivityCommand::caishen() { post(URLConst::API_METHOD_CAISHEN); }
void ActivityCommand::caishenstart() { post(URLConst::API_METHOD_CAISHENSTART); }
void ActivityCommand::getNovTimes() { post(URLConst::API_METHOD_NOV_TIMES); }
void ActivityCommand::playNovTurnTable() { post(URLConst::API_METHOD_NOV_PLAY_TURNTABLE); }
void ActivityCommand::playSuperTurnTable() { post(URLConst::API_METHOD_SUPERTURNTABLE_PLAY); }
void ActivityCommand::getLftarGameData() { post(URLConst::API_METHOD_LFTAR_GAME_DATA); }
void ActivityCommand::getLftarGameReward(const engine::Value& params) {
    post(URLConst::API_METHOD_LFTAR_GAME_REWARD, {{"type", engine::val::textOr(params, "type")}});
}

// --- Event windows.

void ActivityCommand::redblackCardBet(const engine::Value& bets) {
    post(URLConst::API_METHOD_RED_BLACK_CARD, {{"bets", bets.dump()}});
}
void ActivityCommand::luckyBagData(const engine::Value& params) {
    post(URLConst::API_METHOD_LUCKY_BAG_DATA, {{"type", engine::val::intOr(params, "type", 0)}});
}
void ActivityCommand::luckyBagRankList(const engine::Value& params) {
    post(URLConst::API_METHOD_LUCKY_BAG_RANK_LIST,
         {{"start", engine::val::intOr(params, "start", 0)}, {"count", engine::val::intOr(params, "count", 30)}});
}
void ActivityCommand::luckyBagAward(const engine::Value& params) {
    post(URLConst::API_METHOD_LUCKY_BAG_AWARD,
         {{"type", engine::val::intOr(params, "type", 0)}, {"index", engine::val::intOr(params, "index", 0)}});
}
void ActivityCommand::luckyBagSelfRecord() { post(URLConst::API_METHOD_LUCKY_BAG_SELF_RECORD); }
void ActivityCommand::luckyBagReset(const engine::Value& params) {
    post(URLConst::API_METHOD_LUCKY_BAG_RESET, {{"type", engine::val::intOr(params, "type", 0)}});
}
void ActivityCommand::getTreasureBowlData() { post(URLConst::API_METHOD_TREASURE_BOWL_DATA); }
void ActivityCommand::getTreasureBowlReward() { post(URLConst::API_METHOD_TREASURE_BOWL_REWARD); }
void ActivityCommand::getTreasureBowlRank(const engine::Value& params) {
    post(URLConst::API_METHOD_TREASURE_BOWL_RANK, {{"page", engine::val::intOr(params, "page", 0)}});
}
void ActivityCommand::getSecretaryData() { post(URLConst::API_METHOD_SECRETARY_DATA); }
void ActivityCommand::getSecretaryReward() { post(URLConst::API_METHOD_SECRETARY_REWARD); }
void ActivityCommand::upgradeSecretary() { post(URLConst::API_METHOD_SECRETARY_UPGRADE); }
void ActivityCommand::getNationalFestivalData() { post(URLConst::API_METHOD_NATIONAL_FESTIVAL_DATA); }
void ActivityCommand::getNationalFestivalReward() { post(URLConst::API_METHOD_NATIONAL_FESTIVAL_REWARD); }

void ActivityCommand::onGetQuestionReward(const engine::Value& answers) {
    std::string result;
    for (size_t i = 0; i < 9; ++i) {
        if (i) result += "|";
        if (answers.is_array() && i < answers.size()) result += engine::val::text(answers[i]).value_or("");
    }
    std::string feedback;
    if (answers.is_array() && answers.size() >= 10 && answers[9].is_object()) feedback = engine::val::textOr(answers[9], "addtion");
    post(URLConst::API_METHOD_QUESTION, {{"result", result}, {"feedback", feedback}});
}
