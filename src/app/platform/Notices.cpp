/*
 * Puts short-lived notices over the running scene and takes them off again. receiveNewMsg builds a
 * button, starts its 10 s timer and lists it in msgButtons; a click, the timer and the node's
 * cleanup lead to removeMsgButton, which does nothing once the entry is gone. LeftBottomPopLayer
 * fills its layout in onOpen, slides in when it has a parent, and leaves through moveToBottom and
 * dispose, with the timer id cancelled on each way out. The panel and the recharge prompt use
 * WndManager keys to find an earlier instance before a new one is made.
 */
#include "app/platform/Notices.h"

#include <algorithm>

#include "app/app/WndCatalogue.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/platform/ScreenUtils.h"
#include "app/views/social/MailWnd.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/views/shop/RechargeGuideLayer.h"
#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/ui/LayoutLoader.h"

using engine::Vec2;

// ---------------------------------------------------------------- new-message buttons

std::vector<MsgButtonEntry>& msgButtons() {
    static std::vector<MsgButtonEntry> list;
    return list;
}

void removeMsgButton(const engine::Button* btn) {
    auto& list = msgButtons();
    auto it = std::find_if(list.begin(), list.end(), [btn](const MsgButtonEntry& e) { return e.btn.get() == btn; });
    if (it == list.end()) return;
    // A copy, because it holds the shared pointer that keeps the button alive after its list entry
    // is erased.
    MsgButtonEntry entry = *it;
    list.erase(it);  // first, so the button's own cleanup finds nothing more to do
    if (entry.timer) engine::scheduler().cancel(entry.timer);
    entry.btn->stopAllActions();
    if (entry.btn->getParent()) entry.btn->removeFromParent(true);
}

void removeMsgButtonsOf(const engine::Node* parent) {
    // Walks a copy, since removeMsgButton erases from the live vector and would invalidate the
    // iterators of this loop.
    auto list = msgButtons();
    for (auto& e : list) {
        if (e.btn->getParent() == parent) removeMsgButton(e.btn.get());
    }
    // What is left hangs from other parents: these entries lose their timer and their place in the
    // list, but their nodes are not removed here.
    for (auto& e : msgButtons()) {
        if (e.timer) engine::scheduler().cancel(e.timer);
    }
    msgButtons().clear();
}

void receiveNewMsg() {
    auto scene = engine::director().getRunningScene();
    if (!scene) return;
    auto& reg = WndManager::instance();
    // The button appears only while the running scene is itself the registered lobby or room
    // window; over other scenes the message raises no button.
    if (reg.getWnd("lobbywnd") != scene && reg.getWnd("roomwnd") != scene) return;

    auto btn = std::make_shared<engine::Button>("room/addFriend.png");
    // A desktop without the table's art still gets a button one can see.
    if (btn->getContentSize().width <= 0) btn->loadTextureNormal("images/common/btn_mail.png");
    btn->setScale(getScaleH());
    btn->setAnchorPoint({0, 0});
    // The callbacks take a raw pointer: a shared one stored in the button's own listener would
    // make the button own itself and never be freed. removeMsgButton merely compares it with the
    // listed buttons.
    const engine::Button* raw = btn.get();
    const engine::TimerId timer = engine::scheduler().scheduleOnce(10, [raw] { removeMsgButton(raw); });
    std::weak_ptr<engine::Scene> weakScene = scene;
    btn->addClickEventListener([raw, weakScene](engine::Widget*) {
        // Locked before the button goes, because removing the button may destroy this closure
        // along with its captures; from there on only locals are used.
        auto parent = weakScene.lock();
        removeMsgButton(raw);
        if (!parent) return;
        auto& reg = WndManager::instance();
        // An open message window is closed and its key freed before the mail window is created.
        if (auto box = reg.getWnd("MsgWnd")) {
            box->removeFromParent(true);
            reg.removeWnd("MsgWnd");
        }
        MailWnd::create(parent.get());
    });
    // Leaving the screen by any path takes the button off the list.
    btn->setOnCleanupCallback([raw] { removeMsgButton(raw); });
    // Height as drawn, so the button starts just below the visible edge: a 80-unit image at scale
    // 1.5 starts 120 units under it and slides up by 120.
    const float h = btn->getContentSize().height * btn->getScaleY();
    btn->setPosition(screen::left(), screen::bottom() - h);
    scene->addChild(btn, 900);
    msgButtons().push_back({btn, timer});
    btn->runAction(engine::moveTo(0.2, {screen::left(), screen::bottom()}));
}

