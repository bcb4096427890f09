#pragma once
// The world broadcast banner: a strip that slides in at the top of the screen
// for each received broadcast, stays `time` seconds and slides out. Its trace
// button follows the sender to a table; its reply button answers with a
// broadcast, or offers a loudspeaker when none is left. Banners keep no key.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class BroadCastTopLabel : public Wnd {
public:
    static constexpr const char* LAYOUT = "room/RoomTopLabel/BroadCastTopLabel.ExportJson";
    static constexpr double DEFAULT_TIME = 15;
    static constexpr double SLIDE = 0.5;
    static constexpr float LAYOUT_SCALE = 1.5f;
    static constexpr size_t SINGLE_MAX_CHAR = 48;
    static constexpr size_t MAX_CHAR = 120;

    // Banners on screen at once, one strip under another; a further one
    // takes the place of the oldest.
    static constexpr int MAX_SHOWN = 3;

    struct Shown {
        std::string text;
        int fontSize = 20;
        // The text before any two-line split: what the banner draws, wrapped
        // by width in the room beside its buttons.
        std::string unsplit;
    };
    // The label as drawn: over 120 bytes cut to 117 and "..."; the font size by
    // length; too long for 12, two lines at 16. Cuts fall on character boundaries.
    static Shown shownLabel(const std::string& label);

    // params: playerName, label, roomId, time.
    explicit BroadCastTopLabel(engine::Value params);
    // A blank `label` builds nothing (nullptr).
    static std::shared_ptr<BroadCastTopLabel> create(engine::Node* parent = nullptr,
                                                     engine::Value params = engine::Value::object());

    const engine::Value& params() const { return params_; }
    void trace();
    void reply();
    // Slides out, then closes.
    void slideOut();
    engine::ButtonPtr traceButton() const { return trace_; }
    engine::ButtonPtr replyButton() const { return reply_; }
    std::shared_ptr<engine::Text> labelText() const { return label_; }
    // The banner's place in the stack, 0 at the top.
    int slot() const { return slot_; }

protected:
    void onOpen() override;

private:
    engine::Value params_;
    engine::ImageViewPtr bg_;
    engine::ButtonPtr trace_, reply_;
    std::shared_ptr<engine::Text> label_;
    bool leaving_ = false;
    int slot_ = 0;
};
