#pragma once
// The modal alert: a centred panel with a text and up to two buttons, over a
// layer that swallows touches. Registered under "Alert" until it closes; its
// auto-close timer ends with it however it leaves.
//   Alert::show({.text = "...", .btntext2 = "OK", .listener2 = [] { ... }});
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/Widgets.h"

struct AlertParams {
    std::string text;
    // Captions of the left and right buttons; a button without one is hidden.
    std::string btntext1;
    std::string btntext2;
    // Run by the left / right button after the alert has closed.
    std::function<void()> listener1;
    std::function<void()> listener2;
    // Run by the close button before the alert closes.
    std::function<void()> listener3;
    // Seconds until it closes by itself; 0 keeps it open.
    double time = 0;
    // Run once when the alert leaves the screen, by any path.
    std::function<void()> onClosed;
};

class Alert : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "Alert";
    static constexpr const char* LAYOUT = "Views/Alert.ExportJson";

    explicit Alert(AlertParams params);
    ~Alert() override;

    // Builds and registers an alert; the caller adds it to a parent.
    static std::shared_ptr<Alert> create(AlertParams params);
    // create, then adds it to `parent` (the running scene when null).
    static std::shared_ptr<Alert> show(AlertParams params, engine::Node* parent = nullptr);
    // Closes the alert registered under "Alert", when there is one.
    static void closeCurrent();
    static std::shared_ptr<Alert> current();

    // Cancels the timer, removes the alert and clears the key.
    void closeWnd();
    void dispose() override { closeWnd(); }
    void onCleanup() override;

    const AlertParams& params() const { return params_; }
    engine::NodePtr panel() const { return panel_; }
    std::shared_ptr<engine::Label> textLabel() const { return label_; }
    engine::ButtonPtr buttonL() const { return buttonL_; }
    engine::ButtonPtr buttonR() const { return buttonR_; }
    engine::ButtonPtr closeButton() const { return close_; }
    bool hasTimer() const { return timer_ != 0; }

protected:
    void onOpen() override;

private:
    void setUpButton(const engine::ButtonPtr& b, const std::string& caption, bool left);
    void fitToText(bool showL, bool showR);
    void closeByButton();
    void pressed(bool left);
    void cancelTimer();
    void notifyClosed();

    AlertParams params_;
    engine::NodePtr panel_;
    std::shared_ptr<engine::Label> label_;
    engine::ButtonPtr buttonL_, buttonR_, close_;
    engine::TimerId timer_ = 0;
};
