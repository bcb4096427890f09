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
void ActivityCommand::getRechargegiftData() { post(URLConst::API_METHOD_RECHARGEGIFT_DATA); }
void ActivityCommand::getRechargegiftReward(int tier) {
    post(URLConst::API_METHOD_RECHARGEGIFT_REWARD, {{"type", tier}});
}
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
