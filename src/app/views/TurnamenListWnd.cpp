/*
 * Tournament hall that tracks the shown tab and loads its list on demand. The lists live in the
 * shared LobbyInfoModel, so a tab asks through MainUICommand only when its entry is absent there.
 * The show methods delete the entry first and so force a new request.
 */
#include "app/views/TurnamenListWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/command/MainUICommand.h"
#include "app/const/RoomConst.h"
#include "app/infomodel/LobbyInfoModel.h"

using engine::Value;

TurnamenListWnd::TurnamenListWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::TOURNAMENT_WEEKENDTURNAMENT, std::move(params)) {}

std::shared_ptr<TurnamenListWnd> TurnamenListWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<TurnamenListWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void TurnamenListWnd::changeToSitAndGo() {
    tab_ = Tab::SitAndGo;
    // Only the key is tested: a stored list without rooms still counts as loaded and is not asked
    // for again.
    if (!LobbyInfoModel::instance().lobbyInfo._roomListDic.count(RoomConst::SitngoRoomType))
        MainUICommand::instance().loadRoomList({{"room_type", RoomConst::SitngoRoomType}});
}

void TurnamenListWnd::handleSpinAndGoData() {
    tab_ = Tab::SpinAndGo;
    if (!LobbyInfoModel::instance().lobbyInfo._roomListDic.count(RoomConst::SpinAndGoRoomType))
        MainUICommand::instance().getSpinngoList();
}

void TurnamenListWnd::handleDewaJudiData() {
    tab_ = Tab::Weekend;
    const auto& dic = LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic;
    // One of the two weekend entries is enough to skip the request; it goes out only when both are
    // absent.
    if (!dic.count(RoomConst::Weekend1MuId) && !dic.count(RoomConst::Weekend2MuId))
        MainUICommand::instance().getMuList({{"type", 4}});
}
void TurnamenListWnd::showSitAndGoPanel() {
    // Must come before the tab change, which would otherwise find the old list and send nothing.
    // Erasing an absent key does no harm.
    LobbyInfoModel::instance().lobbyInfo._roomListDic.erase(RoomConst::SitngoRoomType);
    changeToSitAndGo();
}

void TurnamenListWnd::showSpinAndGoPanel() {
    LobbyInfoModel::instance().lobbyInfo._roomListDic.erase(RoomConst::SpinAndGoRoomType);
    handleSpinAndGoData();
}

void TurnamenListWnd::showWeekendMatchPanel() {
    // Clears the whole dictionary, since a single entry left behind would stop the request.
    LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic.clear();
    handleDewaJudiData();
}
