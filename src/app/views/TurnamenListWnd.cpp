#include "app/views/TurnamenListWnd.h"

#include <string>
#include <utility>

#include "app/infomodel/LobbyInfoModel.h"

using engine::Value;

TurnamenListWnd::TurnamenListWnd(Value params) : RecordingWnd(std::string(WND_KEY), std::move(params)) {}

std::shared_ptr<TurnamenListWnd> TurnamenListWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<TurnamenListWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void TurnamenListWnd::changeToSitAndGo() {
    record("changeToSitAndGo");
}

void TurnamenListWnd::handleSpinAndGoData() {
    record("handleSpinAndGoData");
}

void TurnamenListWnd::handleDewaJudiData() {
    record("handleDewaJudiData");
}
void TurnamenListWnd::showWeekendMatchPanel() {
    LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic.clear();
    record("showWeekendMatchPanel");
}
