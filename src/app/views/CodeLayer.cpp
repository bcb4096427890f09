/*
 * Asks for an activity code and passes it to the activity command. Opening fills the texts, builds
 * the input field inside "inputBg", then scales, places and makes the panel draggable. Confirming
 * leaves the window open in both cases, whether the code was empty or sent.
 */
#include "app/views/CodeLayer.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/views/ActivityViews.h"
#include "app/command/ActivityCommand.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "common/DownTip.h"
#include "engine/ui/Widgets.h"

using engine::Value;

WND_CATALOGUE(CodeLayer, [](engine::Node* parent) { return CodeLayer::create(parent); });

CodeLayer::CodeLayer(engine::Node* parent, Value params)
    : Wnd(std::string(WND_KEY), activityviews::modalParams(CodeLayer::LAYOUT)),
      owner_(parent),
      params_(std::move(params)) {
    setName("CodeLayer");
}

std::shared_ptr<CodeLayer> CodeLayer::create(engine::Node* parent, Value params) {
    auto w = makeWnd<CodeLayer>(parent, std::move(params));
    // The parent is handed to the constructor as well, because confirm later shows its hint on it.
    if (parent && !w->getParent()) parent->addChild(w, 60);
    return w;
}

void CodeLayer::onOpen() {
    addDim(64);
    btn_ = need<engine::Button>("btn");
    auto inputBg = need<engine::ImageView>("inputBg");
    need<engine::Text>("codeTitle");
    setKeyText("codeTitle", LangConst::GLOBAL_CODE);
    setKeyText("btn", LangConst::GLOBAL_CONFIRM);
    btn_->setTitleFontName("Tahoma");
    btn_->setTitleFontSize(24);
    input_ = std::make_shared<engine::TextField>(Lang::instance().parse(LangConst::ACTIVITY_INPUT_CODE), "Tahoma", 24);
    input_->setName("codeInput");
    input_->setContentSize({200, 35});
    input_->setTextColor({255, 0, 0});
    input_->setMaxLength(MAX_LENGTH);
    // The field is a child of "inputBg", so its position is relative to that image: half its size
    // is the centre.
    input_->setPosition({inputBg->getContentSize().width / 2, inputBg->getContentSize().height / 2});
    inputBg->addChild(input_);
    onClick(btn_, &CodeLayer::confirm);
    auto root = layout();
    if (!root) return;
    root->setScale(static_cast<float>(engine::val::numOr(params_, "scale", 1)));
    root->setAnchorPoint({0.5f, 0.5f});
    const auto x = engine::val::num(params_, "x");
    const auto y = engine::val::num(params_, "y");
    // Tests whether the parameter is present, not its value, so an explicit 0 is kept as a
    // position and only a missing one falls back to the screen centre.
    root->setPosition({x ? static_cast<float>(*x) : screen::centreX(), y ? static_cast<float>(*y) : screen::centreY()});
    const auto size = root->getContentSize();
    // The drag area is the size on screen, so the scale must be set before this: a panel 400 wide
    // at scale 0.5 gives 200.
    addMoveTouchEvent(shared_from_this(), root,
                      engine::Size{size.width * root->getScaleX(), size.height * root->getScaleY()});
}

void CodeLayer::confirm() {
    const std::string code = input_->getString();
    if (code.empty()) {
        DOWNTIP::show(Lang::instance().parse(LangConst::DIALOG_HINT_CANT_INPUT_BLANK), 3, owner_);
        return;
    }
    ActivityCommand::instance().jihuoma(Value{{"code", code}});
}
