#pragma once
// The seven-day reward of a new account: seven day pictures, the taken ones
// marked, and one claim button for today's reward. Follows every seven-day
// reply while it is open; the server decides what can be taken.
#include <memory>

#include "app/app/Wnd.h"

class SevendayRewardWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "SevendayRewardWnd";
    static constexpr const char* LAYOUT = "activityscene/sevenday/sevenday.json";

    SevendayRewardWnd();
    static std::shared_ptr<SevendayRewardWnd> create(engine::Node* parent);

    // Claim button and day pictures from the seven-day record.
    void handleData();
    void receive();
    // A lost claim: says so and gives the button back.
    void claimFailed();
    engine::Button* claimButton() const { return get_.get(); }
    // The picture a day shows now (1..7).
    std::string dayPicture(int day) const;

protected:
    void onOpen() override;

private:
    engine::ButtonPtr get_, close_;
    std::shared_ptr<engine::ImageView> days_[7];
};
