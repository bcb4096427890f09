#pragma once
// The broadcast input box.
// Minimal form: the shared panel, registered under its key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class BroadCastInputLayer : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "broadcastinputwnd";

    explicit BroadCastInputLayer(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<BroadCastInputLayer> create(engine::Node* parent = nullptr,
                                       engine::Value params = engine::Value::object());

    // Redraws the loudspeaker count line ("typhonCount"): the count text, ": "
    // and the own typhonCnt.
    void updateTyphonCnt();
};
