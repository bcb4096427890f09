#include "app/command/ActivityCommand.h"

#include <memory>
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
