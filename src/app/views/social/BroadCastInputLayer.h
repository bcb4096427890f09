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
    // The text as typed is what is sent; what is drawn wraps at word
    // boundaries by its width inside the text area. An insertion that would
    // make the drawn text taller than the area is not taken, so nothing typed
    // is ever cut or broken up. `height` measures the text wrapped at INPUT_W.
    static bool fits(const std::string& text, float (*height)(const std::string&));
    // Blank: nothing but spaces and line breaks.
    static bool blank(const std::string& text);
    // The send's reply: the box closes on the server's success; a refusal or
    // a loss keeps it open with its text and frees the send button.
    void sent();
    void sendFailed();
    engine::TextFieldPtr field() const { return field_; }
    engine::TextPtr shownText() const { return shown_; }

protected:
    void onOpen() override;

private:
    engine::Value params_;
    void showTyped();
    engine::TextFieldPtr field_;
    engine::TextPtr shown_;
    engine::ButtonPtr send_;
    std::string taken_;
    engine::ImageViewPtr bg_;
};
