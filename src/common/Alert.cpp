#include "common/Alert.h"

#include "app/platform/DeviceFunctions.h"
#include "app/platform/ScreenUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Touch.h"
#include "engine/ui/LayoutLoader.h"

using engine::Vec2;

namespace {
constexpr const char* kFont = "Tahoma";
}

Alert::Alert(AlertParams params) : Wnd(std::string(WND_KEY)), params_(std::move(params)) {
    setName(std::string(WND_KEY));
}

Alert::~Alert() { cancelTimer(); }

std::shared_ptr<Alert> Alert::create(AlertParams params) {
    auto a = makeWnd<Alert>(std::move(params));
    a->build();
    return a;
}

std::shared_ptr<Alert> Alert::show(AlertParams params, engine::Node* parent) {
    auto a = create(std::move(params));
    if (!parent) parent = engine::director().getRunningScene().get();
    if (parent) parent->addChild(a, 1000);
    return a;
}

std::shared_ptr<Alert> Alert::current() { return WndManager::instance().get<Alert>(std::string(WND_KEY)); }

void Alert::closeCurrent() {
    if (auto a = current()) a->closeWnd();
}

void Alert::build() {
    setContentSize(engine::director().getWinSize());
    // Modal: every touch that reaches the layer stops here.
    auto swallow = engine::TouchListener::create();
    swallow->setSwallowTouches(true);
    swallow->onBegan = [](const engine::Touch&) { return true; };
    addTouchListener(swallow);
    addChild(std::make_shared<engine::LayerColor>(engine::Color4B{0, 0, 0, 110}, screen::width(),
                                                  screen::height()),
             -1);

    layout_ = engine::LayoutLoader::instance().load(LAYOUT);
    addChild(layout_);
    screenAdapterW(layout_.get());

    std::weak_ptr<Alert> self = std::static_pointer_cast<Alert>(shared_from_this());

    close_ = layout_->findAs<engine::Button>("close");
    if (close_) {
        close_->addClickEventListener([self](engine::Widget*) {
            auto a = self.lock();
            if (!a) return;
            if (a->params_.listener3) a->params_.listener3();
            a->closeWnd();
        });
    }

    panel_ = layout_->findByName("alertpanel");
    if (panel_) {
        panel_->setAnchorPoint({0.5f, 0.5f});
        panel_->setPosition(screen::centreX() / 1.5f, screen::centreY() / 1.5f);
    }

    if (auto holder = layout_->findByName("text")) {
        holder->setVisible(false);
        label_ = std::make_shared<engine::Label>(params_.text, kFont, 23);
        label_->setDimensions(420, 120);
        label_->setHorizontalAlignment(engine::TextHAlign::Left);
        label_->setVerticalAlignment(engine::TextVAlign::Top);
        label_->setAnchorPoint({0.5f, 0.5f});
        label_->setPosition(holder->getPosition());
        label_->setName("alertText");
        if (auto* parent = holder->getParent()) parent->addChild(label_, holder->getLocalZOrder());
    }

    buttonL_ = layout_->findAs<engine::Button>("buttonL");
    buttonR_ = layout_->findAs<engine::Button>("buttonR");
    setUpButton(buttonL_, params_.btntext1, true);
    setUpButton(buttonR_, params_.btntext2, false);
    const bool showL = buttonL_ && !params_.btntext1.empty();
    const bool showR = buttonR_ && !params_.btntext2.empty();
    if (buttonL_ && buttonR_ && showL != showR) {
        float mid = (buttonL_->getPositionX() + buttonR_->getPositionX()) / 2;
        (showL ? buttonL_ : buttonR_)->setPositionX(mid);
    }

    if (params_.time > 0) {
        timer_ = engine::scheduler().scheduleOnce(params_.time, [self] {
            if (auto a = self.lock()) {
                a->timer_ = 0;
                a->closeWnd();
            }
        });
    }

    shakeNode(panel_);
    showLogInJava("new", "Alert");
}

void Alert::setUpButton(const engine::ButtonPtr& b, const std::string& caption, bool left) {
    if (!b) return;
    if (caption.empty()) {
        b->setVisible(false);
        b->setEnabled(false);
        return;
    }
    b->setTitleText(caption);
    b->setTitleFontName(kFont);
    b->setTitleFontSize(22);
    b->setTitleColor(engine::Color3B::white());
    std::weak_ptr<Alert> self = std::static_pointer_cast<Alert>(shared_from_this());
    b->addClickEventListener([self, left](engine::Widget*) {
        auto a = self.lock();
        if (!a) return;
        // Closed first: a listener that opens a new alert finds none registered.
        auto listener = left ? a->params_.listener1 : a->params_.listener2;
        a->closeWnd();
        if (listener) listener();
    });
}

void Alert::cancelTimer() {
    if (timer_) {
        engine::scheduler().cancel(timer_);
        timer_ = 0;
    }
}

void Alert::notifyClosed() {
    if (auto fn = std::move(params_.onClosed)) {
        params_.onClosed = nullptr;
        fn();
    }
}

void Alert::closeWnd() {
    cancelTimer();
    WndManager::instance().removeWndIf(std::string(WND_KEY), this);
    if (getParent()) removeFromParent(true);
    notifyClosed();
}

void Alert::onCleanup() {
    cancelTimer();
    Wnd::onCleanup();
    notifyClosed();
}
