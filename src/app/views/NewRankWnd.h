#pragma once
// The rank window.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class NewRankWnd : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "NewRankWnd";

    explicit NewRankWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<NewRankWnd> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Redraws the rank list of `channel` from the rows received.
    void handleData(const engine::Value& rows, int channel);
    const engine::Value& rows() const { return rows_; }
    int channel() const { return channel_; }

private:
    engine::Value rows_ = engine::Value::array();
    int channel_ = 0;
};
