#pragma once
// What the strong-box and login-password windows share: the password and
// amount rules, and a window base that loads its own layout, closes on its
// close button and the back key, and lets its panel follow a drag.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

namespace security {

constexpr size_t PWD_MIN_CHAR = 6;
constexpr size_t PWD_MAX_CHAR = 15;

// 6..15 bytes of typed text.
bool validPwdLength(std::string_view pwd);
// An at sign whose first occurrence is neither the first nor the last character.
bool checkEmail(std::string_view text);

// Digits typed into an amount field: more than this many are refused, as they
// pass the exact range of the amount arithmetic.
constexpr size_t MAX_AMOUNT_DIGITS = 15;
struct Amount {
    int64_t value = 0;     // server units; 0 when empty
    bool tooLong = false;  // more than MAX_AMOUNT_DIGITS digits: refused
};
// The field's digits (every other character dropped) read as a whole number,
// divided by 10000 in the "id" area.
Amount parseAmount(std::string_view text);
// Focus gained: the bare digits, "0" becoming empty.
std::string renewNum(std::string_view text);
// Focus lost: trimmed; empty or not all digits gives "0"; else the amount
// formatted for the area (in "id" a multiple of 10000).
std::string checkNum(std::string_view text);

// At most `chars` UTF-8 characters of `text`, never splitting one.
std::string utf8Cut(std::string_view text, size_t chars);

}  // namespace security

class SecurityWnd : public Wnd {
public:
    // `base` carries the parent, z order and close callback; the layout and
    // modality are the form's own. The root is named by the key, which is the
    // class name.
    SecurityWnd(std::string key, std::string layout, engine::Value params, WndParams base = {});

    // Lookups for tests and scripts; the window's own code uses the nodes it
    // bound when it opened.
    std::shared_ptr<engine::TextField> field(std::string_view name) const;
    engine::ButtonPtr button(std::string_view name) const;
    engine::NodePtr node(std::string_view name) const;
    const engine::Value& params() const { return params_; }

    // Space kept free between a panel and the screen's edges.
    static constexpr float PANEL_MARGIN = 12;
    // Scales the panel down until it and its close button fit the screen, and
    // centres it there (root: the layout's root, already fitted to the width).
    static void fitPanel(engine::Node& root, engine::Node& panel);

protected:
    // Dims the screen, fits the panel, closes on the close button and the back
    // key; subclasses bind their own nodes after it.
    void onOpen() override;
    // Runs fn on every change of the field's text and when it loses focus.
    void onEdit(const std::shared_ptr<engine::TextField>& field, std::function<void(bool left)> fn);
    void toast(const std::string& text);

    engine::NodePtr panel_;
    engine::ButtonPtr closeButton_;

private:
    engine::Value params_;
};

// The params of a form opened on `parent` (above the rest at `zOrder`), with
// its close callback.
WndParams securityParams(engine::Node* parent, std::function<void()> onClose = {}, int zOrder = 0);
