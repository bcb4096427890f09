/*
 * Covers the screen during a login with a layer whose bar follows simulated time, not real loading
 * progress. onOpen builds the nodes and starts two repeating timers on the global scheduler: one
 * steps the bar and the star riding on it, the other adds twinkling stars and changes the tip.
 * Each twinkling star is an entry in stars_, which its callbacks find again by id through a weak
 * pointer to the layer. loadingDone fills the bar and runs the caller's listener; dispose and
 * onCleanup both cancel the timers.
 */
#include "app/scenes/LoadingLayer.h"

#include <algorithm>
#include <cstdlib>

#include "app/app/Boot.h"
#include "app/app/WndCatalogue.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/LoginArt.h"
#include "app/scenes/ScreenPreload.h"
#include "app/table/TblManager.h"
#include "app/table/rows/GametipsData.h"
#include "common/Alert.h"
#include "common/Progress.h"
#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Touch.h"

// Default params leave the time at 0, so a layer opened from the catalogue fills its bar on the
// first progress tick.
WND_CATALOGUE(LoadingLayer, [](engine::Node* parent) {
    auto l = LoadingLayer::create({});
    l->attachTo(parent);
    return l;
});

namespace {

// 0 <= r < 1.
double random01() { return static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0); }

// Both ends can come up, since random01 stays below 1: for 1 to 26 a draw of 0.5 gives 1 + 13 =
// 14, and the largest draw gives 26. Needs lo <= hi.
int randomInt(int lo, int hi) { return lo + static_cast<int>(random01() * (hi - lo + 1)); }

}  // namespace

LoadingLayer::LoadingLayer(LoadingLayerParams params) : Wnd(std::string(WND_KEY)), params_(std::move(params)) {
    setName(std::string(WND_KEY));
}

LoadingLayer::~LoadingLayer() {
    // Global timers outlive the node; never leave one pointing at a dead layer.
    if (progressTimer_) engine::scheduler().cancel(progressTimer_);
    if (starTimer_) engine::scheduler().cancel(starTimer_);
    for (auto& s : stars_)
        if (s.delay) engine::scheduler().cancel(s.delay);
}

std::shared_ptr<LoadingLayer> LoadingLayer::create(LoadingLayerParams params) {
    return makeWnd<LoadingLayer>(std::move(params));
}

std::shared_ptr<LoadingLayer> LoadingLayer::current() {
    return WndManager::instance().get<LoadingLayer>(std::string(WND_KEY));
}

void LoadingLayer::onOpen() {
    // The lobby's images are decoded while this screen waits for the player record.
    screen_preload::lobby();
    const float w = screen::width(), h = screen::height();
    setContentSize({w, h});

    // The listener claims each touch and swallows it, so nothing beneath the layer reacts while it
    // is up.
    auto shade = std::make_shared<engine::LayerColor>(engine::Color4B{0, 0, 0, 150}, w, h);
    auto swallow = engine::TouchListener::create();
    swallow->onBegan = [](const engine::Touch&) { return true; };
    swallow->setSwallowTouches(true);
    shade->addTouchListener(swallow);
    addChild(shade, -1, "shade");

    auto bg = std::make_shared<engine::Sprite>(params_.type == "login" ? loginart::kBackground
                                                                       : loginart::kLoadingBackground);
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(screen::centre());
    screenAdapter(bg.get());
    addChild(bg, 0, "bg");

    auto logo = std::make_shared<engine::Sprite>(loginart::kLoadingLogo);
    logo->setAnchorPoint({0.5f, 0.5f});
    logo->setPosition(w / 2, h * 0.7f);
    addChild(logo, 1, "logo");

    auto ver = std::make_shared<engine::Label>("Ver." + VERSION, "Tahoma", 24);
    ver->setAnchorPoint({1, 1});
    ver->setPosition(w - 10, h - 10);
    addChild(ver, 1, "version");

    progress_ = Progress::create(loginart::kBarBg, loginart::kBar);
    progress_->setAnchorPoint({0.5f, 0.5f});
    progress_->setPosition(w / 2, h / 4);
    progress_->setName("progress");
    progress_->setProgress(0);
    addChild(progress_, 1);

    // A child of the bar, so its x counts from the bar's own origin and runs from 0 to
    // STAR_DISTANCE.
    star_ = std::make_shared<engine::Sprite>(loginart::kStar);
    star_->setAnchorPoint({0.5f, 0.5f});
    star_->setPosition(0, STAR_Y);
    progress_->addChild(star_, 2, "star");

    tip_ = std::make_shared<engine::Label>("", "Arial", 26);
    tip_->setDimensions(TIP_WIDTH, TIP_HEIGHT);
    tip_->setHorizontalAlignment(engine::TextHAlign::Center);
    tip_->setVerticalAlignment(engine::TextVAlign::Center);
    tip_->setAnchorPoint({0.5f, 0.5f});
    tip_->setPosition(w / 2, h * 0.15f);
    addChild(tip_, 1, "tip");

    close_ = std::make_shared<engine::Button>(loginart::kCloseUp, loginart::kCloseDown);
    close_->setAnchorPoint({0, 1});
    close_->setPosition(0, h);
    close_->setScale(getScaleH());
    close_->setName("closebtn");
    onClick(close_, [this] { dispose(); });
    addChild(close_, 3);
    // An alert over the loading screen brings its own close button: one shows.
    schedule([this](double) { close_->setVisible(!alertOver()); });

    animation_ = loginart::createLoadingAnimation();
    if (animation_) {
        animation_->setAnchorPoint({0.5f, 0});
        animation_->setPosition(w / 2 + 15, h / 2 + 25);
        addChild(animation_, 1, "loadingAnimation");
    }

    // Weak, because the global scheduler holds these callbacks: a strong pointer there would keep
    // the layer alive, and its destructor could not run to cancel them.
    std::weak_ptr<LoadingLayer> self = std::static_pointer_cast<LoadingLayer>(shared_from_this());
    progressTimer_ = engine::scheduler().scheduleRepeat(TICK, [self] {
        if (auto l = self.lock()) l->progressTick();
    });
    addStar();
    starTimer_ = engine::scheduler().scheduleRepeat(STAR_DURATION, [self] {
        if (auto l = self.lock()) l->addStar();
    });
}

