#include "app/views/StrongBoxChangeWnd.h"

#include <string>
#include <utility>

using engine::Value;

StrongBoxChangeWnd::StrongBoxChangeWnd(Value params) : RecordingWnd(std::string(WND_KEY), std::move(params)) {}

std::shared_ptr<StrongBoxChangeWnd> StrongBoxChangeWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<StrongBoxChangeWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void StrongBoxChangeWnd::receiveResult(bool ok) {
    record("receiveResult", Value::array({ok}));
}
