#pragma once
// The gift-code box: one input of at most 20 characters and a confirm button.
// Every confirm with some text posts the code; the reply is a toast. A touch
// that begins outside the box closes it; a drag moves it.
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"

class CodeLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "codewnd";
    static constexpr const char* LAYOUT = "ActivationCode/ActivationCode_1.ExportJson";
    static constexpr int MAX_LENGTH = 20;

    // params: `scale` (default 1), `x`, `y` (default the screen centre).
    explicit CodeLayer(engine::Node* parent, engine::Value params = engine::Value::object());
    static std::shared_ptr<CodeLayer> create(engine::Node* parent, engine::Value params = engine::Value::object());
    std::string getName() const { return std::string(WND_KEY); }

    void confirm();
    // The code's request was lost.
    void codeLost();
    engine::TextField* input() const { return input_.get(); }

protected:
    void onOpen() override;

private:
    void fitCode();

    engine::Node* owner_ = nullptr;
    engine::Value params_;
    engine::ButtonPtr btn_;
    std::shared_ptr<engine::TextField> input_;
};
