#pragma once
// The sign-up dialog of a sit-and-go table: the entry price, the own chips,
// the starting blind and the prize places of the room's rule. Its button sits
// the player down for the entry price, or opens the purchase flow when the
// chips do not cover price and fee. Registered as `buypopwnd`.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app/Wnd.h"
#include "engine/core/Types.h"

struct SitngoBuyPopParams {
    engine::Node* parent = nullptr;
    // Both given: the dialog is aligned there by `align`; else centred.
    std::optional<float> x, y;
    engine::Vec2 align{0.5f, 0.5f};
    float scale = 1;
    struct Result {
        int64_t buyMoney = 0;
    };
    std::function<void(const Result&)> callBack;
};

class SitngoBuyPopWnd : public Wnd {
public:
    static constexpr const char* KEY = "buypopwnd";
    static constexpr const char* LAYOUT = "room/SitngoRoomLayers/SitngoBuyPopWnd.ExportJson";
    // How far rows 1 and 2 move down when the rule has no third prize.
    static constexpr float ROW1_SHIFT = 20, ROW2_SHIFT = 40;

    explicit SitngoBuyPopWnd(SitngoBuyPopParams p);
    std::string getName() const { return KEY; }
    // True when the chips did not cover price and fee when it was built.
    bool isRechargeState() const { return recharge_; }

protected:
    void onOpen() override;

private:
    void pressButton();
    void fillRow(int place);
    SitngoBuyPopParams p_;
    bool recharge_ = false;
};
