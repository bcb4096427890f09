#pragma once
// The result popup: a tournament's final place and prize, or a lucky bag's
// award. Built with {textLabel, chip, buttonNum, yesButtonLabel / buttonLabel,
// noButtonLabel, yesCallBack / callBack, noCallBack, scale, align, x, y}; shows
// the message, a face that cheers when chip is above 0 and one or two buttons,
// each of which runs its callback and closes the popup. Registers under no key.
#include <functional>
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class SelfRankLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "";
    static constexpr const char* LAYOUT = "room/SelfRankLayer/SelfRankLayer.ExportJson";

    SelfRankLayer(engine::Node* parent, engine::Value params, std::function<void()> yes, std::function<void()> no);
    // `callBack` runs on the first button.
    static std::shared_ptr<SelfRankLayer> create(engine::Node* parent, engine::Value params,
                                                 std::function<void()> callBack, std::function<void()> noCallBack = {});

    const engine::Value& params() const { return params_; }
    // The first button: runs its callback and closes.
    void pressFirst();
    // The second button (buttonNum 2): runs its callback and closes.
    void pressSecond();

protected:
    void onOpen() override;

private:
    engine::Value params_;
    std::function<void()> yes_, no_;
    std::shared_ptr<engine::Text> text_;
    engine::ButtonPtr yesButton_, noButton_;
};
