#pragma once
// Small builders shared by the table, its badges and its service windows (chat,
// player popup, dealer menu, activity panel): the game's images, frames,
// buttons and texts.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

namespace service_art {
constexpr const char* PANEL = "images/common/alert_panel.png";
constexpr const char* INPUT = "login1/login_butbg.png";
constexpr const char* TAB_ON = "images/common/tab_on.png";
constexpr const char* TAB_OFF = "images/common/tab_off.png";
constexpr const char* CLOSE = "images/common/btn_close.png";
constexpr const char* GREEN = "images/common/btn_green.png";
constexpr const char* GREEN_DOWN = "images/common/btn_green_down.png";
constexpr const char* BLUE = "images/common/btn_blue.png";
constexpr const char* BLUE_DOWN = "images/common/btn_blue_down.png";
constexpr engine::Color3B MUTED{200, 210, 224};
constexpr engine::Color3B GOLD{243, 216, 138};

std::shared_ptr<engine::Label> text(engine::Node& parent, const std::string& name, const std::string& s, float size,
                                    engine::Vec2 at, engine::Vec2 anchor = {0.5f, 0.5f});
// An image centred at `at`.
engine::SpritePtr sprite(engine::Node& parent, const std::string& name, const std::string& image, engine::Vec2 at,
                         int z = 0);
// A nine-sliced frame of `size` centred at `at`.
engine::SpritePtr frame(engine::Node& parent, const std::string& name, const std::string& image, engine::Size size,
                        engine::Vec2 at, int z = 0);
// A stretched button with a caption; grows to `press` while held.
engine::ButtonPtr button(engine::Node& parent, const std::string& name, const std::string& image,
                         const std::string& down, const std::string& title, engine::Vec2 at, engine::Size size,
                         float press = 1.05f);
// An image button (own disabled image when given).
engine::ButtonPtr icon(engine::Node& parent, const std::string& name, const std::string& image,
                       const std::string& disabled, engine::Vec2 at, engine::Size size, float press = 1.1f);
// A window's dimming layer (alpha of 255) over the whole screen and, on it, the
// window's root of `size` anchored at `anchor`, placed at `at` and scaled.
engine::NodePtr windowRoot(engine::Node& wnd, uint8_t dimAlpha, const std::string& name, engine::Size size,
                           engine::Vec2 anchor, engine::Vec2 at, float scale);
// A tab box: the two tab faces with a caption.
engine::CheckBoxPtr tab(engine::Node& parent, const std::string& name, const std::string& title, engine::Vec2 at,
                        engine::Size size = {140, 50});
}  // namespace service_art
