#include "app/views/PackageWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

PackageWnd::PackageWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::GLOBAL_PACKAGE, std::move(params)) {}

std::shared_ptr<PackageWnd> PackageWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<PackageWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void PackageWnd::handleData(int tab) {
    record("handleData", Value::array({tab}));
}
