#pragma once
// The slot machine.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class SlotWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "SlotWnd";

    explicit SlotWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<SlotWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Keeps the new chips balance for the running spin to show.
    void showMoneyChange(int64_t chips);
    // The spin result drawn on the reels.
    void handleData(const engine::Value& reply);
    int64_t keptChips() const { return keptChips_; }
    const engine::Value& spin() const { return spin_; }

private:
    int64_t keptChips_ = 0;
    engine::Value spin_;
};
