#pragma once
// The full-screen waiting screen of the table, registered under "waitingwnd"
// (the one built last). Its close button runs the listener, then removes it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

struct WaitingParams {
    std::string type;  // "login" takes the login background
    std::string text;
    std::function<void()> listener;
};

class WaitingLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "waitingwnd";

    explicit WaitingLayer(WaitingParams params);
    static std::shared_ptr<WaitingLayer> create(WaitingParams params);

    engine::ButtonPtr closeButton() const { return close_; }
    std::shared_ptr<engine::Label> label() const { return label_; }
    const std::string& background() const { return bgFile_; }

protected:
    void onOpen() override;

private:
    void close();

    WaitingParams params_;
    std::string bgFile_;
    engine::ButtonPtr close_;
    std::shared_ptr<engine::Label> label_;
};
