#pragma once
// The offer to buy in again in a multi-table tournament: the price, a
// countdown, Cancel and Buy-in. The offer lapses with the countdown. Registered
// as `SecondBuyInWnd`.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/Types.h"
#include "engine/ui/Animation.h"

struct SecondBuyInParams {
    engine::Node* parent = nullptr;
    float scale = 1;
    // Both given: the panel is aligned there by `align`; else centred.
    std::optional<float> x, y;
    engine::Vec2 align{0.5f, 0.5f};
    int64_t chip = 0;  // the price of the new buy-in
};

class SecondBuyInWnd : public Wnd {
public:
    static constexpr const char* KEY = "SecondBuyInWnd";
    static constexpr const char* LAYOUT = "room/buypopwnd/SecondBuyInWnd.ExportJson";
    // The offer's length when the countdown animation cannot be shown.
    static constexpr double FALLBACK_SECONDS = 10;
    static constexpr double TOAST_SECONDS = 3;

    explicit SecondBuyInWnd(SecondBuyInParams p);
    std::string getName() const { return KEY; }
    int64_t chip() const { return p_.chip; }
    void dispose() override;
    void onCleanup() override;

protected:
    void onOpen() override;

private:
    void pressYes();
    void stopCountdown();
    SecondBuyInParams p_;
    engine::ArmaturePtr countdown_;
};
