#pragma once
// The daily login reward window: a dim layer over the screen and the reward
// panel at its centre. The claim button is offered only while the own player's
// daily reward can be taken (status 0 when the window is built); pressing it
// asks the server for the reward and closes the window at once, the reply
// does the rest. No key: nothing calls the window once it is open.
#include <memory>

#include "app/app/Wnd.h"

class EverydayRewardWnd : public Wnd {
public:
    static constexpr const char* LAYOUT = "activityscene/dailyreward/dailyreward.json";
    // Over the table's controls and notices.
    static constexpr int Z_ORDER = 50;

    EverydayRewardWnd();
    // Built and added to `parent` (the caller's scene).
    static std::shared_ptr<EverydayRewardWnd> create(engine::Node* parent);

    // The claim button's press: posts the claim once and closes.
    void claim();
    engine::Button* claimButton() const { return get_.get(); }

protected:
    void onOpen() override;

private:
    engine::ButtonPtr get_, close_;
};
