#include "app/views/BroadCastInputLayer.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"

using engine::Value;

BroadCastInputLayer::BroadCastInputLayer(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_SYSTEM_PROMPT, std::move(params)) {}

std::shared_ptr<BroadCastInputLayer> BroadCastInputLayer::create(engine::Node* parent, Value params) {
    auto w = makeWnd<BroadCastInputLayer>(std::move(params));
    w->attachTo(parent);
    w->updateTyphonCnt();
    return w;
}

void BroadCastInputLayer::updateTyphonCnt() {
    label("typhonCount")->setString(Lang::instance().parse(LangConst::GLOBAL_TYPHON_COUNT) + ": " +
                                    std::to_string(GlobalVars::instance().selfInfo->typhonCnt));
}
