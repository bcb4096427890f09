#include "app/views/FriendDetailWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

FriendDetailWnd::FriendDetailWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::ROOMSERVICE_DETAIL_PROFILE, std::move(params)) {}

std::shared_ptr<FriendDetailWnd> FriendDetailWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<FriendDetailWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void FriendDetailWnd::handleData() {
    record("handleData");
}
