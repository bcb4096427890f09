/*
 * Puts up a modal message panel sized to its text and reports back through the callbacks in its
 * parameters. Opening places the label and buttons, shrinks the panel around them and starts the
 * optional timer. The buttons, the timer and closeCurrent all end in closeWnd, while removal from
 * outside arrives through onCleanup. Both paths cancel the timer and call notifyClosed, which lets
 * onClosed run a single time.
 */
#include "common/Alert.h"

#include <algorithm>

#include "app/app/WndCatalogue.h"
#include "app/platform/DeviceFunctions.h"
#include "app/platform/ScreenUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"

using engine::Vec2;

namespace {
constexpr const char* kFont = "Tahoma";
}

WND_CATALOGUE(Alert, [](engine::Node* parent) {
    AlertParams p;
    // The captions must not be empty, or setUpButton would hide both buttons in the catalogue's
    // sample.
    p.text = p.btntext1 = p.btntext2 = "-";
    return Alert::show(p, parent);
});

namespace {
WndParams alertParams() {
    WndParams p;
    // Modal: every touch that reaches the layer stops here.
    p.modal = true;
    p.layout = Alert::LAYOUT;
    return p;
}
}  // namespace

Alert::Alert(AlertParams params) : Wnd(std::string(WND_KEY), alertParams()), params_(std::move(params)) {
    setName("Alert");
}

Alert::~Alert() { cancelTimer(); }

std::shared_ptr<Alert> Alert::create(AlertParams params) { return makeWnd<Alert>(std::move(params)); }

std::shared_ptr<Alert> Alert::show(AlertParams params, engine::Node* parent) {
    auto a = create(std::move(params));
    a->attachTo(parent ? parent : engine::director().getRunningScene().get(), 1000);
    return a;
}

std::shared_ptr<Alert> Alert::current() { return WndManager::instance().get<Alert>(std::string(WND_KEY)); }

void Alert::closeCurrent() {
    if (auto a = current()) a->closeWnd();
}

void Alert::onOpen() {
    coverWindowsBelow();
    addChild(std::make_shared<engine::LayerColor>(engine::Color4B{0, 0, 0, 110}, screen::width(), screen::height()),
             -1);
    close_ = need<engine::Button>("close");
    panel_ = need("alertpanel");
    auto holder = need("text");
    buttonL_ = need<engine::Button>("buttonL");
    buttonR_ = need<engine::Button>("buttonR");
    if (auto root = layout()) screenAdapterW(root.get());

    onClick(close_, &Alert::closeByButton);

    panel_->setAnchorPoint({0.5f, 0.5f});
    panel_->setPosition(screen::centreX() / 1.5f, screen::centreY() / 1.5f);

    // The layout's text node only marks a place: the real label takes its parent, position and
    // order.
    holder->setVisible(false);
    label_ = std::make_shared<engine::Label>(params_.text, kFont, 23);
    label_->setDimensions(420, 120);
    label_->setHorizontalAlignment(engine::TextHAlign::Left);
    label_->setVerticalAlignment(engine::TextVAlign::Top);
    label_->setAnchorPoint({0.5f, 0.5f});
    label_->setPosition(holder->getPosition());
    label_->setName("alertText");
    if (auto* parent = holder->getParent()) parent->addChild(label_, holder->getLocalZOrder());

    setUpButton(buttonL_, params_.btntext1, true);
    setUpButton(buttonR_, params_.btntext2, false);
    const bool showL = !params_.btntext1.empty();
    const bool showR = !params_.btntext2.empty();
    // A lone button moves to the midpoint of the two, so with buttons at 150 and 350 it lands at
    // 250. This has to come before fitToText, which shifts both buttons from where they stand.
    if (showL != showR) {
        float mid = (buttonL_->getPositionX() + buttonR_->getPositionX()) / 2;
        (showL ? buttonL_ : buttonR_)->setPositionX(mid);
    }

    fitToText(showL, showR);

    if (params_.time > 0) {
        // A weak pointer keeps the pending timer from holding a closed alert in memory.
        std::weak_ptr<Alert> self = std::static_pointer_cast<Alert>(shared_from_this());
        timer_ = engine::scheduler().scheduleOnce(params_.time, [self] {
            if (auto a = self.lock()) {
                // The timer has already fired, so its id is cleared before closeWnd gets to
                // cancelTimer.
                a->timer_ = 0;
                a->closeWnd();
            }
        });
    }

    shakeNode(panel_);
    showLogInJava("new", "Alert");
}

