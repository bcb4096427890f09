#pragma once
// Screen fitting, touch and back-key hooks, slide moves of full windows and the
// pop-in wobble of dialogs. Plain functions without state of their own: each acts
// on the node it is given at the moment it is called.
#include <functional>
#include <optional>

#include "engine/base/Value.h"
#include "engine/core/Node.h"
#include "engine/core/Types.h"

namespace engine {
class Button;
}

// The screen in design units: 1280 wide, as high as the aspect ratio gives.
namespace screen {
float width();
float height();
float left();
float bottom();
float top();
float centreX();
float centreY();
engine::Vec2 centre();
}  // namespace screen

// Reference size most window layouts are drawn at.
inline constexpr float kLayoutRefWidth = 854;
inline constexpr float kLayoutRefHeight = 480;

// min(screen width / 854, screen height / 480): 1.4988 at 16:9, 1.3333 at 2:1.
float getScaleH();

// Stretched to the full screen (backgrounds).
void screenAdapter(engine::Node* node);
// Both axes: screen width / content width.
void screenAdapterW(engine::Node* node);
// Both axes: the smaller of the two ratios (the whole node fits on the screen).
void screenAdapterH(engine::Node* node);
void scaleNode(engine::Node* node, float scale);

// The node claims a touch that begins on it; the handler runs when that touch
// ends, wherever the finger is lifted.
void addTouchListener(const engine::NodePtr& node, std::function<void()> handler);

// A key event reports the back key: key name "back", or key code 6 (number or
// "6"), or key name "6".
bool isBackKeyEvent(const engine::Value& event);
// The platforms on which the back key closes windows ("android", "windows").
bool backKeyPlatform();
// Listens to the back key on the node: runs `func`, or without one removes the
// node from its parent. Only on the back-key platforms.
void addBackKeyEvent(const engine::NodePtr& node, std::function<void()> func = {});
// One key event delivered to a node's back-key hook (the director's back key
// comes here as {"keyName": "back"}). True when the node took it.
bool handleBackKeyEvent(engine::Node* node, const std::function<void()>& func, const engine::Value& event);

void setButtonPressAndReleaseScale(engine::Button* button, float pressScale = 1.1f, float releaseScale = 1.0f);

// Drag-and-dismiss of a small window: a touch beginning outside the rectangle
// of `size` centred on the panel disposes the window (unless dontDispose); the
// panel follows the finger's moves. `size` defaults to the panel's content size.
void addMoveTouchEvent(const engine::NodePtr& wnd, const engine::NodePtr& panel,
                       std::optional<engine::Size> size = std::nullopt, bool dontDispose = false);
// Points on the border count as inside.
bool isOutsidePanel(engine::Vec2 panelPos, engine::Size size, engine::Vec2 point);

// Slide moves of full windows (durations in seconds).
void rightToLeftMove(double duration, const engine::NodePtr& layer, const engine::NodePtr& unused = nullptr,
                     std::function<void()> done = {});
void bottomToTopMove(double duration, const engine::NodePtr& layer, const engine::NodePtr& unused = nullptr);
void leftToRightMove(double duration, const engine::NodePtr& layer, std::function<void()> done = {});
// Closes without motion: hides the layer and, unless `keep`, removes it.
void topToBottomMove(double duration, const engine::NodePtr& layer, bool keep = false);

// Pop-in wobble (about 0.45 s).
void shakeNode(const engine::NodePtr& node);
