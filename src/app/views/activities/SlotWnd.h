#pragma once
// The slot machine: three reels, a lever, five stakes, autoplay and a detail
// page. The server decides every spin; the window sends the stake, runs the
// reels to the reply's symbols and shows the win. A balance rise pushed while
// it is open is held and shown in the lobby only when the reels have stopped.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/app/Wnd.h"
#include "app/views/activities/WheelKit.h"
#include "engine/base/Value.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Widgets.h"

class SlotWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "SlotWnd";
    static constexpr const char* LAYOUT = "activityscene/slot/slotwnd_1.ExportJson";
    static constexpr std::array<int64_t, 5> DIALOG_BOX_OPT{100, 1000, 5000, 10000, 20000};
    static constexpr float kCell = 125;
    static constexpr int kSymbols = 8;
    static constexpr std::array<double, 3> kLapSeconds{0.6, 0.7, 0.8};
    static constexpr float kLeverTravel = 120;
    static constexpr float kLeverArm = 80;

    SlotWnd();
    // Built, registered and added to `parent` (the lobby or the running scene).
    static std::shared_ptr<SlotWnd> create(engine::Node* parent = nullptr);

    void startSlot();
    void handleData(const engine::Value& reply);
    // A play that brought no result (lost, or symbols the reels lack): music,
    // lights and lever stop, the failure text shows and the lever is free.
    void playFailed();
    void showMoneyChange(int64_t chips) { heldChips_ = chips; }
    void showSelectPanel();
    void closeWnd() { dispose(); }
    void dispose() override;

    // Level 1..5 chosen at construction from the own chips.
    static int levelFor(int64_t money);
    // Reels 1..3 get the largest, middle and smallest symbol.
    static std::array<int, 3> reelSymbols(const engine::Value& card, bool* ok = nullptr);
    // When a reel with lap time t stops on symbol n.
    static double stopTime(double lap, int symbol) { return 2 * lap + 1 + 0.2 * (kSymbols - symbol); }
    static wheelkit::SpinGuard& spinGuard();

    void selectLevel(int level);
    void setAutoplay(bool on);
    // The lever by hand: the finger's drop on the screen below where it went down.
    void leverDown();
    void leverDrag(float drop);
    void leverUp();

    int selectedBet() const { return selectedBet_; }
    int64_t heldChips() const { return heldChips_; }
    int notEnoughMoneyCnt() const { return notEnoughMoneyCnt_; }
    float startPosY() const { return startPosY_; }
    const std::shared_ptr<engine::Node>& reel(int i) const { return reels_[static_cast<size_t>(i - 1)]; }
    // The symbol a reel shows now (1..8), 0 between cells.
    int reelShows(int i) const;
    const engine::ButtonPtr& lever() const { return lever_; }

protected:
    void onOpen() override;

private:
    void runReel(int i, int symbol, double lap, bool last);
    void reelsStopped();
    void leverBack(double seconds);
    void result(std::string_view key, const StrArgs& args, engine::Color3B colour);

    int selectedBet_ = 1;
    int64_t heldChips_ = 0;
    int64_t wonChips_ = 0;
    int notEnoughMoneyCnt_ = 0;
    bool hasSoundStart_ = false;
    bool armed_ = false;
    bool dragging_ = false;
    std::array<int, 3> ptimes_{0, 0, 0};
    float startPosY_ = 0;
    engine::Vec2 leverRest_;

    std::shared_ptr<engine::Node> panel_, selectPanel_, detailPanel_, bgImg_, lights_;
    engine::ButtonPtr close_, lever_, select_, detail_, close2_;
    std::shared_ptr<engine::CheckBox> autoplay_;
    std::array<engine::ButtonPtr, 5> betLabels_;
    std::shared_ptr<engine::Text> betTxt_, resultTxt_;
    std::array<std::shared_ptr<engine::Node>, 3> reels_;
    engine::ArmaturePtr bgAnim_, winAnim_;
};
