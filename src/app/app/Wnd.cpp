/*
 * Takes a window from open() to dispose() and tracks what must end with it: its timers, its marks
 * for requests still out and the close buttons it has hidden. Marks live in each window, while a
 * list shared by the windows holds raw pointers to those with at least one mark, so the teardown
 * paths take the window off it. Opening, disposing and registering use shared_from_this(), so a
 * shared_ptr must own the window before they run. Missing nodes and texts are collected as
 * problems and do not stop the window.
 */
#include "app/app/Wnd.h"

#include <algorithm>

#include "app/lang/Lang.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Touch.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Widgets.h"

Wnd::~Wnd() {
    stopTimers();
    dropPending();
}

namespace {
// Windows with a request out; a window leaves it when its marks clear or it goes.
std::vector<Wnd*>& waitingWnds() {
    // Raw pointers that own nothing: a window still listed after its destruction would dangle,
    // which is why the destructor also calls dropPending().
    static std::vector<Wnd*> w;
    return w;
}
}  // namespace

bool Wnd::beginRequest(std::string_view route) {
    if (requestPending(route)) return false;
    // Only the first mark enters the list, so a window stands in it once however many routes it
    // waits for.
    if (pending_.empty()) waitingWnds().push_back(this);
    pending_.emplace_back(route);
    return true;
}

void Wnd::endRequest(std::string_view route) {
    auto it = std::find(pending_.begin(), pending_.end(), route);
    if (it == pending_.end()) return;
    pending_.erase(it);
    if (pending_.empty()) dropPending();
}

bool Wnd::requestPending(std::string_view route) const {
    return std::find(pending_.begin(), pending_.end(), route) != pending_.end();
}

