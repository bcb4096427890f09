#pragma once
// The spin-and-go prize box: four reels of digits. setScroll spins them;
// showMultiple stops them on a number (units on the first reel) and hides the
// box 2 s later. dispose() stops the spinning and the hide timer.
#include <array>
#include <cstdint>
#include <memory>

#include "app/app/Wnd.h"
#include "engine/core/Label.h"

class SpinAndGoBox : public Wnd {
public:
    static constexpr const char* BG = "room/spinAndGoBox.png";
    static constexpr double HIDE_AFTER = 2;

    explicit SpinAndGoBox(engine::Node* parent);
    static std::shared_ptr<SpinAndGoBox> create(engine::Node* parent);

    // Spins every reel from `from` on (0: all of them).
    void setScroll(int from);
    // Stops the reels on the last four digits of `multiple`, then hides after 2 s.
    void showMultiple(int64_t multiple);
    bool spinning() const { return spinTimer_ != 0; }
    // The digit a reel (1..4, units first) shows.
    std::string reel(int i) const;

protected:
    void onOpen() override;

private:
    void stopSpin();
    std::array<std::shared_ptr<engine::Label>, 4> reels_{};
    int from_ = 0;
    int tick_ = 0;
    uint64_t spinTimer_ = 0;
};
