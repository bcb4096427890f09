#include "app/views/BroadCastInputLayer.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

BroadCastInputLayer::BroadCastInputLayer(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::GLOBAL_SYSTEM_PROMPT, std::move(params)) {}

std::shared_ptr<BroadCastInputLayer> BroadCastInputLayer::create(engine::Node* parent, Value params) {
    auto w = makeWnd<BroadCastInputLayer>(std::move(params));
    w->attachTo(parent);
    return w;
}

void BroadCastInputLayer::updateTyphonCnt() {
    record("updateTyphonCnt");
}
