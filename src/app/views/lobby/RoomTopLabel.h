#pragma once
// The top notice: slides down from the top edge with a short text, stays
// `time` seconds and slides back up; a touch on it ends it early. Built with
// {label, time (3), x, y} and aligned top-centre at x, y. Registered as
// `roomtoplabel`; at most one is shown.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/core/Label.h"

class RoomTopLabel : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "roomtoplabel";
    static constexpr const char* LAYOUT = "room/RoomTopLabel/RoomTopLabel.ExportJson";
    static constexpr float LAYOUT_SCALE = 1.5f;
    static constexpr double SLIDE = 0.5;

    explicit RoomTopLabel(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<RoomTopLabel> create(engine::Node* parent = nullptr,
                                                engine::Value params = engine::Value::object());

    // 20 up to 59 bytes, then 2 less for every 6 bytes more; 0 from 84 bytes on
    // (the text is then split in two lines at size 16).
    static int fontSizeFor(size_t bytes);
    // The text as shown: split after its first half of bytes with "-" from 84 bytes on.
    static std::string shownText(const std::string& text);

    const engine::Value& params() const { return params_; }
    std::string text() const { return label_ ? label_->getString() : std::string(); }
    float fontSize() const;

protected:
    void onOpen() override;

private:
    engine::Value params_;
    std::shared_ptr<engine::Label> label_;
};
