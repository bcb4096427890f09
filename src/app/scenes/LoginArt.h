#pragma once
// The images and animations of the login scene and its loading screen.
#include <memory>

#include "engine/core/Node.h"

namespace loginart {

inline constexpr const char* kBackground = "login1/newbg.jpg";
inline constexpr const char* kLoadingBackground = "login1/loginbg.png";
inline constexpr const char* kLayout = "login1/Login_1.ExportJson";
inline constexpr const char* kSmallLogo = "login1/logo_small.png";
inline constexpr const char* kBoxImage = "login1/login_butbg.png";
inline constexpr const char* kLoginButton = "login1/jifenzhibg.png";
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
// Plays the star's first movement once (nothing for the plain image).
void playStarOnce(const engine::NodePtr& star);

}  // namespace loginart
