#pragma once
// The bankruptcy relief popup. Minimal form: registers its key and keeps what it
// offers (claim when the own record can claim relief, else recharge).
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class BankruptcyLayer : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "bankruptcywnd";

    explicit BankruptcyLayer(engine::Value params = engine::Value::object());
    static std::shared_ptr<BankruptcyLayer> create(engine::Node* parent = nullptr,
                                                   engine::Value params = engine::Value::object());

    // True when it offers the relief, false when it offers buying chips.
    bool offersClaim() const { return offersClaim_; }
    // The one button: claims the relief ("activity/bust-reward") or opens buying; closes.
    void pressButton();

private:
    bool offersClaim_ = false;
};
