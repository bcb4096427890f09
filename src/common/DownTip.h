#pragma once
// The toast (`DOWNTIP`): a banner that slides down from the top edge, stays a
// few seconds and slides away, optionally with one button (join a scheduled
// tournament, or share). Touches pass through to what lies below. A window
// without a key; its pending slide-away ends with it however it leaves.
//   DOWNTIP::show("Saved");            // 3 s on the running scene
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/Node.h"
#include "engine/ui/Widgets.h"

struct DownTipParams {
    std::string text;
    // Seconds from the start until it begins to slide away.
    double time = 3;
    // A scheduled tournament's id: shows the join button.
    std::optional<int64_t> muid;
    // With callBack: shows the share button.
    std::optional<std::string> feed;
    std::function<void()> callBack;
};

class TopDownTip : public Wnd {
public:
    static constexpr const char* LAYOUT = "MainScene/btntip_1.ExportJson";
    static constexpr double kSlideSeconds = 0.5;
    // Gap between the resting banner and the screen's top edge.
    static constexpr float kTopMargin = 8;
    // The banner's scale: at most kMaxScale, and no wider than kMaxHalfWidth
    // either side of the centre (on a 1280 x 720 screen, less on a narrower or
    // lower one), inside the close buttons of the centred windows it may pass over.
    static constexpr float kMaxScale = 1.5f, kMinScale = 0.8f, kDesignWidth = 1280, kDesignHeight = 720,
                           kMaxHalfWidth = 380;
    static float bannerScale(float bannerWidth, float screenWidth, float screenHeight);

    explicit TopDownTip(DownTipParams params);
    // Builds the toast; the caller adds it to a parent.
    static std::shared_ptr<TopDownTip> create(DownTipParams params);
    // create, then adds it to `parent` (the running scene when null).
    static std::shared_ptr<TopDownTip> show(DownTipParams params, engine::Node* parent = nullptr);
    static std::shared_ptr<TopDownTip> show(const std::string& text, double seconds = 3,
                                            engine::Node* parent = nullptr);

    engine::WidgetPtr banner() const { return banner_; }
    engine::ButtonPtr button() const { return button_; }
    std::shared_ptr<engine::Label> buttonLabel() const { return buttonLabel_; }
    bool hasTimer() const { return wndTimerCount() > 0; }
    const DownTipParams& params() const { return params_; }

protected:
    void onOpen() override;

private:
    void slideAway();
    void joinTournament();
    void share();

    DownTipParams params_;
    engine::WidgetPtr banner_;
    engine::ButtonPtr button_;
    std::shared_ptr<engine::Label> buttonLabel_;
};

using DOWNTIP = TopDownTip;
