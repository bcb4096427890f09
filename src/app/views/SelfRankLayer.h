#pragma once
// The tournament result popup, built with {textLabel, chip, buttonNum,
// noButtonLabel}; registers under no key. Minimal form: the panel and its two buttons.
#include <functional>
#include <memory>
#include <string_view>

#include "app/views/PanelWnd.h"

class SelfRankLayer : public PanelWnd {
public:
    static constexpr std::string_view WND_KEY = "";

    SelfRankLayer(engine::Value params, std::function<void()> callBack);
    static std::shared_ptr<SelfRankLayer> create(engine::Node* parent, engine::Value params,
                                                 std::function<void()> callBack);

    // The first button: runs the callback and closes.
    void pressFirst();
    // The second button (buttonNum 2): only closes.
    void pressSecond();

private:
    std::function<void()> callBack_;
};
