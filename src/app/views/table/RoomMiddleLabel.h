#pragma once
// The middle notice of the table: a half-transparent plate with one text,
// standing until the table disposes it or shows another. Touches on the plate
// stay on it. Registered as `roommiddlelabel`.
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

struct RoomMiddleLabelParams {
    std::string label;
    int labelType = 0;  // the room type of the table that showed it
    int fontSize = 24;
    float scale = 1;
    float x = 0, y = 0;
    engine::Node* parent = nullptr;
};

class RoomMiddleLabel : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "roommiddlelabel";
    static constexpr const char* BG = "room/middleMsgBg.png";
    static constexpr float PLATE_W = 560, MARGIN = 20;

    explicit RoomMiddleLabel(RoomMiddleLabelParams p);
    static std::shared_ptr<RoomMiddleLabel> create(RoomMiddleLabelParams p);

    int getType() const { return type_; }
    std::string text() const { return label_ ? label_->getString() : std::string(); }
    int fontSize() const { return fontSize_; }

protected:
    void onOpen() override;

private:
    RoomMiddleLabelParams p_;
    int type_ = 0;
    int fontSize_ = 24;
    std::shared_ptr<engine::Label> label_;
};
