#pragma once
// The bankruptcy relief popup: takes the relief the server grants, or offers
// buying chips when there is none to take. Shown over the table when the
// player sits at one, else over the lobby.
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"

class BankruptcyLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "bankruptcywnd";
    static constexpr const char* LAYOUT = "BankruptcyLayer/BankruptcyLayer_1.ExportJson";

    // params: `scale` (default 1), `x`, `y` (both, else the screen centre).
    explicit BankruptcyLayer(engine::Value params = engine::Value::object());
    static std::shared_ptr<BankruptcyLayer> create(engine::Node* parent = nullptr,
                                                   engine::Value params = engine::Value::object());
    std::string getName() const { return std::string(WND_KEY); }

    // True when it was built offering the relief, false when offering buying chips.
    bool offersClaim() const { return offersClaim_; }
    // The yes button: claims when relief can be taken now, else opens buying; closes.
    void pressButton();

protected:
    void onOpen() override;

private:
    engine::Value params_;
    bool offersClaim_ = false;
    engine::ButtonPtr yes_, close_;
};
