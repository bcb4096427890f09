#pragma once
// The final ranking of a sit-and-go table: the players in finishing order,
// the first places in large rows with the chips and points won, the others in
// small boxes. Names and avatars fill in as player records arrive.
// Registered as `sitngoresultwnd` while it is on screen.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/core/Types.h"

struct SitngoResultParams {
    engine::Node* parent = nullptr;
    // Both given: the window is aligned there by `align`; else centred.
    std::optional<float> x, y;
    engine::Vec2 align{0.5f, 0.5f};
    float scale = 1;
    // Player ids in finishing order, the winner first.
    engine::Value players = engine::Value::array();
};

class SitngoResultWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "sitngoresultwnd";
    static constexpr const char* LAYOUT = "room/SitngoRoomLayers/SitngoResultWnd.ExportJson";
    static constexpr const char* TITLE = "Ranking Poin Babak Kualifikasi";
    static constexpr int SLOTS = 9;
    // How far rows 1 and 2 move down when the third large row is not used.
    static constexpr float ROW1_SHIFT = 25, ROW2_SHIFT = 50;
    // The slot of each finishing place (0: not shown), by rank map 1 and 2.
    static constexpr std::array<std::array<int, SLOTS>, 2> RANK_MAP{{
        {1, 2, 5, 6, 7, 8, 0, 0, 0},
        {1, 2, 3, 4, 5, 6, 7, 8, 9},
    }};
    // Map 1 for fewer than nine ids, map 2 for nine.
    static int rankMapFor(size_t ids);
    // The slot of `place` under `map`; 0 when the place is not shown.
    static int slotOf(int map, int place);

    explicit SitngoResultWnd(SitngoResultParams p);
    std::string getName() const { return std::string(WND_KEY); }

    // A player record arrived: a listed player with a slot is drawn again.
    void receivePlayerInfo(int64_t playerId);
    // The server named the own prize of a tournament (its rule): the own line
    // of the ranking shows that figure, now or when the ranking opens.
    static void noteOwnPrize(int64_t ruleId, int64_t chips);
    void showOwnPrize();

    void dispose() override;
    void onCleanup() override;

    const engine::Value& players() const { return p_.players; }
    int rankMap() const { return map_; }
    // Player id as decimal text -> finishing place.
    const std::map<std::string, int>& playersDic() const { return playersDic_; }

protected:
    void onOpen() override;

private:
    void fillSlot(engine::Node& slot, int slotNo, int place);
    void updatePlayer(int64_t playerId, int place);
    std::shared_ptr<engine::Node> slotNode(int slotNo) const;

    SitngoResultParams p_;
    int map_ = 1;
    std::map<std::string, int> playersDic_;
    bool gone_ = false;
};
