/*
 * Records each room-list notice and loads the list on demand, using the shared lobby info to
 * decide whether a request is needed.
 */
#include "app/views/RoomListWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/command/MainUICommand.h"
#include "app/infomodel/LobbyInfoModel.h"

using engine::Value;

RoomListWnd::RoomListWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::GLOBAL_ENTER_ROOM, std::move(params)) {}

std::shared_ptr<RoomListWnd> RoomListWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<RoomListWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

// Only the key's presence is tested, so a list stored empty counts as held and sends no request.
void RoomListWnd::handleRoomListData(int64_t listKey) {
    record("handleRoomListData", Value::array({listKey}));
    // A list not held yet is asked for; its reply redraws the window.
    if (!LobbyInfoModel::instance().lobbyInfo._roomListDic.count(listKey))
        MainUICommand::instance().loadRoomList({{"room_type", listKey}});
}