float LoadingLayer::percent() const { return progress_ ? progress_->getProgress() : 0; }

float LoadingLayer::starX() const { return star_ ? star_->getPositionX() : 0; }

size_t LoadingLayer::pendingStarDelays() const {
    return static_cast<size_t>(std::count_if(stars_.begin(), stars_.end(), [](const Star& s) { return s.delay != 0; }));
}

const std::string& LoadingLayer::tipText() const {
    static const std::string none;
    return tip_ ? tip_->getString() : none;
}

void LoadingLayer::setBar(float pct, float x) {
    if (progress_) progress_->setProgress(pct);
    if (star_) star_->setPositionX(x);
}

// With a time of 2 s the first 134 ticks add 1 each, since 3 * 133 is still below 400; seven more
// add 10 each and reach 204, past the 200 that ends the run, so the bar is full after 141 ticks.
void LoadingLayer::progressTick() {
    if (!progressTimer_ || done_) return;
    const double t = params_.time;
    // A loading time of 0 (or a bad one) is done at once: nothing to divide by.
    if (!(t > 0)) {
        setBar(100, STAR_DISTANCE);
        stopProgress();
        return;
    }
    // +0.01 while below two thirds of the time, +0.1 from there on; counted in
    // hundredths so that 200 ticks are exactly 2 s.
    elapsedHundredths_ += (3.0 * static_cast<double>(elapsedHundredths_) < 200.0 * t) ? 1 : 10;
    const double e = static_cast<double>(elapsedHundredths_);
    if (e >= 100.0 * t) {
        // A full bar only ends the timer; done_ stays false until loadingDone is called.
        setBar(100, STAR_DISTANCE);
        stopProgress();
        return;
    }
    // Hundredths over seconds are already percent: 50 hundredths of a 2 s load give 25 percent and
    // put the star at 620 * 0.5 / 2 = 155.
    setBar(static_cast<float>(std::min(100.0, e / t)), static_cast<float>(STAR_DISTANCE * (e / 100.0) / t));
}

void LoadingLayer::showTip() {
    const int n = randomInt(1, TIP_NUM);
    auto row = TblManager::instance().getRow<GametipsData>(std::to_string(n));
    if (!row) {
        engine::debugLog(1, "LoadingLayer: no tip ", n);
        return;
    }
    if (tip_) tip_->setString("Tips: " + row->_Msg.str());
}

