#pragma once
// The loading screen of a login: a full-screen layer with a simulated progress
// bar, rotating tips and star animations. Registered (and named) "LoadingLayer"
// until it is disposed or cleaned up with its scene; the login road releases it
// through loadingDone once the player record has arrived.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

class Progress;

struct LoadingLayerParams {
    // "login" takes the login background, anything else the plain one.
    std::string type = "login";
    // The simulated loading time in seconds.
    double time = 0;
    // Passed by the login scene; not used here.
    std::string text;
    std::function<void()> listener;
};

class LoadingLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "LoadingLayer";

    static constexpr float STAR_DISTANCE = 620;
    static constexpr float STAR_Y = 14;
    static constexpr double STAR_DURATION = 1;
    static constexpr double STARS_TIME = 1;
    static constexpr int TIP_NUM = 26;
    static constexpr int TIP_TIME = 5;
    static constexpr float TIP_WIDTH = 700;
    static constexpr float TIP_HEIGHT = 100;
    static constexpr double TICK = 0.01;

    explicit LoadingLayer(LoadingLayerParams params);
    ~LoadingLayer() override;
    // Builds and registers the screen; the caller adds it to a parent.
    static std::shared_ptr<LoadingLayer> create(LoadingLayerParams params);
    // The screen registered under its key, or nullptr.
    static std::shared_ptr<LoadingLayer> current();

    // The player record has arrived: full bar, star at the end, and `listener`
    // 0.2 s later (cancelled when the screen goes first).
    void loadingDone(std::function<void()> listener);
    // Closes the screen: key, progress, animation, stars, star timer, layer.
    void dispose() override;
    void onCleanup() override;
    static const char* getName() { return "LoadingLayer"; }

    // An alert is open: its close button stands for this screen's.
    bool alertOver() const;

    // --- State (tests)
    double time() const { return params_.time; }
    // Elapsed simulated seconds.
    double elapsed() const { return static_cast<double>(elapsedHundredths_) / 100.0; }
    // Bar percent shown, 0..100.
    float percent() const;
    float starX() const;
    bool progressRunning() const { return progressTimer_ != 0; }
    bool starTimerRunning() const { return starTimer_ != 0; }
    int starsCreated() const { return starCount_; }
    // Stars on the screen now: each goes when its one play has ended.
    size_t starsShown() const { return stars_.size(); }
    size_t pendingStarDelays() const;
    const std::string& tipText() const;
    std::shared_ptr<Progress> progressBar() const { return progress_; }
    engine::ButtonPtr closeButton() const { return close_; }
    bool done() const { return done_; }

    // One tick of the simulated progress (the timer's step; tests).
    void progressTick();
    // One star (and a tip on every TIP_TIME-th); the star timer's step.
    void addStar();

protected:
    void onOpen() override;

private:
    struct Star {
        int id = 0;
        engine::NodePtr node;
        engine::TimerId delay = 0;
    };
    Star* findStar(int id);
    void removeStar(int id);
    void stopProgress();
    void stopStars(bool removeNodes);
    void showTip();
    void setBar(float percent, float starX);

    LoadingLayerParams params_;
    std::shared_ptr<Progress> progress_;
    engine::NodePtr star_;
    std::shared_ptr<engine::Label> tip_;
    engine::ButtonPtr close_;
    engine::NodePtr animation_;
    std::vector<Star> stars_;
    engine::TimerId progressTimer_ = 0;
    engine::TimerId starTimer_ = 0;
    // Counted in whole hundredths so that the examples' tick counts hold exactly.
    int64_t elapsedHundredths_ = 0;
    int starCount_ = 0;
    bool done_ = false;
    bool disposed_ = false;
};
