#include "app/views/FriendWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/info/GlobalVars.h"

using engine::Value;

FriendWnd::FriendWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_FRIEND, std::move(params)) {}

std::shared_ptr<FriendWnd> FriendWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<FriendWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void FriendWnd::handleData(const engine::Value& ids, int tab) {
    tab_ = tab;
    rowIds_.clear();
    if (!ids.is_array()) return;
    const auto& others = GlobalVars::instance().otherPlayerInfo;
    for (const auto& v : ids) {
        auto id = engine::val::integer(v);
        if (id && others.count(engine::val::idKey(*id))) rowIds_.push_back(*id);
    }
}
