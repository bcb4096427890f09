#pragma once
// The first scene: shows the opening animation, then applies the update staged
// on disk and starts the application object. The animation goes with the scene.
#include <memory>

#include "engine/base/Value.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animation.h"

class UpdateScene : public engine::Scene {
public:
    static constexpr const char* BACKGROUND = "login1/newbg.jpg";
    static constexpr const char* OPENING = "gaf/open_donghua.gaf";

    UpdateScene();

    void onEnter() override;

    // The apply step, then the application object (the opening's end event).
    void applyAndStart();
    bool applied() const { return applied_; }

private:
    float imageScale_ = 1;
    engine::FrameAnimationPtr opening_;
    engine::Value list_;
    bool applied_ = false;
};
