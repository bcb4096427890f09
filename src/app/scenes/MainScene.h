#pragma once
// The lobby: name, chips and avatar, the two button bars, the games cluster and
// the big entry buttons. Registered under `lobbywnd` from the end of its
// construction until its exit; other subsystems reach it only through that key.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClippingNode.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widget.h"

class ChipEffective;

class MainScene : public engine::Scene {
public:
    static constexpr std::string_view WND_KEY = "lobbywnd";
    static constexpr const char* LAYOUT = "MainScene/MainScene.json";

    static constexpr double HIDE_TIME_SPAN = 0.2;
    static constexpr double GAMES_MOVE_TIME = 0.5;
    static constexpr double SLIDE_TIME = 0.2;
    static constexpr double HALL_SLIDE_TIME = 0.15;
    static constexpr int64_t GAMES_LEVEL = 5;
    static constexpr int64_t DEFAULT_SHOWER = 11;
    static constexpr double TOAST_TIME = 3;

    static constexpr const char* MAIL_MARK_IMAGE = "activityscene/canrewardtip.png";
    static constexpr const char* AVATAR_PLACEHOLDER = "playerInit.png";

    // Builds the lobby from the model and registers it.
    static std::shared_ptr<MainScene> create();
    // The scene under `lobbywnd`, or nullptr.
    static std::shared_ptr<MainScene> current();

    MainScene();
    ~MainScene() override;
    void onEnter() override;
    void onExit() override;
    void onCleanup() override;

    // ---- operations called through `lobbywnd`
    void setChips(int64_t chips);
    void showChipEffective(int64_t amount = DEFAULT_SHOWER);
    void updatePhoto();
    using engine::Scene::setName;
    void setName();
    void getNewMsg();
    void removeNewMsgFlag();
    void removeNewMsg() { removeNewMsgFlag(); }
    void showDownTip(const std::string& text, double seconds = TOAST_TIME);
    void findRoomFailed();
    void fastBegin();
    // The play button: the spinner over the lobby, then a quick seat.
    void playNow();
    void openSitAndGoPage();
    void openSpinAndGoPage();
    void openWeekendMatchPage();
    void returnToPreLayer();
    void showActivityCenterWnd();
    void openLuckyBagAdWnd();
    void openRechargeGiftWnd() {}
    void updateActivityPageView() {}
    void updateRewardBtn() {}
    void updateRechargeGiftBtn() {}

    // Set by the sign-in list reply when it opens the sign-in window here.
    engine::NodePtr signinWnd;

    // ---- what the lobby shows
    const engine::NodePtr& layout() const { return layout_; }
    engine::NodePtr node(std::string_view name) const;
    engine::Label* nameLabel() const { return nameLabel_.get(); }
    engine::Label* chipLabel() const { return chipLabel_.get(); }
    engine::Sprite* avatar() const { return avatar_.get(); }
    engine::Node* mailMark() const { return mailMark_.get(); }
    ChipEffective* chipShower() const { return shower_.get(); }
    bool gamesShown() const { return gamesShown_; }
    // The buttons of a bar in the order of its next fade.
    const std::vector<engine::WidgetPtr>& topBar() const { return topBar_.buttons; }
    const std::vector<engine::WidgetPtr>& bottomBar() const { return bottomBar_.buttons; }

private:
    struct Bar {
        std::vector<engine::WidgetPtr> buttons;
        engine::WidgetPtr hideToggle, showToggle;
        bool fadingOut = true;
    };

    void build();
    void layoutPanels();
    void fitLabels();
    void buildAvatar();
    void bindControls();
    void onClick(std::string_view name, std::function<void()> action);
    void onTouch(std::string_view name, std::function<void()> action);
    void fadeBar(Bar& bar);
    void toggleGames();
    void openRoomList(bool slide);
    void openHall(bool slide, void (*panel)(class TurnamenListWnd&));
    void levelAlert(std::string_view textKey);
    void slideIn(const engine::NodePtr& wnd, double seconds, std::function<void()> done = {});

    engine::NodePtr layout_;
    std::shared_ptr<engine::Label> nameLabel_, chipLabel_;
    std::shared_ptr<engine::Sprite> avatar_;
    std::shared_ptr<engine::ClippingNode> avatarClip_;
    engine::NodePtr mailMark_;
    std::shared_ptr<ChipEffective> shower_;
    Bar topBar_, bottomBar_;
    std::vector<engine::WidgetPtr> games_;
    std::vector<engine::Vec2> gamesHome_;
    bool gamesShown_ = true;
    std::weak_ptr<engine::Node> roomList_, hall_;
};
