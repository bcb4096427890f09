#include "app/views/StrongBoxChangeWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/views/StrongBoxEntranceWnd.h"

using engine::Value;

StrongBoxChangeWnd::StrongBoxChangeWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::STRONGBOX_EDIT_PWD, std::move(params)) {}

std::shared_ptr<StrongBoxChangeWnd> StrongBoxChangeWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<StrongBoxChangeWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void StrongBoxChangeWnd::receiveResult(bool ok) {
    record("receiveResult", Value::array({ok}));
    if (!ok) return;
    // The new password is kept by the window when it sends the change.
    auto keep = shared_from_this();
    StrongBoxEntranceWnd::create(getParent(), {{"scale", 1.5}});
    dispose();
}
