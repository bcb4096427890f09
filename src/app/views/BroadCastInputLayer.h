#pragma once
// The world broadcast input box: a text field, the loudspeaker count, send and
// cancel. A touch that begins outside the box closes it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class BroadCastInputLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "broadcastinputwnd";
    static constexpr const char* LAYOUT = "BroadCastInputLayer/BroadCastInputLayer.ExportJson";
    static constexpr int MAX_CHAR = 120;
    static constexpr float INPUT_W = 385, INPUT_H = 118;

    // params: `prefix` (the text the field starts with), `scale`, `x`, `y`.
    BroadCastInputLayer(engine::Node* parent, engine::Value params);
    static std::shared_ptr<BroadCastInputLayer> create(engine::Node* parent = nullptr,
                                                       engine::Value params = engine::Value::object());

    // Redraws the loudspeaker count line from the own typhonCnt.
    void updateTyphonCnt();
    void send();
    // The field's text after an insertion: a line break before the last two
    // bytes once the text is wider than the area, then the last character off
    // while it is taller. Every cut falls on a character boundary.
    static std::string reflow(std::string text, float (*width)(const std::string&),
                              float (*height)(const std::string&));
    engine::TextFieldPtr field() const { return field_; }

protected:
    void onOpen() override;

private:
    engine::Value params_;
    engine::TextFieldPtr field_;
    engine::ImageViewPtr bg_;
};