// ---------------------------------------------------------------- notice panel

namespace {
std::string text(std::string_view key) { return Lang::instance().parse(key); }
}  // namespace

WND_CATALOGUE(LeftBottomPopLayer, [](engine::Node* parent) {
    LeftBottomPopParams p;
    p.parent = parent;
    // Gives the catalogue's panel a no button; without a label onOpen would hide it.
    p.noLabel = "-";
    return LeftBottomPopLayer::create(std::move(p));
});

namespace {
WndParams popParams() {
    WndParams p;
    p.layout = LeftBottomPopLayer::LAYOUT;
    return p;
}
}  // namespace

LeftBottomPopLayer::LeftBottomPopLayer(LeftBottomPopParams params)
    : Wnd(std::string(WND_KEY), popParams()), params_(std::move(params)) {}

LeftBottomPopLayer::~LeftBottomPopLayer() { cancelTimer(); }

std::shared_ptr<LeftBottomPopLayer> LeftBottomPopLayer::create(LeftBottomPopParams params) {
    return makeWnd<LeftBottomPopLayer>(std::move(params));
}

// Fills the loaded layout in order: placement, photo, buttons, texts, then the slide-in and the
// timer. The button callbacks and the timer both end in moveToBottom.
void LeftBottomPopLayer::onOpen() {
    setName(name());
    auto frame = need("photo");
    auto bg = need("bg");
    yes_ = need<engine::Button>("yesButton");
    no_ = need<engine::Button>("noButton");
    if (auto root = layout()) {
        layoutSize_ = root->getContentSize();
        root->setScale(params_.scale * 1.25f);
        // Tests presence, not value, so 0 is a valid coordinate. With just one of the two given,
        // the panel goes to the lower-left corner and align is not used.
        if (params_.x && params_.y) {
            root->setAnchorPoint(params_.align);
            root->setPosition(*params_.x, *params_.y);
        } else {
            root->setAnchorPoint({0, 0});
            root->setPosition(screen::left(), screen::bottom());
        }
    }

    {
        if (!params_.photoPath.empty()) {
            // A throwaway sprite that shows whether the photo loads and how large it is before the
            // frame is touched; on failure the frame keeps its layout picture.
            auto img = std::make_shared<engine::Sprite>();
            if (img->setTexture(params_.photoPath)) {
                // Must be read before the texture is replaced, as the frame may take the size of
                // its new picture.
                const engine::Size fs = frame->getContentSize();
                const engine::Size is = img->getContentSize();
                if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(frame)) {
                    sprite->setTexture(params_.photoPath);
                } else if (auto view = std::dynamic_pointer_cast<engine::ImageView>(frame)) {
                    view->loadTexture(params_.photoPath);
                    view->setContentSize(is);
                }
                if (is.width > 0 && is.height > 0)
                    frame->setScale(std::min(fs.width / is.width, fs.height / is.height));
            }
        }
        if (!params_.userId.empty()) {
            // Held weakly, so an answer that comes after the panel is gone changes nothing.
            std::weak_ptr<engine::Node> weakFrame = frame;
            getHeadImg(
                params_.userId,
                [weakFrame](const std::optional<std::string>& path, const engine::Value&) {
                    auto f = weakFrame.lock();
                    if (f && path) setImg(*path, f);
                },
                std::string());
        }
    }

    yes_->setTitleFontName("Tahoma");
    yes_->setTitleFontSize(18);
    if (params_.yesLabel) {
        setText("yesButton", *params_.yesLabel);
    } else {
        setKeyText("yesButton", LangConst::GLOBAL_CONFIRM);
    }
    onClick(yes_, &LeftBottomPopLayer::pressYes);
    if (params_.noLabel) {
        no_->setTitleFontName("Tahoma");
        no_->setTitleFontSize(20);
        setText("noButton", *params_.noLabel);
        onClick(no_, &LeftBottomPopLayer::pressNo);
    } else {
        no_->setVisible(false);
        no_->setEnabled(false);
        // A lone yes button moves midway between the two places: 60 and 140 give 100.
        yes_->setPositionX((yes_->getPositionX() + no_->getPositionX()) / 2);
    }

    {
        // A title that is present but empty stays empty; the default is used only when none was
        // given.
        title_ = std::make_shared<engine::Label>(params_.title ? *params_.title : text(LangConst::GLOBAL_SYSTEM_PROMPT),
                                                 "Tahoma", 14);
        title_->setAnchorPoint({0, 1});
        title_->setPosition(10, 130);
        bg->addChild(title_, 5);
        message_ = std::make_shared<engine::Label>(params_.label, "Tahoma", 14);
        message_->setDimensions(140, 60);
        message_->setHorizontalAlignment(engine::TextHAlign::Left);
        message_->setVerticalAlignment(engine::TextVAlign::Center);
        message_->setAnchorPoint({0, 1});
        // Anchored at its top left, the 140x60 box covers x 75 to 215 and y 45 to 105 of the
        // background, below the title's top edge at 130.
        message_->setPosition(75, 105);
        bg->addChild(message_, 5);
    }

    if (params_.parent) {
        attachTo(params_.parent, 950);
        // Slides the window node and leaves the layout root at the place set above; moveToBottom
        // later moves the root instead.
        bottomToTopMove(0.2, shared_from_this());
    }
    std::weak_ptr<LeftBottomPopLayer> self = std::static_pointer_cast<LeftBottomPopLayer>(shared_from_this());
    if (params_.time > 0) {
        timer_ = engine::scheduler().scheduleOnce(params_.time, [self] {
            if (auto s = self.lock()) {
                // The one-shot timer has fired, so its id is cleared first and moveToBottom does
                // not cancel a spent one.
                s->timer_ = 0;
                s->moveToBottom();
            }
        });
    }
}

