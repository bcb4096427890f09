#pragma once
// The tournament hall.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class TurnamenListWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "TurnamenListWnd";

    explicit TurnamenListWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<TurnamenListWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    enum class Tab { None, SitAndGo, SpinAndGo, Weekend };
    Tab shownTab() const { return tab_; }

    // Each shows and redraws its tab from the stored lists, or asks for a list that is missing.
    void changeToSitAndGo();
    void handleSpinAndGoData();
    void handleDewaJudiData();
    // Each drops its tab's cached list, then shows the tab, which asks for it again.
    void showSitAndGoPanel();
    void showSpinAndGoPanel();
    // Drops the cached weekend entries and shows the weekend tab (which asks again).
    void showWeekendMatchPanel();

private:
    Tab tab_ = Tab::None;
};
