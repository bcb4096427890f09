#pragma once
// The pre-bet room's rule button and its rule panel. The panel shows when the
// table opens; each click on the button shows or hides it. The layer itself
// lets touches through.
#include <memory>

#include "app/app/Wnd.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

class ParlayRule : public Wnd {
public:
    static constexpr const char* BUTTON = "room/parlayRule/parlayRuleButton1.png";
    static constexpr const char* BUTTON_DOWN = "room/parlayRule/parlayRuleButton2.png";
    static constexpr const char* PANEL = "room/parlayRule/parlayrulepanel.png";

    ParlayRule(engine::Node* parent, float x, float y);
    static std::shared_ptr<ParlayRule> create(engine::Node* parent, float x, float y);

    void setRuleVisible(bool shown);
    bool isRuleVisible() const;

protected:
    void onOpen() override;

private:
    void toggleRule() { setRuleVisible(!isRuleVisible()); }
    float x_ = 0, y_ = 0;
    engine::ButtonPtr button_;
    std::shared_ptr<engine::Sprite> panel_;
};
