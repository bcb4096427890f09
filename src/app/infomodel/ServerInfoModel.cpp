/*
 * Runs the server clock between server messages by adding elapsed device seconds to the last known
 * time.
 */
#include "app/infomodel/ServerInfoModel.h"

#include <cmath>

#include "app/const/SysConst.h"
#include "app/info/GlobalVars.h"
#include "app/utils/Area.h"
#include "engine/base/Scheduler.h"

namespace {
int64_t deviceSeconds() { return static_cast<int64_t>(std::floor(engine::runtime().clock->now())); }
}  // namespace

ServerInfoModel::ServerInfoModel() : lang(SysConst::langOfArea(currentArea())) {}

ServerInfoModel& ServerInfoModel::instance() { return GlobalVars::instance().serverInfoModel; }

void ServerInfoModel::setServerTime(int64_t value) {
    serverTime = value;
    localTime = deviceSeconds();
    known_ = true;
}

int64_t ServerInfoModel::getServerTime() {
    if (!known_) return 0;
    int64_t now = deviceSeconds();
    // Set to 1000 at device second 50, a read at 53 gives 1003; moving localTime too stops those 3
    // seconds being added twice.
    serverTime += now - localTime;
    localTime = now;
    return serverTime;
}
