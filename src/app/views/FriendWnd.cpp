#include "app/views/FriendWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

FriendWnd::FriendWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::GLOBAL_FRIEND, std::move(params)) {}

std::shared_ptr<FriendWnd> FriendWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<FriendWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void FriendWnd::handleData(const engine::Value& ids, int tab) {
    record("handleData", Value::array({ids, tab}));
}
