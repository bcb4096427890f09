#pragma once
// The simple room's rules: a dimmed full-screen layer with the rules picture.
// A touch that begins outside the picture, or the back key, closes it.
// Registered as `simpleroomrulewnd`.
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"

class SimpleRoomRuleLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "simpleroomrulewnd";
    static constexpr const char* PICTURE = "room/simpleroom/simpleroomrule.png";
    static constexpr float PICTURE_W = 760, PICTURE_H = 460;

    SimpleRoomRuleLayer(engine::Node* parent, float scale = 1);
    static std::shared_ptr<SimpleRoomRuleLayer> create(engine::Node* parent, float scale = 1);
    void dispose() override;

protected:
    void onOpen() override;

private:
    float scale_ = 1;
    uint64_t backKey_ = 0;
};
