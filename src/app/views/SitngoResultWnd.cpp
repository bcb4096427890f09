/*
 * Result window that keeps its own map from player id to name. receivePlayerInfo fills an entry
 * from the shared player records, and shownName reads only that map.
 */
#include "app/views/SitngoResultWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/info/GlobalVars.h"

using engine::Value;

SitngoResultWnd::SitngoResultWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::TOURNAMENT_SITNGO, std::move(params)) {}

std::shared_ptr<SitngoResultWnd> SitngoResultWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<SitngoResultWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

std::string SitngoResultWnd::shownName(int64_t playerId) const {
    auto it = names_.find(playerId);
    return it == names_.end() ? std::string() : it->second;
}

// Call it once the record is stored: a missing or null record changes nothing, so a name kept
// earlier stays.
void SitngoResultWnd::receivePlayerInfo(int64_t playerId) {
    const auto& others = GlobalVars::instance().otherPlayerInfo;
    auto it = others.find(engine::val::idKey(playerId));
    if (it != others.end() && it->second) names_[playerId] = it->second->playerName;
}
