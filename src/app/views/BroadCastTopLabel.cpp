#include "app/views/BroadCastTopLabel.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

BroadCastTopLabel::BroadCastTopLabel(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::GLOBAL_SYSTEM_PROMPT, std::move(params), false) {}

std::shared_ptr<BroadCastTopLabel> BroadCastTopLabel::create(engine::Node* parent, Value params) {
    created().push_back(params);
    auto w = makeWnd<BroadCastTopLabel>(std::move(params));
    w->attachTo(parent);
    return w;
}

std::vector<Value>& BroadCastTopLabel::created() {
    static std::vector<Value> list;
    return list;
}
