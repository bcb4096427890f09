#include "app/views/StrongBoxCreateWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

StrongBoxCreateWnd::StrongBoxCreateWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::STRONGBOX_CREATE_PWD, std::move(params)) {}

std::shared_ptr<StrongBoxCreateWnd> StrongBoxCreateWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<StrongBoxCreateWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}
