#pragma once
// The player popup opened from a seat badge: profile and statistics tabs, a
// friend request, a chip gift from the own seat and the seven items to throw.
// It only sends requests; what everyone sees comes back from the servers.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "app/info/PlayerInfo.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

struct RoomServiceParams {
    int64_t playerId = 0;
    float scale = 1;
    float x = 0, y = 0;
    engine::Vec2 align{0.5f, 0.5f};
};

class RoomServiceLayer : public Wnd {
public:
    static constexpr const char* KEY = "roomplayerwnd";
    static constexpr int64_t MAX_GIVE = 2000;
    // Longer names are cut, whole characters at a time, so the line stays beside the photo.
    static constexpr size_t NAME_BYTES = 30;
    static constexpr float W = 680, H = 440;

    explicit RoomServiceLayer(RoomServiceParams p);

    int64_t getPlayerId() const { return p_.playerId; }
    bool isMe() const;
    // The record shown: the own one, else the cached record of the id (made when absent).
    std::shared_ptr<PlayerInfo> playerInfo() const;
    void updatePlayerInfoPanel();
    void updateSatisticPanel();

    int64_t maxGive() const { return maxGive_; }
    int64_t currentGive() const { return currentGive_; }
    // The slider moved (0..100): the chips chosen follow.
    void setGivePercent(float percent);

protected:
    void onOpen() override;

private:
    void showTab(bool profile);
    void pressAddFriend();
    void pressGive();
    void pressItem(int item);
    void refreshGiveLabel();
    RoomServiceParams p_;
    engine::NodePtr root_, infoPanel_, statPanel_;
    engine::CheckBoxPtr profileTab_, statsTab_;
    std::shared_ptr<engine::Sprite> photo_;
    std::array<std::shared_ptr<engine::Label>, 3> infoLines_{};
    std::array<std::shared_ptr<engine::Label>, 5> statLines_{};
    int64_t maxGive_ = 0, currentGive_ = 0;
    std::shared_ptr<engine::Slider> slider_;
    engine::ButtonPtr give_, addFriend_;
    std::shared_ptr<engine::Label> giveAmount_;
};
