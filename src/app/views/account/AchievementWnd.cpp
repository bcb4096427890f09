/*
 * Keeps the set of achievement ids found in the lobby model, which isAchieved then looks up. The
 * set is a snapshot that changes only when handleData runs.
 */
#include "app/views/account/AchievementWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/infomodel/LobbyInfoModel.h"

using engine::Value;

WND_CATALOGUE(AchievementWnd, [](engine::Node* parent) { return AchievementWnd::create(parent); });

AchievementWnd::AchievementWnd(Value params)
    : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_ACHIEVEMENT, std::move(params)) {
    setName("AchievementWnd");
}

std::shared_ptr<AchievementWnd> AchievementWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<AchievementWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void AchievementWnd::handleData() {
    // Cleared before the type check, so a list that is not an array leaves nothing achieved
    // instead of the old ids.
    achieved_.clear();
    const auto& list = LobbyInfoModel::instance().lobbyInfo._achievementList;
    if (!list.is_array()) return;
    for (const auto& row : list) {
        // A row without a readable id is skipped, and a repeated id is stored once.
        if (auto id = engine::val::integer(row, "id")) achieved_.insert(*id);
    }
}
