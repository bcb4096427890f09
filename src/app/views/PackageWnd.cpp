/*
 * Fills the backpack panel's rows from the lobby's package records, copied before sorting so the
 * stored order stays untouched.
 */
#include "app/views/PackageWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/infomodel/LobbyInfoModel.h"

using engine::Value;

PackageWnd::PackageWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_PACKAGE, std::move(params)) {}

std::shared_ptr<PackageWnd> PackageWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<PackageWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void PackageWnd::handleData(int tab) {
    tab_ = tab;
    rows_ = Value::array();
    const auto& items = LobbyInfoModel::instance().lobbyInfo._packageInfo;
    // rows_ was emptied above, so without a record array the list is empty, not stale.
    if (!items.is_array()) return;
    std::vector<Value> rows;
    for (const auto& r : items)
        if (r.is_object()) rows.push_back(r);
    // A record without item_id counts as 0: ids 5, none, 2 come out as none, 2, 5.
    std::stable_sort(rows.begin(), rows.end(), [](const Value& a, const Value& b) {
        return engine::val::intOr(a, "item_id", 0) < engine::val::intOr(b, "item_id", 0);
    });
    for (auto& r : rows) rows_.push_back(std::move(r));
}
