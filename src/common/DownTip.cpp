#include "common/DownTip.h"

#include <algorithm>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"

namespace {
WndParams tipParams() {
    WndParams p;
    p.layout = TopDownTip::LAYOUT;
    return p;
}
}  // namespace

WND_CATALOGUE(TopDownTip, [](engine::Node* parent) { return TopDownTip::show("-", 3, parent); });

float TopDownTip::bannerScale(float bannerWidth, float screenWidth, float screenHeight) {
    if (bannerWidth <= 0) return kMaxScale;
    // Windows are centred and shrink with a narrow or a low screen, their close buttons with them.
    const float room = 2 * kMaxHalfWidth * std::min({1.0f, screenWidth / kDesignWidth, screenHeight / kDesignHeight});
    return std::clamp(room / bannerWidth, kMinScale, kMaxScale);
}

TopDownTip::TopDownTip(DownTipParams params) : Wnd({}, tipParams()), params_(std::move(params)) {}

std::shared_ptr<TopDownTip> TopDownTip::create(DownTipParams params) { return makeWnd<TopDownTip>(std::move(params)); }

std::shared_ptr<TopDownTip> TopDownTip::show(DownTipParams params, engine::Node* parent) {
    auto t = create(std::move(params));
    t->attachTo(parent ? parent : engine::director().getRunningScene().get(), 1100);
    return t;
}

std::shared_ptr<TopDownTip> TopDownTip::show(const std::string& text, double seconds, engine::Node* parent) {
    DownTipParams p;
    p.text = text;
    p.time = seconds;
    return show(std::move(p), parent);
}

void TopDownTip::onOpen() {
    setName("TopDownTip");
    setContentSize(engine::director().getWinSize());
    auto label = need("label_txt");
    button_ = need<engine::Button>("Button_3");
    banner_ = layout() ? layout() : std::make_shared<engine::Widget>();
    banner_->setAnchorPoint({0.5f, 0.5f});
    banner_->setPosition(screen::centreX(), screen::top());
    // Drawn narrower than the screen's top corners, where the windows keep
    // their close buttons: a toast never covers one.
    banner_->setScale(bannerScale(banner_->getContentSize().width, screen::width(), screen::height()));
    // The banner rests whole below the top edge, by its drawn (scaled) height.
    const float h = banner_->getContentSize().height * banner_->getScale();

    // A layout text or a plain label, as the banner was drawn.
    if (auto text = std::dynamic_pointer_cast<engine::Text>(label)) {
        text->setString(params_.text);
    } else if (auto plain = std::dynamic_pointer_cast<engine::Label>(label)) {
        plain->setString(params_.text);
    }

    // The button's own title: it is fitted to the button in every language.
    button_->setTitleFontName("Tahoma");
    button_->setTitleFontSize(18);
    button_->setTitleColor(engine::Color3B::black());
    setKeyText("Button_3", LangConst::TOURNAMENT_ENTER_MU_NOW);
    buttonLabel_ = button_->getTitleRenderer();
    button_->setVisible(false);
    if (params_.muid) {
        button_->setVisible(true);
        onClick(button_, &TopDownTip::joinTournament);
    } else if (params_.feed && params_.callBack) {
        button_->setVisible(true);
        setKeyText("Button_3", LangConst::GLOBAL_FEED);
        onClick(button_, &TopDownTip::share);
    }

    // Without a button the message takes the whole banner.
    if (!button_->isVisible()) label->setPositionX(banner_->getContentSize().width / 2);
    banner_->runAction(engine::moveTo(kSlideSeconds, {screen::centreX(), screen::top() - kTopMargin - h / 2}));
    scheduleWndTimer(params_.time, [this] { slideAway(); });
}

void TopDownTip::joinTournament() { MainUICommand::instance().joinMu(engine::Value{{"mu_id", *params_.muid}}); }

void TopDownTip::share() {
    auto keep = shared_from_this();
    auto fn = params_.callBack;
    dispose();
    if (fn) fn();
}

void TopDownTip::slideAway() {
    const float h = banner_->getContentSize().height * banner_->getScale();
    std::weak_ptr<TopDownTip> self = std::static_pointer_cast<TopDownTip>(shared_from_this());
    banner_->stopAllActions();
    banner_->runAction(
        engine::seq(engine::moveTo(kSlideSeconds, {screen::centreX(), screen::top() + h / 2}), engine::callFunc([self] {
                        if (auto t = self.lock()) t->dispose();
                    })));
}
