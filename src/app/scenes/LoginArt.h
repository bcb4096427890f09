#pragma once
// The images and animations of the login scene and its loading screen.
#include <functional>
#include <memory>

#include "engine/core/Node.h"

namespace loginart {

inline constexpr const char* kBackground = "login1/newbg.jpg";
inline constexpr const char* kLoadingBackground = "login1/loginbg.png";
inline constexpr const char* kLayout = "login1/Login_1.ExportJson";
inline constexpr const char* kSmallLogo = "login1/logo_small.png";
inline constexpr const char* kBoxImage = "login1/login_butbg.png";
// The box image's rounded corners: kept whole when it is stretched to a box.
inline constexpr float kBoxCap = 14;
inline constexpr const char* kLoginButton = "images/common/btn_green.png";
inline constexpr const char* kLoginButtonDown = "images/common/btn_green_down.png";
// The desktop controls' panel, stretched around them with its corners whole.
inline constexpr const char* kPanelImage = "images/common/pop_bg.png";
inline constexpr float kPanelCap = 16;
inline constexpr const char* kLoadingLogo = "loading/logo.png";
inline constexpr const char* kBarBg = "login1/login_loading_barbg.png";
inline constexpr const char* kBar = "login1/login_loading_bar.png";
inline constexpr const char* kStar = "login1/login_loading_star.png";
inline constexpr const char* kCloseUp = "NewListWnd/rankwnd_closebtn_up.png";
inline constexpr const char* kCloseDown = "NewListWnd/rankwnd_closebtn_down.png";

// Registers the login star armature once per process.
void initBeforeLogin();
// The looping loading animation, started; null when it cannot be made.
engine::NodePtr createLoadingAnimation();
// One login star, not playing; a plain star image when the armature is missing.
engine::NodePtr createStar();
// Plays the star's first movement once, then calls `ended` (the plain image
// twinkles for the same time); `ended` runs inside the star's own callbacks.
inline constexpr double kPlainStarTime = 1.0;
void playStarOnce(const engine::NodePtr& star, std::function<void()> ended);

}  // namespace loginart
