/*
 * Strong-box main window that turns each call into a record entry named after the method. Only
 * updateInBoxChips passes data along.
 */
#include "app/views/StrongBoxMainWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

StrongBoxMainWnd::StrongBoxMainWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::STRONGBOX_MAIN, std::move(params)) {}

std::shared_ptr<StrongBoxMainWnd> StrongBoxMainWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<StrongBoxMainWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

// The balance travels as a one-element array, the argument list of the recorded call.
void StrongBoxMainWnd::updateInBoxChips(int64_t chips) {
    record("updateInBoxChips", Value::array({chips}));
}

void StrongBoxMainWnd::getSuccess() {
    record("getSuccess");
}

void StrongBoxMainWnd::saveSuccess() {
    record("saveSuccess");
}
