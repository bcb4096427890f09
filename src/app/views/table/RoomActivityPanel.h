#pragma once
// The activity panel of a ring-game table: the timed chest, its countdown and
// its claim button. The countdown lives in the model (chestInfo); the panel
// counts it down once a second while the own player is seated.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Scheduler.h"
#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/ui/Widgets.h"

class RoomActivityPanel : public engine::Node {
public:
    static constexpr const char* DONE = "DONE";

    RoomActivityPanel();
    static std::shared_ptr<RoomActivityPanel> create();

    // Redraws the chest from the model; `seat` is the own seat (0: standing, no count).
    void updateChest(const std::string& name, int64_t secondsLeft, int seat);
    void updateDailyReward();
    void onCleanup() override;

private:
    void tick();
    void draw();
    engine::NodeTimerId timer_ = 0;
    engine::ButtonPtr chest_;
    std::shared_ptr<engine::Label> time_, caption_, name_;
};
