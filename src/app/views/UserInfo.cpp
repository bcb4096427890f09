/*
 * Hands its two update calls, handleData and updatePhoto, to record by name and draws nothing
 * itself. create builds the window first and then attaches it to the parent.
 */
#include "app/views/UserInfo.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

UserInfo::UserInfo(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::ROOMSERVICE_DETAIL_PROFILE, std::move(params)) {}

std::shared_ptr<UserInfo> UserInfo::create(engine::Node* parent, Value params) {
    auto w = makeWnd<UserInfo>(std::move(params));
    w->attachTo(parent);
    return w;
}

void UserInfo::handleData() {
    record("handleData");
}

void UserInfo::updatePhoto() {
    record("updatePhoto");
}
