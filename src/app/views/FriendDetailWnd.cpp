/*
 * Fills a player card from records already held in GlobalVars; create attaches the panel first and
 * then fills it once, so later record changes need another handleData call.
 */
#include "app/views/FriendDetailWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/info/GlobalVars.h"
#include "app/utils/StringTools.h"

using engine::Value;

FriendDetailWnd::FriendDetailWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::ROOMSERVICE_DETAIL_PROFILE, std::move(params)) {}

std::shared_ptr<FriendDetailWnd> FriendDetailWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<FriendDetailWnd>(std::move(params));
    w->attachTo(parent);
    w->handleData();
    return w;
}

void FriendDetailWnd::handleData() {
    auto& g = GlobalVars::instance();
    const int64_t id = engine::val::intOr(params(), "playerId", 0);
    std::shared_ptr<PlayerInfo> p;
    // The own id is answered from selfInfo before the table of other players is searched; a
    // missing `playerId` counts as 0.
    if (g.selfInfo && id == g.selfInfo->playerId) {
        p = g.selfInfo;
    } else {
        auto it = g.otherPlayerInfo.find(engine::val::idKey(id));
        if (it != g.otherPlayerInfo.end()) p = it->second;
    }
    if (!p) return;
    label("chipLabel")->setString(StringTools::partNum(p->money));
    label("playerLevel")->setString(std::to_string(p->level));
    label("playerID")->setString(std::to_string(p->playerId));
    label("playerWinRate")->setString(p->winRate());
}
