/*
 * Gives windows a common frame: a layout, a translated title and a close button, all wired up in
 * onOpen. Subclasses pass their key and title to the constructor, and attachTo then places the
 * finished window under a parent.
 */
#include "app/views/PanelWnd.h"

#include <utility>

#include "app/lang/Lang.h"
#include "app/platform/ScreenUtils.h"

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

// The base is built before the members, so panelParams reads params before params_ takes it over
// by move.
PanelWnd::PanelWnd(std::string key, std::string_view titleKey, Value params, bool modal)
    : Wnd(std::move(key), panelParams(params, modal)),
      titleKey_(titleKey),
      params_(params.is_object() ? std::move(params) : Value::object()) {}

void PanelWnd::onOpen() {
    auto root = layout();
    if (!root) return;
    screenAdapterW(root.get());
    title_ = root->findAs<engine::Text>("title");
    if (title_) title_->setString(Lang::instance().parse(titleKey_));
    close_ = root->findAs<engine::Button>("btn_close");
    if (close_) {
        std::weak_ptr<Node> weak = weak_from_this();
        close_->addClickEventListener([weak](engine::Widget*) {
            if (auto self = std::static_pointer_cast<PanelWnd>(weak.lock())) self->dispose();
        });
    }
    playOpen(*root);
}

// Creates the text on first use; later calls find the same child by its name.
std::shared_ptr<engine::Text> PanelWnd::label(const std::string& name) {
    if (auto t = std::dynamic_pointer_cast<engine::Text>(getChildByName(name))) return t;
    auto t = std::make_shared<engine::Text>();
    t->setName(name);
    addChild(t);
    return t;
}

void PanelWnd::attachTo(engine::Node* parent) {
    // A null parent or a window already placed is left alone, so a second call has no effect.
    if (parent && !getParent()) parent->addChild(shared_from_this());
}
