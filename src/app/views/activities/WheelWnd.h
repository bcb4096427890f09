#pragma once
// The daily lucky wheel: eight prize sectors painted on the wheel, the spins
// left as two digit images, a start button and a help page. The server picks
// the sector and pays; the window turns the wheel to it and confirms.
#include <memory>

#include "app/app/Wnd.h"
#include "app/views/activities/WheelKit.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class WheelWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "WheelWnd";
    static constexpr const char* LAYOUT = "Activity/WheelWnd/wheelwnd_1.ExportJson";
    static constexpr int kSectors = 8;
    static constexpr double kTurnSeconds = 5;
    static constexpr double kLightSeconds = 0.4;

    WheelWnd();
    // Built and added to `parent` (the lobby, or the running scene).
    static std::shared_ptr<WheelWnd> create(engine::Node* parent);

    // Refreshes the spins left from the lobby record; with a record holding
    // `id` (the sector won, 1 to 8) it also turns the wheel there.
    void handleData(const engine::Value& data = engine::Value());
    void closeWnd() { dispose(); }

    // The rest angle for sector n: ten turns, then 5 to 40 degrees into the
    // sector (u in [0, 1) picks where).
    static float targetAngle(int sector, double u);
    // One spin at a time, for the whole process.
    static wheelkit::SpinGuard& spinGuard();

    void start();
    // A spin that brought no sector: the wheel is free again and says so.
    void spinFailed();
    void toggleHelp();
    const engine::ButtonPtr& startButton() const { return start_; }
    const std::shared_ptr<engine::Node>& wheel() const { return wheel_; }

protected:
    void onOpen() override;

private:
    void spinTo(int sector);
    void stopped();

    engine::ButtonPtr start_, close_, help_;
    std::shared_ptr<engine::Node> helpPanel_, wheel_, panel_;
    std::shared_ptr<engine::ImageView> numA_, numB_;
};