// Runs the callback of the chosen button, if there is one, then starts the slide-out. A tap during
// the slide-out is ignored, so the callback is not run again.
void LeftBottomPopLayer::press(bool yes) {
    if (leaving_) return;
    auto fn = yes ? params_.yesCallBack : params_.noCallBack;
    if (fn) fn();
    moveToBottom();
}

void LeftBottomPopLayer::cancelTimer() {
    if (timer_) {
        engine::scheduler().cancel(timer_);
        timer_ = 0;
    }
}

// Safe to call repeatedly: leaving_ lets the first call through and the later ones return, so one
// slide-out is started.
void LeftBottomPopLayer::moveToBottom() {
    cancelTimer();
    if (leaving_) return;
    leaving_ = true;
    std::weak_ptr<LeftBottomPopLayer> self = std::static_pointer_cast<LeftBottomPopLayer>(shared_from_this());
    auto root = layout();
    // Off screen or without a layout there is nothing to animate, so the panel is disposed at once
    // instead of waiting for an action to finish.
    if (!isRunning() || !root) {
        dispose();
        return;
    }
    root->runAction(engine::seq(engine::moveBy(0.1, {0, -layoutSize_.height}), engine::callFunc([self] {
                                    if (auto s = self.lock()) s->dispose();
                                })));
}

void LeftBottomPopLayer::dispose() {
    cancelTimer();
    Wnd::dispose();
}

// Covers removal that does not pass through dispose, such as the parent scene being torn down with
// the panel still on it.
void LeftBottomPopLayer::onCleanup() {
    cancelTimer();
    Wnd::onCleanup();
}

std::shared_ptr<LeftBottomPopLayer> showLeftBottomPopWnd(LeftBottomPopParams params) {
    auto& reg = WndManager::instance();
    if (auto old = reg.get<LeftBottomPopLayer>(std::string(LeftBottomPopLayer::WND_KEY))) old->dispose();
    // Frees the key before the new panel is created under it.
    reg.removeWnd(std::string(LeftBottomPopLayer::WND_KEY));
    return LeftBottomPopLayer::create(std::move(params));
}

// ---------------------------------------------------------------- recharge prompt

void showRechargeGuideWnd(const std::optional<std::string>& label) {
    auto scene = engine::director().getRunningScene();
    if (!scene) return;
    auto& reg = WndManager::instance();
    if (auto open = reg.getWnd("rechargeguidewnd")) {
        // A prompt already on this scene stays as it is, and the new label is dropped. One left
        // under another parent is closed and unregistered below, then opened afresh here.
        if (open->getParent() == scene.get()) return;
        if (auto w = std::dynamic_pointer_cast<Wnd>(open)) {
            w->dispose();
        } else {
            open->removeFromParent(true);
        }
        reg.removeWnd("rechargeguidewnd");
    }
    engine::Value params = engine::Value::object();
    // The key is left out when no label was given, rather than set to an empty text.
    if (label) params["label"] = *label;
    if (auto w = RechargeGuideLayer::create(scene.get(), std::move(params))) w->setLocalZOrder(PurchaseSDK::PAGE_Z);
}