void Wnd::dropPending() {
    pending_.clear();
    auto& w = waitingWnds();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

std::vector<std::shared_ptr<Wnd>> Wnd::waitingOn(std::string_view route) {
    std::vector<std::shared_ptr<Wnd>> out;
    // Locking skips a window whose destruction has begun, and the returned owners keep the others
    // alive while the caller works through them.
    for (Wnd* w : waitingWnds())
        if (w->requestPending(route))
            if (auto p = std::static_pointer_cast<Wnd>(w->weak_from_this().lock())) out.push_back(p);
    return out;
}

void Wnd::settle(std::string_view route) {
    // endRequest may drop the window from the list: walk a copy.
    const std::vector<Wnd*> now = waitingWnds();
    for (Wnd* w : now) w->endRequest(route);
}

void Wnd::registerKey() {
    if (!key_.empty()) WndManager::instance().setWnd(key_, shared_from_this());
}

void Wnd::open() {
    // Set before the work below, so a second open(), even one made from onOpen(), does nothing.
    if (opened_) return;
    opened_ = true;
    if (!wndParams_.layout.empty()) {
        layout_ = engine::LayoutLoader::instance().load(wndParams_.layout);
        if (layout_) {
            addChild(layout_);
        } else {
            markBroken("missing layout: " + wndParams_.layout);
        }
    }
    if (wndParams_.modal) setContentSize(engine::director().getWinSize());
    if (wndParams_.scale != 1) setScale(wndParams_.scale);
    onOpen();
    if (wndParams_.modal) {
        // After the window's own listeners on this node (a drag, a touch outside
        // that closes it): listeners of one node are asked in the order they came.
        auto swallow = engine::TouchListener::create();
        swallow->setSwallowTouches(true);
        swallow->onBegan = [](const engine::Touch&) { return true; };
        addTouchListener(swallow);
    }
    // The key is set only after onOpen(), so a lookup finds the window already filled in.
    registerKey();
    // A window that onOpen() has already attached somewhere stays there, and wndParams_.parent is
    // then not used.
    if (wndParams_.parent && !getParent()) wndParams_.parent->addChild(shared_from_this(), wndParams_.zOrder);
}

engine::TimerId Wnd::scheduleWndTimer(double seconds, std::function<void()> fn) {
    std::weak_ptr<Node> weak = weak_from_this();
    // The callback needs its own id, which exists only once scheduleOnce() has returned, so both
    // share this cell and it is filled afterwards.
    auto id = std::make_shared<engine::TimerId>(0);
    *id = engine::scheduler().scheduleOnce(seconds, [weak, id, fn = std::move(fn)] {
        auto self = std::static_pointer_cast<Wnd>(weak.lock());
        if (!self) return;
        auto& t = self->timers_;
        // The spent id goes before fn runs, so a stopTimers() or a new timer started from fn meets
        // only ids still waiting. The lock above keeps the window alive until fn returns.
        t.erase(std::remove(t.begin(), t.end(), *id), t.end());
        fn();
    });
    timers_.push_back(*id);
    return *id;
}

void Wnd::stopTimers() {
    for (engine::TimerId t : timers_) engine::scheduler().cancel(t);
    timers_.clear();
}

void Wnd::runOnClose() {
    // The callback is taken out of the params before it runs, so a dispose() made from inside it
    // finds none and cannot run it twice. A moved-from std::function has an unspecified value,
    // hence the explicit null.
    if (auto fn = std::move(wndParams_.onClose)) {
        wndParams_.onClose = nullptr;
        fn();
    }
}

void Wnd::dispose() {
    // Leaving the parent may release the last other owner, and the steps after it still use
    // members. The close callback comes last, when the window is already out of the tree and its
    // key is cleared.
    auto keep = shared_from_this();
    if (!key_.empty()) WndManager::instance().removeWndIf(key_, this);
    stopTimers();
    unscheduleAll();
    stopAllActions();
    if (getParent()) removeFromParent(true);
    dropPending();
    runOnClose();
}

// Reached without dispose() when the parent or scene is torn down, and the close callback is not
// run here. After a dispose() these steps find nothing left and do no harm.
void Wnd::onCleanup() {
    if (!key_.empty()) WndManager::instance().removeWndIf(key_, this);
    stopTimers();
    dropPending();
}

// The node's present scale is the target: at 1.5 it starts from 1.2 and returns to 1.5, so a scale
// set by the params must be in place before this call.
void Wnd::playOpen(engine::Node& node) {
    const float s = node.getScale();
    node.setScale(s * 0.8f);
    node.runAction(engine::easeBackOut(engine::scaleTo(kAnimSeconds, s)));
}

void Wnd::playClose(engine::Node& node, std::function<void()> done) {
    // An opening still running would go on changing the scale against the shrink. The target is
    // taken from the scale reached so far: stopped at 0.9, the node shrinks to 0.72.
    node.stopAllActions();
    node.runAction(engine::seq(engine::easeIn(engine::scaleTo(kAnimSeconds, node.getScale() * 0.8f)),
                               engine::callFunc(std::move(done))));
}

std::string Wnd::textOf(std::string_view name) const {
    if (auto t = findAs<engine::Text>(name)) return t->getString();
    if (auto b = findAs<engine::Button>(name)) return b->getTitleText();
    return {};
}

bool Wnd::writeText(std::string_view name, const std::string& text) {
    if (auto t = findAs<engine::Text>(name)) {
        t->setString(text);
    } else if (auto b = findAs<engine::Button>(name)) {
        b->setTitleText(text);
    } else {
        return false;
    }
    return true;
}

void Wnd::setText(std::string_view name, const std::string& text) {
    if (!writeText(name, text)) markBroken("missing text node: " + std::string(name));
}

void Wnd::attachTo(engine::Node* parent, int zOrder) {
    if (parent && !getParent()) parent->addChild(shared_from_this(), zOrder);
}

namespace {
// The names the windows give their close buttons.
bool isCloseName(const std::string& name) {
    static const char* const kNames[] = {"closebtn",  "closeBtn", "closeButton", "CloseButton",
                                         "btn_close", "close",    "closebutton"};
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

// A hidden node is passed over with all its children, so a button that is already hidden is not
// collected and will not be shown by this window on exit. The search goes no deeper below a match.
void collectShownCloses(const engine::NodePtr& node, std::vector<std::weak_ptr<engine::Node>>& out) {
    if (!node->isVisible()) return;
    if (isCloseName(node->getName())) {
        out.push_back(node);
        return;
    }
    for (const auto& c : node->getChildren()) collectShownCloses(c, out);
}
}  // namespace

void Wnd::onEnter() {
    engine::Node::onEnter();
    if (!coversBelow_) return;
    // Up the tree from this window: the siblings drawn before it at each level.
    engine::Node* below = this;
    // Siblings draw by local z-order, then by their place in the list. With this branch at z 0 and
    // index 2, the siblings at z 0 with index 0 and 1 are covered, as is one at z -1, but not one
    // at z 5.
    for (engine::Node* p = getParent(); p; below = p, p = p->getParent()) {
        const auto& kids = p->getChildren();
        size_t at = 0;
        while (at < kids.size() && kids[at].get() != below) ++at;
        for (size_t i = 0; i < kids.size(); ++i) {
            const auto& k = kids[i];
            if (k.get() == below) continue;
            const bool drawnBefore = k->getLocalZOrder() < below->getLocalZOrder() ||
                                     (k->getLocalZOrder() == below->getLocalZOrder() && i < at);
            if (drawnBefore) collectShownCloses(k, coveredCloses_);
        }
    }
    for (const auto& w : coveredCloses_)
        if (auto n = w.lock()) n->setVisible(false);
}

void Wnd::onExit() {
    // Buttons destroyed meanwhile fail to lock and are skipped. The list is then emptied, so
    // entering again collects afresh.
    for (const auto& w : coveredCloses_)
        if (auto n = w.lock()) n->setVisible(true);
    coveredCloses_.clear();
    engine::Node::onExit();
}

void Wnd::addDim(uint8_t alpha) {
    auto dim = std::make_shared<engine::LayerColor>(engine::Color4B{0, 0, 0, alpha});
    dim->setName("dim");
    dim->setContentSize(engine::director().getWinSize());
    dim->setPosition(engine::director().getVisibleOrigin());
    addChild(dim, -1);
}

void Wnd::setKeyText(std::string_view name, std::string_view langKey, const StrArgs& args) {
    // An unknown key marks the window broken, yet whatever parse() returns for it is still
    // written.
    if (!Lang::instance().entry(langKey)) markBroken("unknown text key: " + std::string(langKey));
    const std::string text = args.empty() ? Lang::instance().parse(langKey) : Lang::instance().parse(langKey, args);
    if (!writeText(name, text)) markBroken("missing text node: " + std::string(name));
}

void Wnd::onClick(const engine::WidgetPtr& button, std::function<void()> fn) {
    if (!button) return;
    // The button is often inside the window's own tree, so a strong capture would make the two
    // keep each other alive.
    std::weak_ptr<Node> weak = weak_from_this();
    button->addClickEventListener([weak, fn = std::move(fn)](engine::Widget*) {
        if (weak.lock()) fn();
    });
}

void Wnd::markBroken(std::string why) {
    // Logged before why is moved into the list, under the node's name or, when that is empty, the
    // key.
    engine::log(getName().empty() ? key_ : getName(), ": ", why);
    problems_.push_back(std::move(why));
}
