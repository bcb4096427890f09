#include "common/DownTip.h"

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

TopDownTip::TopDownTip(DownTipParams params) : Wnd({}, tipParams()), params_(std::move(params)) {}

std::shared_ptr<TopDownTip> TopDownTip::create(DownTipParams params) { return makeWnd<TopDownTip>(std::move(params)); }

std::shared_ptr<TopDownTip> TopDownTip::show(DownTipParams params, engine::Node* parent) {
    auto t = create(std::move(params));
    if (!parent) parent = engine::director().getRunningScene().get();
    if (parent) parent->addChild(t, 1100);
    return t;
}

std::shared_ptr<TopDownTip> TopDownTip::show(const std::string& text, double seconds, engine::Node* parent) {
    DownTipParams p;
    p.text = text;
    p.time = seconds;
    return show(std::move(p), parent);
}

void TopDownTip::onOpen() {
    setContentSize(engine::director().getWinSize());
    banner_ = layout();
    if (!banner_) return;
    banner_->setAnchorPoint({0.5f, 0.5f});
    banner_->setPosition(screen::centreX(), screen::top());
    banner_->setScale(1.5f);
    const float h = banner_->getContentSize().height;

    if (auto label = banner_->findAs<engine::Text>("label_txt")) {
        label->setString(params_.text);
    } else if (auto plain = banner_->findAs<engine::Label>("label_txt")) {
        plain->setString(params_.text);
    }

    std::weak_ptr<TopDownTip> self = std::static_pointer_cast<TopDownTip>(shared_from_this());
    button_ = banner_->findAs<engine::Button>("Button_3");
    if (button_) {
        // The button's own title: it is fitted to the button in every language.
        button_->setTitleFontName("Tahoma");
        button_->setTitleFontSize(18);
        button_->setTitleColor(engine::Color3B::black());
        button_->setTitleText(Lang::instance().parse(LangConst::TOURNAMENT_ENTER_MU_NOW));
        buttonLabel_ = button_->getTitleRenderer();
        button_->setVisible(false);
        if (params_.muid) {
            button_->setVisible(true);
            const int64_t mu = *params_.muid;
            button_->addClickEventListener([mu](engine::Widget*) {
                MainUICommand::instance().joinMu(engine::Value{{"mu_id", mu}});
            });
        } else if (params_.feed && params_.callBack) {
            button_->setVisible(true);
            button_->setTitleText(Lang::instance().parse(LangConst::GLOBAL_FEED));
            button_->addClickEventListener([self](engine::Widget*) {
                auto t = self.lock();
                if (!t) return;
                auto fn = t->params_.callBack;
                t->dispose();
                if (fn) fn();
            });
        }
    }

    // Without a button the message takes the whole banner.
    if (!button_ || !button_->isVisible()) {
        if (auto label = banner_->findByName("label_txt")) label->setPositionX(banner_->getContentSize().width / 2);
    }
    banner_->runAction(engine::moveTo(kSlideSeconds, {screen::centreX(), screen::top() - h / 2}));
    scheduleWndTimer(params_.time, [self] {
        if (auto t = self.lock()) t->slideAway();
    });
}

void TopDownTip::slideAway() {
    const float h = banner_->getContentSize().height;
    std::weak_ptr<TopDownTip> self = std::static_pointer_cast<TopDownTip>(shared_from_this());
    banner_->stopAllActions();
    banner_->runAction(engine::seq(engine::moveTo(kSlideSeconds, {screen::centreX(), screen::top() + h}),
                                   engine::callFunc([self] {
                                       if (auto t = self.lock()) t->dispose();
                                   })));
}
