/*
 * Builds two small modal windows from layouts: each finds its buttons in onOpen, wires them,
 * centres the root and plays the opening. The prompt joins the parent named in its params, runs
 * the caller's accept action and closes itself. The congratulation is attached by its create, and
 * both of its buttons just close it.
 */
#include "app/views/common/TutorialAlert.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

namespace {
WndParams alertParams(const TutorialAlertParams& p) {
    WndParams w;
    w.parent = p.parent;
    w.layout = TutorialAlert::LAYOUT;
    // Full screen and transparent: the lobby stays visible but cannot be touched.
    w.modal = true;
    return w;
}

std::shared_ptr<engine::Label> text(engine::Node* parent, const char* name, std::string_view key, float size, float x,
                                    float y, float width) {
    auto l = std::make_shared<engine::Label>(Lang::instance().parse(key), "Tahoma", size);
    l->setName(name);
    // Height 0 leaves the label free to grow downwards in wrapped lines; only the width is fixed.
    l->setDimensions(width, 0);
    l->setHorizontalAlignment(engine::TextHAlign::Center);
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition({x, y});
    parent->addChild(l);
    return l;
}

}  // namespace

// The catalogue supplies a parent and nothing else, so a prompt opened this way has no accept
// action: its tutorial button just closes it.
WND_CATALOGUE(TutorialAlert, [](engine::Node* parent) {
    TutorialAlertParams p;
    p.parent = parent;
    return TutorialAlert::create(p);
});
WND_CATALOGUE(TutorialCompleteWnd, [](engine::Node* parent) { return TutorialCompleteWnd::create(parent); });

TutorialAlert::TutorialAlert(TutorialAlertParams params)
    : Wnd(std::string(WND_KEY), alertParams(params)), params_(std::move(params)) {}

std::shared_ptr<TutorialAlert> TutorialAlert::create(TutorialAlertParams params) {
    return makeWnd<TutorialAlert>(std::move(params));
}

void TutorialAlert::onOpen() {
    setName("TutorialAlert");
    auto bg = need("tutorialbg");
    auto tutorial = need<engine::Button>("tutorialButton");
    auto close = need<engine::Button>("closeButton");
    const float cx = bg->getContentSize().width / 2;
    // Both texts are placed from the background's middle: at a height of 300 the content sits at
    // 170 and the title at 230.
    const float contentY = bg->getContentSize().height / 2 + 20;
    text(bg.get(), "content", LangConst::ACTIVITY_TUTORIAL_CONTENT, 24, cx, contentY, 480);
    text(bg.get(), "title", LangConst::ACTIVITY_TUTORIAL_TITLE, 30, cx, contentY + 60, 480);
    setKeyText("tutorialButton", LangConst::LOBBY_WATCH_TUTORIAL);
    tutorial->setTitleFontSize(28);
    onClick(tutorial, &TutorialAlert::pressTutorial);
    onClick(close, &TutorialAlert::closeWnd);
    if (auto root = layout()) {
        root->setAnchorPoint({0.5f, 0.5f});
        // A scale of 0 or less would hide or mirror the panel, so it falls back to 1.
        root->setScale(params_.scale > 0 ? params_.scale : 1);
        // Each coordinate falls back by itself: with only x given, y is still the screen's centre.
        root->setPosition({params_.x.value_or(screen::centreX()), params_.y.value_or(screen::centreY())});
        playOpen(*root);
    }
}

void TutorialAlert::pressTutorial() {
    // The accept action may drop the last outside reference to this prompt; `keep` holds it alive
    // until closeWnd has run.
    auto keep = shared_from_this();
    // The accept action replaces the scene; the prompt goes with its lobby or here.
    if (auto yes = params_.yesCallBack) yes();
    closeWnd();
}

void TutorialAlert::closeWnd() { dispose(); }

namespace {
WndParams rewardParams() {
    WndParams w;
    w.layout = TutorialCompleteWnd::LAYOUT;
    w.modal = true;
    return w;
}
}  // namespace

TutorialCompleteWnd::TutorialCompleteWnd() : Wnd(std::string(WND_KEY), rewardParams()) {}

std::shared_ptr<TutorialCompleteWnd> TutorialCompleteWnd::create(engine::Node* parent) {
    auto w = makeWnd<TutorialCompleteWnd>();
    w->attachTo(parent, 10);
    return w;
}

void TutorialCompleteWnd::onOpen() {
    setName("TutorialCompleteWnd");
    addDim(64);
    auto close = need<engine::Button>("closeButton");
    auto reward = need<engine::Button>("rewardButton");
    setKeyText("title", LangConst::TUTORIALTIP_CONG_YOU_WIN);
    onClick(close, [this] { dispose(); });
    onClick(reward, [this] { dispose(); });
    setText("rewardButton", "OK");
    reward->setTitleFontSize(30);
    if (auto root = layout()) {
        root->setAnchorPoint({0.5f, 0.5f});
        root->setPosition(screen::centre());
        playOpen(*root);
    }
}
