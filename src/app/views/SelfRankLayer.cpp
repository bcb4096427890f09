#include "app/views/SelfRankLayer.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

SelfRankLayer::SelfRankLayer(Value params, std::function<void()> callBack)
    : PanelWnd(std::string(WND_KEY), LangConst::TOURNAMENT_GAME_FINISH, std::move(params)), callBack_(std::move(callBack)) {}

std::shared_ptr<SelfRankLayer> SelfRankLayer::create(engine::Node* parent, Value params,
                                                     std::function<void()> callBack) {
    auto w = makeWnd<SelfRankLayer>(std::move(params), std::move(callBack));
    w->attachTo(parent);
    return w;
}

void SelfRankLayer::pressFirst() {
    auto keep = std::static_pointer_cast<SelfRankLayer>(shared_from_this());
    if (callBack_) callBack_();
    dispose();
}

void SelfRankLayer::pressSecond() {
    if (engine::val::intOr(params(), "buttonNum", 1) >= 2) dispose();
}
