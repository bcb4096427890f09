/*
 * Sizes the window to the director's window size and lays the shade at z-order -100, behind
 * ordinary content.
 */
#include "common/ListWnd.h"

#include "engine/core/Director.h"

ListWnd::ListWnd(std::string key) : Wnd(std::move(key)) {
    const engine::Size s = engine::director().getWinSize();
    setContentSize(s);
    shade_ = std::make_shared<engine::LayerColor>(engine::Color4B{0, 0, 0, kAlpha}, s.width, s.height);
    addChild(shade_, -100);
}
