#pragma once
// The scripted tutorial hand at the tutorial table (room 0, rule 0): eleven
// steps on one-shot timers that write the table model as the table handlers
// would and call the same table-scene operations, with the Next and Watch
// again buttons, a hint panel and a progress bar. Registered under
// `tutorialWnd`; the scene's child at drawing order 101, touches pass through.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"

class RoomScene;
class Progress;
namespace engine {
class Button;
class Label;
class Sprite;
}  // namespace engine

class TutorialLayer : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "tutorialWnd";
    static constexpr int Z_ORDER = 101;
    // How long Next stays off after "room/enter" went out without an answer.
    static constexpr double ENTER_GUARD_TIME = 5;

    TutorialLayer(RoomScene& scene, float scale);
    static std::shared_ptr<TutorialLayer> create(RoomScene& scene, float scale = 1);
    static std::shared_ptr<TutorialLayer> current();

    // --- Called by the table scene
    void removeOpButton();
    void start();
    void finishThisPlay();
    void dispose() override;
    void onCleanup() override;

    // --- Buttons
    void pressNext();
    void pressWatchAgain();

    void gotoStep(int step);
    void canGoNext();
    void dontGoNext();
    void setHintTxt(const std::string& text);
    void stopTimers();

    int step() const { return step_; }
    size_t pendingTimers() const;
    bool isEnterPending() const { return enterPending_; }

protected:
    void onOpen() override;

private:
    void clearTable();
    void resetTableInfo();
    void otherPlayerSitDown();
    void preflop();
    void preflopSelf();
    void flop();
    void flopSelf();
    void turnRound();
    void turnRoundSelf();
    void riverRound();
    void riverRoundSelf();
    void showDown();
    void afterTheEnd();
    void stopTutorial();
    // The congratulation once the table is at rest, looked at every tenth of a
    // second `tries` times at most; tableAtRest: the win banner gone and the own
    // winning cards face up again.
    void congratulateAtRest(int tries);
    bool tableAtRest() const;

    void addTimer(std::string_view name, double seconds, void (TutorialLayer::*fn)());
    void addTimer(std::string_view name, double seconds, std::function<void()> fn);
    void showProgress();
    void setAgainEnabled(bool on);
    void listenEnter(bool on);
    // "room/enter" was answered without a table, failed, or never answered.
    void enterAnswered();
    void stopTimer(std::string_view name);
    int mySeat() const;
    std::string nameOf(int dummy) const;

    RoomScene* scene_;
    float scale_;
    int step_ = 0;
    bool enterPending_ = false;
    // Disposed or cleaned up: the scene is no longer touched.
    bool gone_ = false;
    std::map<std::string, engine::TimerId, std::less<>> timerDic_;
    std::shared_ptr<Progress> progress_;
    std::shared_ptr<engine::Label> progressLabel_, hint_;
    std::shared_ptr<engine::Sprite> head_, arrow_;
    std::shared_ptr<engine::Button> next_, again_;
};
