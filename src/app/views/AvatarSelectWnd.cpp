#include "app/views/AvatarSelectWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

AvatarSelectWnd::AvatarSelectWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::ROOMSERVICE_DETAIL_PROFILE, std::move(params)) {}

std::shared_ptr<AvatarSelectWnd> AvatarSelectWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<AvatarSelectWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void AvatarSelectWnd::updateUsingPhoto() {
    record("updateUsingPhoto");
}
