#include "app/views/StrongBoxEntranceWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/info/GlobalVars.h"

using engine::Value;

StrongBoxEntranceWnd::StrongBoxEntranceWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::STRONGBOX_STRONGBOX, std::move(params)) {}

std::shared_ptr<StrongBoxEntranceWnd> StrongBoxEntranceWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<StrongBoxEntranceWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void StrongBoxEntranceWnd::passwordWrong() {
    GlobalVars::instance().serverInfoModel.strongBoxPwd.clear();
    record("passwordWrong");
}