// The panel takes the size its text and buttons need, up to the layout's frame:
// a line of text gets a small panel, not the full one.
void Alert::fitToText(bool showL, bool showR) {
    // Example: text 200 wide and 28 high with one button, in a 520 by 320 frame, gives a width of
    // max(300, 220, 300) = 300 and a height of 44 + 28 + 100 = 172; dx is then 110.
    constexpr float BOX_W = 420, BOX_H = 120, SIDE = 50, TOP = 44, BUTTONS = 100, BOTTOM = 36;
    // The probe uses the label's font and size, so its measurements hold for the label. Its width
    // is read before the wrap width is set, as a single line; the height is read afterwards, with
    // the text wrapped at BOX_W.
    engine::Label probe(params_.text, kFont, 23);
    const float oneLineW = probe.getContentSize().width;
    probe.setDimensions(BOX_W, 0);
    const float textW = std::clamp(oneLineW, 1.0f, BOX_W);
    const float textH = std::clamp(probe.getContentSize().height, 1.0f, BOX_H);
    const auto full = panel_->getContentSize();
    // Two buttons need the distance between their centres plus 200 for their outer halves and
    // margins: centres at 150 and 350 ask for 400.
    const float buttonsW = showL && showR   ? std::abs(buttonR_->getPositionX() - buttonL_->getPositionX()) + 200
                           : showL || showR ? 220
                                            : 0;
    const float w = std::min(full.width, std::max({textW + 2 * SIDE, buttonsW, 300.0f}));
    const float h = std::min(full.height, TOP + textH + (showL || showR ? BUTTONS : BOTTOM));
    const float dx = (full.width - w) / 2;
    if (auto img = std::dynamic_pointer_cast<engine::ImageView>(panel_)) img->setScale9Enabled(true);
    panel_->setContentSize({w, h});
    label_->setDimensions(textW, textH);
    label_->setPosition({w / 2, h - TOP + 10 - textH / 2});
    // The panel is anchored at its centre, so narrowing it moves its left edge right by dx; taking
    // dx off keeps the buttons at the same place on screen.
    for (const auto& b : {buttonL_, buttonR_}) b->setPositionX(b->getPositionX() - dx);
    // The close button keeps its distance to the top right corner: 20 from the right edge of a 520
    // panel is x 500, and x 280 once the panel is 300 wide.
    close_->setPosition({w - (full.width - close_->getPositionX()), h - (full.height - close_->getPositionY())});
}

void Alert::closeByButton() {
    if (params_.listener3) params_.listener3();
    closeWnd();
}

void Alert::pressed(bool left) {
    // Closed first: a listener that opens a new alert finds none registered.
    auto keep = shared_from_this();
    // The listener is copied out and keep holds the alert, since closing may release its last
    // other owner while this method is still running.
    auto listener = left ? params_.listener1 : params_.listener2;
    closeWnd();
    if (listener) listener();
}

void Alert::setUpButton(const engine::ButtonPtr& b, const std::string& caption, bool left) {
    // A hidden button gets no click handler, but it keeps its position, which onOpen still reads
    // to centre the other one.
    if (caption.empty()) {
        b->setVisible(false);
        b->setEnabled(false);
        return;
    }
    b->setTitleText(caption);
    b->setTitleFontName(kFont);
    b->setTitleFontSize(22);
    b->setTitleColor(engine::Color3B::white());
    onClick(b, [this, left] { pressed(left); });
}

void Alert::cancelTimer() {
    if (timer_) {
        engine::scheduler().cancel(timer_);
        timer_ = 0;
    }
}

void Alert::notifyClosed() {
    // The callback is moved out before it runs, so a second call, or one made from inside the
    // callback, finds nothing. The member is set to null because a moved-from function is not
    // guaranteed to be empty.
    if (auto fn = std::move(params_.onClosed)) {
        params_.onClosed = nullptr;
        fn();
    }
}

void Alert::closeWnd() {
    cancelTimer();
    WndManager::instance().removeWndIf(std::string(WND_KEY), this);
    // An alert that was created but never added to a parent has nothing to be removed from; the
    // call below still reports its closing.
    if (getParent()) removeFromParent(true);
    notifyClosed();
}

void Alert::onCleanup() {
    cancelTimer();
    Wnd::onCleanup();
    notifyClosed();
}
