#pragma once
// The own profile page: figures of `selfInfo` as they were when it was built,
// the strong-box, props and top-up buttons, and for a guest the head picture
// that opens the avatar chooser. It registers no window key.
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

class Progress;

class UserInfo : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "";
    static constexpr const char* LAYOUT = "selfinfo/selfinfo.json";
    static constexpr const char* BG_IMAGE = "common/mainBg.jpg";
    // How often (s) the page looks at the balance.
    static constexpr double BALANCE_POLL = 0.25;
    // Experience that fills the bar.
    static constexpr double EXP_FULL = 2000;

    // The argument is ignored: the page reads `selfInfo`.
    explicit UserInfo(engine::Value params = engine::Value::object());
    static std::shared_ptr<UserInfo> create(engine::Node* parent = nullptr,
                                            engine::Value params = engine::Value::object());

    void handleData();
    void handleBestHand();
    void updatePhoto();
    static std::shared_ptr<Progress> makeExpProcess(double num, double max);
    void showAvatarSelectWnd();

    engine::NodePtr headPicture() const { return head_; }
    std::shared_ptr<Progress> expBar() const { return exp_; }

protected:
    void onOpen() override;

private:
    void init();
    void bindButtonFunc();
    void topUp();
    void openStrongBox();
    void openPackage();

    engine::NodePtr headSlot_, expSlot_, bestHandSlot_, lev_;
    engine::ButtonPtr topUp1_, topUp2_, strongBox_, package_, close_;
    engine::NodePtr head_;
    engine::NodePtr photo_;
    std::shared_ptr<Progress> exp_;
    // The balance as drawn: the page follows the player's chips and gold while open.
    int64_t shownMoney_ = 0, shownGold_ = 0;
    void followBalance();
    engine::NodePtr bestHandRow_;
};
