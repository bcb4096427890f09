#pragma once
// The Lftar event: hands played while it runs against two targets (100 hands
// for item 5003, 200 for item 4034), the event's dates and a claim button per
// prize. The server counts the hands and keeps the claims.
#include <array>
#include <memory>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

struct LftarGameInfo;

class LftarGameWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "LftarGameWnd";
    static constexpr const char* LAYOUT = "Activity/LftarGameWnd/LftarGameWnd.json";
    struct Prize {
        int itemId;
        int target;
        const char* anim;
    };
    static constexpr std::array<Prize, 2> PRIZES{{{5003, 100, "g5003"}, {4034, 200, "g4034"}}};

    // `params`: "scale" (default 1); centred on the screen.
    explicit LftarGameWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<LftarGameWnd> create(engine::Node* parent, engine::Value params = engine::Value::object());

    void handleData();
    void receiveReward();
    static LftarGameInfo& lftarGameInfo();
    void claim(int prize);
    // A lost claim: says so and gives the buttons back.
    void claimFailed();
    const engine::ButtonPtr& claimButton(int prize) const { return claims_[static_cast<size_t>(prize - 1)]; }

protected:
    void onOpen() override;

private:
    float scale_ = 1;
    std::shared_ptr<engine::Node> panel_;
    std::array<engine::ButtonPtr, 2> claims_;
    std::array<std::shared_ptr<engine::Text>, 2> labels_;
};
