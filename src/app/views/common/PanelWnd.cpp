#include "app/views/common/PanelWnd.h"

#include <utility>

#include "app/platform/ScreenUtils.h"
#include "app/views/account/SecurityForm.h"

using engine::Value;

namespace {
WndParams panelParams(const Value& params, bool modal) {
    WndParams p;
    p.layout = PanelWnd::LAYOUT;
    p.modal = modal;
    p.scale = static_cast<float>(engine::val::numOr(params, "scale", 1));
    return p;
}
}  // namespace

PanelWnd::PanelWnd(std::string key, std::string_view titleKey, Value params, bool modal)
    : Wnd(std::move(key), panelParams(params, modal)),
      titleKey_(titleKey),
      params_(params.is_object() ? std::move(params) : Value::object()) {}

void PanelWnd::onOpen() {
    title_ = need<engine::Text>("title");
    close_ = need<engine::Button>("btn_close");
    setKeyText("title", titleKey_);
    onClick(close_, [this] { dispose(); });
    if (auto root = layout()) {
        screenAdapterW(root.get());
        // Scaled by width alone the panel would leave a wide screen at the top
        // and sit low on a tall one: it is shrunk to fit and centred.
        if (auto panel = root->findAs<engine::Node>("panel")) {
            SecurityWnd::fitPanel(*root, *panel);
            playOpen(*panel);
        } else {
            playOpen(*root);
        }
    }
}

std::shared_ptr<engine::Text> PanelWnd::label(const std::string& name) {
    if (auto t = std::dynamic_pointer_cast<engine::Text>(getChildByName(name))) return t;
    auto t = std::make_shared<engine::Text>();
    t->setName(name);
    addChild(t);
    return t;
}
