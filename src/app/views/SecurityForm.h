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
    int64_t value = 0;      // server units; 0 when empty
    bool tooLong = false;   // more than MAX_AMOUNT_DIGITS digits: refused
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
    // params: "parent" is given to create(); "closeCallBack" is not a Value, so
    // openers use setCloseCallBack.
    SecurityWnd(std::string key, std::string layout, engine::Value params);

    const std::string& getName() const { return wndKey(); }
    void setCloseCallBack(std::function<void()> f) { closeCallBack_ = std::move(f); }
    void dispose() override;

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
    void onOpen() override;
    // Writes a text key into a text or button node of the layout.
    void setText(std::string_view node, std::string_view langKey);
    void onClick(std::string_view button, std::function<void()> fn);
    // Runs fn on every change of the field's text and when it loses focus.
    void onEdit(std::string_view field, std::function<void(bool left)> fn);
    void toast(const std::string& text);
    void attachTo(engine::Node* parent);

private:
    engine::Value params_;
    std::function<void()> closeCallBack_;
};
