#pragma once
// The two small prize turntables of the activity centre. The top-up turntable
// turns an arrow over ten sectors to the prize the server picked; the super
// turntable runs a highlight round a ring of sixteen cells to it.
#include <array>
#include <memory>

#include "app/app/Wnd.h"
#include "app/views/activities/WheelKit.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class NovTurnTableLayer : public Wnd {
public:
    static constexpr const char* WND_KEY = "testlayer";
    static constexpr const char* LAYOUT = "Activity/topWnd/top.json";
    static constexpr double kWaitSeconds = 4;

    NovTurnTableLayer();
    // Built, added to `parent` and registered; asks for the spins left.
    static std::shared_ptr<NovTurnTableLayer> create(engine::Node* parent);

    void spriteRotate();
    void startTurntable(const engine::Value& reply);
    void endRotate(const engine::Value& reply);
    void handleData(int64_t times);
    void remove() { dispose(); }
    void start();

    // The rest angle of a prize turn of 2k seconds to sector r.
    static float targetAngle(int k, int64_t rewardId) { return static_cast<float>(720 * 2 * k + rewardId * 36); }
    static wheelkit::SpinGuard& spinGuard();
    const std::shared_ptr<engine::Node>& arrow() const { return arrow_; }
    const engine::ButtonPtr& startButton() const { return start_; }

protected:
    void onOpen() override;

private:
    bool replied_ = false;
    std::shared_ptr<engine::Node> panel_, arrow_;
    engine::ButtonPtr start_, close_, topup_;
};

class SuperTurnTableLayer : public Wnd {
public:
    static constexpr const char* WND_KEY = "superTurnTableWnd";
    static constexpr const char* LAYOUT = "Activity/SuperTurnTable/superturntable.json";
    static constexpr double MIN_DURATION = 0.02;
    static constexpr int MAX_REWARD_NUM = 16;
    static constexpr int64_t kEntryChips = 10000;

    SuperTurnTableLayer();
    // Built and registered; the opener adds it to the running scene.
    static std::shared_ptr<SuperTurnTableLayer> create(engine::Node* parent = nullptr);

    void updateStartButton();
    void initSuperTurnTableData();
    void startPlay();
    void resetPlayData();
    // Runs the highlight: back to cell 1, a full lap, then i steps (1..16).
    void selectReward(int i);
    void resetDuang();
    void setDuangOffset(int i) { offsetIndex_ = i + 1; }
    void remove() { dispose(); }

    // The move of the step from cell k to the next (k = 1..16), x right, y up.
    static engine::Vec2 offset(int k);
    static wheelkit::SpinGuard& spinGuard();
    int offsetIndex() const { return offsetIndex_; }
    const std::shared_ptr<engine::Node>& highlight() const { return highlight_; }
    engine::Vec2 home() const { return home_; }
    const engine::ButtonPtr& startButton() const { return start_; }

protected:
    void onOpen() override;

private:
    void runEnded(int i);

    int offsetIndex_ = 17;
    int runOneRoundStep_ = 1;
    int step_ = 1;
    engine::Vec2 home_;
    std::shared_ptr<engine::Node> panel_, highlight_;
    engine::ButtonPtr start_, close_;
};
