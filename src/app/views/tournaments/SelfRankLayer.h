#pragma once
// The result popup of a tournament (at a table or in the lobby) and of the
// lucky bag: one message, a face by the prize (won or not) and one or two
// buttons, each running its callback and closing the popup. Params: parent,
// textLabel, chip, buttonNum, yesButtonLabel/buttonLabel, noButtonLabel,
// yesCallBack/callBack, noCallBack, scale, align, x, y. Registers under no key.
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

    // `callBack` runs on the first button unless params name a yesCallBack.
    SelfRankLayer(engine::Node* parent, engine::Value params, std::function<void()> callBack,
                  std::function<void()> noCallBack = {});
    static std::shared_ptr<SelfRankLayer> create(engine::Node* parent, engine::Value params,
                                                 std::function<void()> callBack = {},
                                                 std::function<void()> noCallBack = {});

    const engine::Value& params() const { return params_; }
    // The chips it was built with; 0 when absent or not a number.
    int64_t chip() const;
    // The face shown: "4" with a prize, "0" without.
    const std::string& faceId() const { return faceId_; }
    void pressFirst();
    void pressSecond();

protected:
    void onOpen() override;

private:
    engine::Value params_;
    std::function<void()> yes_, no_;
    std::string faceId_;
    engine::ButtonPtr yesButton_, noButton_;
};
