#pragma once
// Unasked-for notices over the running scene: the new-message button at the
// lower-left corner (`msgButtons`), the lower-left notice panel
// (`LeftBottomPopLayer`) and the recharge prompt. Each cancels
// its timer when it leaves the screen by any path.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Types.h"
#include "engine/ui/Widgets.h"

// ---- new-message buttons ----
struct MsgButtonEntry {
    engine::ButtonPtr btn;
    engine::TimerId timer = 0;
};
// The buttons now on screen; never holds gaps.
std::vector<MsgButtonEntry>& msgButtons();
void receiveNewMsg();
// Stops and removes one button (nothing when it is not listed).
void removeMsgButton(const engine::Button* btn);
// Removes the buttons whose parent is `parent`, cancels their timers and empties
// the list (the login and table scenes call it when they leave the screen).
void removeMsgButtonsOf(const engine::Node* parent);

// ---- lower-left notice panel ----
struct LeftBottomPopParams {
    engine::Node* parent = nullptr;  // without one the panel is built but not shown
    float scale = 1;
    engine::Vec2 align{0.5f, 0.5f};
    std::optional<float> x, y;
    double time = 0;  // 0 keeps it until a button is pressed
    std::string photoPath;
    std::string userId;
    std::optional<std::string> title;  // GLOBAL_SYSTEM_PROMPT when absent
    std::string label;
    std::optional<std::string> yesLabel;
    std::function<void()> yesCallBack;
    std::optional<std::string> noLabel;  // without it the no button is hidden
    std::function<void()> noCallBack;
};

class LeftBottomPopLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "leftbottompopwnd";
    static constexpr const char* LAYOUT = "LeftBottomPopLayer/LeftBottomPopLayer.ExportJson";

    explicit LeftBottomPopLayer(LeftBottomPopParams params);
    ~LeftBottomPopLayer() override;
    // Builds and registers the panel (and adds it to params.parent).
    static std::shared_ptr<LeftBottomPopLayer> create(LeftBottomPopParams params);

    // Slides out (0.1 s), then disposes.
    void moveToBottom();
    void dispose() override;
    void onCleanup() override;
    static const char* name() { return "LeftBottomPopLayer"; }

    engine::ButtonPtr yesButton() const { return yes_; }
    engine::ButtonPtr noButton() const { return no_; }
    std::shared_ptr<engine::Label> titleLabel() const { return title_; }
    std::shared_ptr<engine::Label> messageLabel() const { return message_; }
    bool hasTimer() const { return timer_ != 0; }
    const LeftBottomPopParams& params() const { return params_; }

protected:
    void onOpen() override;

private:
    void cancelTimer();
    void press(bool yes);
    void pressYes() { press(true); }
    void pressNo() { press(false); }

    LeftBottomPopParams params_;
    engine::Size layoutSize_;
    engine::ButtonPtr yes_, no_;
    std::shared_ptr<engine::Label> title_, message_;
    engine::TimerId timer_ = 0;
    bool leaving_ = false;
};

// Replaces the panel on screen (without its slide-out) with a new one.
std::shared_ptr<LeftBottomPopLayer> showLeftBottomPopWnd(LeftBottomPopParams params);

// ---- recharge prompt ----
// Opens the prompt on the running scene unless one is open there already.
void showRechargeGuideWnd(const std::optional<std::string>& label = std::nullopt);
