#pragma once
// A window drawn from the shared panel layout (Views/WndPanel.ExportJson): the
// panel, its title (a text of the area's language) and the close button
// ("btn_close"), which disposes the window. Windows not yet drawn in full show
// this much; the params they were built with stay readable.
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class PanelWnd : public Wnd {
public:
    static constexpr const char* LAYOUT = "Views/WndPanel.ExportJson";

    // `titleKey` is a text key (a LangConst value); params may carry "scale".
    PanelWnd(std::string key, std::string_view titleKey, engine::Value params = engine::Value::object(),
             bool modal = true);

    const engine::Value& params() const { return params_; }
    std::shared_ptr<engine::Text> titleText() const { return title_; }
    engine::ButtonPtr closeButton() const { return close_; }

protected:
    void onOpen() override;
    // The window's own text line `name`, made on first use.
    std::shared_ptr<engine::Text> label(const std::string& name);

private:
    std::string titleKey_;
    engine::Value params_;
    std::shared_ptr<engine::Text> title_;
    engine::ButtonPtr close_;
};
