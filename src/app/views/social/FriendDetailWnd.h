#pragma once
// The player detail card: chips, level, id, win rate, highest chips, biggest
// pot, best hand, VIP badge and the circular avatar, with a trace button to the
// table where the player sits. It shows the record held at once, asks for a
// fresh one and redraws on every player reply.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "app/info/PlayerInfo.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class Card;
class CircleAvatar;
class VipSign;

class FriendDetailWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "FriendDetailWnd";
    static constexpr const char* LAYOUT = "friend/detail/frienddetail.json";

    // params: `playerId`, `scale` (default 1), `x`, `y` (default the screen centre).
    FriendDetailWnd(engine::Node* parent, engine::Value params, std::function<void()> closeCallBack);
    static std::shared_ptr<FriendDetailWnd> create(engine::Node* parent = nullptr,
                                                   engine::Value params = engine::Value::object(),
                                                   std::function<void()> closeCallBack = {});
    ~FriendDetailWnd() override;

    void handleData();
    void updateTraceButton();
    std::shared_ptr<PlayerInfo> getPlayer() const;
    std::string getName() const { return "FriendDetailWnd"; }
    void trace();
    int64_t playerId() const { return playerId_; }
    const std::string& vipRec() const { return vipRec_; }
    // Codes of the best-hand cards shown, left to right.
    std::vector<int> shownHand() const;
    engine::ButtonPtr traceButton() const { return trace_; }

protected:
    void onOpen() override;

private:
    engine::Value params_;
    int64_t playerId_ = 0;
    float scale_ = 1;
    std::string vipRec_;
    engine::WidgetPtr card_;
    engine::ButtonPtr trace_;
    std::shared_ptr<CircleAvatar> avatar_;
    std::shared_ptr<VipSign> vip_;
    std::vector<std::shared_ptr<Card>> hand_;
    engine::Vec2 dragFrom_;
};
