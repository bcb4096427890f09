#pragma once
// Base layer of list windows: black at alpha 150 over the whole screen; the
// derived window builds its own content on it.
#include <memory>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/LayerColor.h"

class ListWnd : public Wnd {
public:
    static constexpr uint8_t kAlpha = 150;
    explicit ListWnd(std::string key = {});
    std::shared_ptr<engine::LayerColor> shade() const { return shade_; }

private:
    std::shared_ptr<engine::LayerColor> shade_;
};
