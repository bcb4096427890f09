/*
 * Builds a modal box with one text field and posts the typed code when the button is pressed.
 * Input events go to fitCode, which adapts the font size to the field. confirm lets one request
 * run at a time, and the request-loss hook calls codeLost, which shows a toast. The toasts are
 * given owner_, the parent passed at creation, not this window.
 */
#include "app/views/activities/CodeLayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/views/activities/ActivityViews.h"
#include "app/command/ActivityCommand.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "common/DownTip.h"
#include "engine/ui/Widgets.h"

using engine::Value;

namespace {
constexpr float kInputRim = 10;
constexpr float kCodeSize = 24;
constexpr float kMinCodeSize = 12;
}  // namespace

WND_CATALOGUE(CodeLayer, [](engine::Node* parent) { return CodeLayer::create(parent); });
// A code whose reply never came: said, and the button free for another try.
REQUEST_LOST(CodeLayer, CodeLayer::WND_KEY.data(), URLConst::API_METHOD_JIHUOMA, [](CodeLayer& w) { w.codeLost(); });

CodeLayer::CodeLayer(engine::Node* parent, Value params)
    : Wnd(std::string(WND_KEY), activityviews::modalParams(CodeLayer::LAYOUT)),
      owner_(parent),
      params_(std::move(params)) {
    setName("CodeLayer");
}

std::shared_ptr<CodeLayer> CodeLayer::create(engine::Node* parent, Value params) {
    auto w = makeWnd<CodeLayer>(parent, std::move(params));
    if (parent && !w->getParent()) parent->addChild(w, 60);
    return w;
}

void CodeLayer::onOpen() {
    addDim();
    btn_ = need<engine::Button>("btn");
    auto inputBg = need<engine::ImageView>("inputBg");
    need<engine::Text>("codeTitle");
    setKeyText("codeTitle", LangConst::GLOBAL_CODE);
    setKeyText("btn", LangConst::GLOBAL_CONFIRM);
    btn_->setTitleFontName("Tahoma");
    btn_->setTitleFontSize(24);
    input_ = std::make_shared<engine::TextField>(Lang::instance().parse(LangConst::ACTIVITY_INPUT_CODE), "Tahoma", 24);
    input_->setName("codeInput");
    // The field fills the white box, less its rim, and its text is centred in it.
    const engine::Size box = inputBg->getContentSize();
    input_->setAnchorPoint({0.5f, 0.5f});
    // The rim comes off both sides: a box 300 wide leaves a field of 280, which is also the room
    // fitCode works with.
    input_->setContentSize({box.width - 2 * kInputRim, 35});
    input_->setTextHorizontalAlignment(engine::TextHAlign::Center);
    input_->setTextColor({255, 0, 0});
    input_->setMaxLength(MAX_LENGTH);
    input_->setPosition({box.width / 2, box.height / 2});
    inputBg->addChild(input_);
    input_->addEventListener([this](engine::TextField*, engine::TextField::EventType) { fitCode(); });
    // The listener has not fired yet, so the text shown at opening is fitted by a direct call.
    fitCode();
    onClick(btn_, &CodeLayer::confirm);
    auto root = layout();
    if (!root) return;
    root->setScale(static_cast<float>(engine::val::numOr(params_, "scale", 1)));
    root->setAnchorPoint({0.5f, 0.5f});
    const auto x = engine::val::num(params_, "x");
    const auto y = engine::val::num(params_, "y");
    // Each coordinate falls back to the screen centre by itself, so x can be given without y.
    root->setPosition({x ? static_cast<float>(*x) : screen::centreX(), y ? static_cast<float>(*y) : screen::centreY()});
    const auto size = root->getContentSize();
    // The size handed over is the scaled one, so the scale must be set before this: a root of 400
    // x 300 at scale 0.5 gives 200 x 150.
    addMoveTouchEvent(shared_from_this(), root,
                      engine::Size{size.width * root->getScaleX(), size.height * root->getScaleY()});
}

// A long code is drawn smaller, never below kMinCodeSize, so that the longest
// code the field takes stays inside the white box.
void CodeLayer::fitCode() {
    const std::string shown = input_->displayedText();
    const float room = input_->getContentSize().width;
    // Measured on a separate text at full size, so that the result does not depend on the font
    // size left by the previous fit.
    engine::Text probe(shown, "Tahoma", kCodeSize);
    const float w = probe.getContentSize().width;
    // Width is taken to grow in proportion to font size. In a room of 280, text 400 wide gives 24
    // * 280 / 400 = 16.8, floored to 16; text 960 wide gives 7, raised to 12. Text that fits, or
    // is empty, gets 24.
    const float size = w > room && w > 0 ? std::max(kMinCodeSize, std::floor(kCodeSize * room / w)) : kCodeSize;
    input_->setFontSize(size);
}

void CodeLayer::confirm() {
    const std::string code = input_->getString();
    if (code.empty()) {
        DOWNTIP::show(Lang::instance().parse(LangConst::DIALOG_HINT_CANT_INPUT_BLANK), 3, owner_);
        return;
    }
    // One code at a time: its reply or loss frees the button.
    if (!beginRequest(URLConst::API_METHOD_JIHUOMA)) return;
    ActivityCommand::instance().jihuoma(Value{{"code", code}});
}

void CodeLayer::codeLost() {
    DOWNTIP::show(Lang::instance().parse(LangConst::GLOBAL_NETWORK_CONNECT_ERROR), 3, owner_);
}
