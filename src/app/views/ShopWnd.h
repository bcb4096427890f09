#pragma once
// The shop. Minimal form: registers its key and keeps the
// monthly reward packs' buy switches of the own player.
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class ShopWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "ShopWnd";

    explicit ShopWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<ShopWnd> create(engine::Node* parent = nullptr,
                                      engine::Value params = engine::Value::object());

    // Whether reward pack i (1-based) can still be bought.
    bool canBuySpree(int pack) const;
    // After buying pack i its switch goes off.
    void spreeBought(int pack);
};
