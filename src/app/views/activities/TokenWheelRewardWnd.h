#pragma once
// The token wheel's popup: the chips won (with a share button for players who
// are not guests), the notice that the tokens do not suffice (with the way to
// the token page), or the notice that the free spin is not ready yet (with the
// live countdown and the switch to the 1-token level).
#include <cstdint>
#include <memory>
#include <string>

#include "app/app/Wnd.h"
#include "engine/ui/Widgets.h"

class TokenWheelRewardWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "TokenWheelRewardWnd";
    static constexpr const char* LAYOUT = "Activity/TokenWheelWnd/TokenWheelRewardWnd.json";

    // `chips`: above 0 a win, below 0 not enough tokens, 0 the free spin is not ready.
    TokenWheelRewardWnd(int64_t chips, float scale);
    static std::shared_ptr<TokenWheelRewardWnd> create(engine::Node* parent, int64_t chips, float scale = 1);

    // The not-ready message with the countdown `text`; nothing in the other states.
    void updateLabel(const std::string& text);
    int64_t chips() const { return chips_; }
    void press();

protected:
    void onOpen() override;

private:
    int64_t chips_ = 0;
    float scale_ = 1;
    std::shared_ptr<engine::Node> bg_;
    engine::ButtonPtr button_, close_;
};