// The tip changes when the count before the increment is 0, 5, 10 and so on. The count goes up
// even when no star can be made, so the tips keep changing without stars.
void LoadingLayer::addStar() {
    if (disposed_) return;
    if (starCount_ % TIP_TIME == 0) showTip();
    ++starCount_;
    engine::NodePtr star = loginart::createStar();
    if (!star) return;
    const float w = screen::width(), h = screen::height();
    star->setPosition(static_cast<float>(w * (0.25 + 0.5 * random01())),
                      static_cast<float>(h * (0.5 + 0.2 * random01())));
    star->setScale(static_cast<float>(0.5 + 0.5 * random01()));
    star->setVisible(false);
    addChild(star, 2);
    // From 0.25 s to just under 1.25 s. The upper end is longer than the star timer's period, so
    // several stars can be waiting at once and each keeps its own timer id.
    const double delay = 0.25 + random01() * STARS_TIME;
    const int id = starCount_;
    // The entry goes in before the timer starts, and the callback looks it up by id: a pointer or
    // index would go stale when stars_ grows or loses an entry.
    stars_.push_back({id, star, 0});
    std::weak_ptr<LoadingLayer> self = std::static_pointer_cast<LoadingLayer>(shared_from_this());
    stars_.back().delay = engine::scheduler().scheduleOnce(delay, [self, id] {
        auto l = self.lock();
        Star* s = l ? l->findStar(id) : nullptr;
        if (!s) return;
        // The one-shot has fired; clearing its id keeps removeStar and stopStars from cancelling a
        // spent timer.
        s->delay = 0;
        s->node->setVisible(true);
        // One play, then the star goes: stars never pile up over the logo.
        loginart::playStarOnce(s->node, [self, id] {
            if (auto l2 = self.lock()) l2->removeStar(id);
        });
    });
}

LoadingLayer::Star* LoadingLayer::findStar(int id) {
    auto it = std::find_if(stars_.begin(), stars_.end(), [id](const Star& s) { return s.id == id; });
    return it == stars_.end() ? nullptr : &*it;
}

void LoadingLayer::removeStar(int id) {
    auto it = std::find_if(stars_.begin(), stars_.end(), [id](const Star& s) { return s.id == id; });
    if (it == stars_.end()) return;
    // Taken out of the entry so that the node outlives the erase; the deferred removal then holds
    // it by its own pointer.
    engine::NodePtr node = std::move(it->node);
    if (it->delay) engine::scheduler().cancel(it->delay);
    stars_.erase(it);
    // Called from the star's own callback: it leaves its parent after this step.
    if (node && node->getParent())
        engine::scheduler().scheduleOnce(0, [node] {
            if (node->getParent()) node->removeFromParent(true);
        });
}

// The star timer and the stars carry on during the last 0.2 s; only the progress stops, and done_
// turns a later tick into a no-op.
void LoadingLayer::loadingDone(std::function<void()> listener) {
    stopProgress();
    done_ = true;
    setBar(100, STAR_DISTANCE);
    // An action of the layer itself: it goes with the layer if the layer goes first.
    runAction(engine::seq(engine::delayTime(0.2), engine::callFunc([listener = std::move(listener)] {
                              if (listener) listener();
                          })));
}

void LoadingLayer::stopProgress() {
    if (progressTimer_) engine::scheduler().cancel(progressTimer_);
    progressTimer_ = 0;
}

// dispose passes true and takes the star nodes off the layer; onCleanup passes false and only
// forgets them. With stars_ empty, a star callback that still arrives finds no entry.
void LoadingLayer::stopStars(bool removeNodes) {
    for (auto& s : stars_) {
        if (s.delay) engine::scheduler().cancel(s.delay);
        s.delay = 0;
        if (removeNodes && s.node && s.node->getParent()) s.node->removeFromParent(true);
    }
    stars_.clear();
    if (starTimer_) engine::scheduler().cancel(starTimer_);
    starTimer_ = 0;
}

// After this the timer ids are zero and stars_ is empty, so an onCleanup that follows has nothing
// left to cancel, and disposed_ turns a further addStar into a no-op.
void LoadingLayer::dispose() {
    WndManager::instance().removeWndIf(std::string(WND_KEY), this);
    stopProgress();
    if (animation_ && animation_->getParent()) animation_->removeFromParent(true);
    animation_.reset();
    stopStars(true);
    disposed_ = true;
    Wnd::dispose();
}

void LoadingLayer::onCleanup() {
    Wnd::onCleanup();
    // Cleaned up with its scene: its global timers go too.
    stopProgress();
    stopStars(false);
    disposed_ = true;
}

bool LoadingLayer::alertOver() const {
    auto a = Alert::current();
    return a && a->getParent() && a->isVisible();
}
