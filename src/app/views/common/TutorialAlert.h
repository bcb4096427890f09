#pragma once
// The two windows around the scripted tutorial hand: the lobby's offer to watch
// it (`TutorialAlert`) and the congratulation after the first finish on the
// device (`TutorialCompleteWnd`). Neither sends a request or reads the model.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/app/Wnd.h"

struct TutorialAlertParams {
    // Where the prompt adds itself; none: the caller adds it.
    engine::Node* parent = nullptr;
    float scale = 1;
    // The centre of the panel; the screen centre when not given.
    std::optional<float> x, y;
    std::function<void()> yesCallBack;
    // Kept for the opener; the prompt never runs it.
    std::function<void()> noCallBack;
};

class TutorialAlert : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "tutorialalert";
    static constexpr const char* LAYOUT = "room/TutorialAlert/TutorialAlert_1.json";

    explicit TutorialAlert(TutorialAlertParams params);
    static std::shared_ptr<TutorialAlert> create(TutorialAlertParams params);

    // The tutorial button: the accept action, then the prompt closes.
    void pressTutorial();
    // Clears `tutorialalert` and removes the prompt.
    void closeWnd();

protected:
    void onOpen() override;

private:
    TutorialAlertParams params_;
};

class TutorialCompleteWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "TutorialCompleteWnd";
    static constexpr const char* LAYOUT = "room/TutorialAlert/tutorialreward.json";

    // The tutorial layer adds it to itself and centres it.
    TutorialCompleteWnd();
    static std::shared_ptr<TutorialCompleteWnd> create(engine::Node* parent);

protected:
    void onOpen() override;
};
