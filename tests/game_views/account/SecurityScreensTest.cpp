// The strong-box and login-password windows drawn over a scene, one picture per
// window into <build>/security-screens/ for a person to look at; each picture
// must be written and the window's controls found by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/game_views/WidgetFixture.h"
#include "app/views/account/PasswordChangeWnd.h"
#include "app/views/account/PasswordInputWnd.h"
#include "app/views/account/PasswordSetWnd.h"
#include "app/views/account/StrongBoxChangeWnd.h"
#include "app/views/account/StrongBoxCreateWnd.h"
#include "app/views/account/StrongBoxEntranceWnd.h"
#include "app/views/account/StrongBoxMainWnd.h"

namespace {

// Builds seven account windows one after another over the fixture's scene and treats each the same
// way. A table row gives a window's picture name, a factory and the control names to look up. The
// loop creates the window, checks its controls, turns on its hints, lets the opening animation
// finish, saves a picture and disposes of the window before the next row. A new window needs only
// a new row.
class SecurityScreens : public WidgetTest {};

TEST_F(SecurityScreens, EveryWindowDrawsItsControls) {
    struct Case {
        const char* name;
        // A factory rather than a finished window, so that each window comes into being only on
        // its own turn. The shared base pointer lets one loop serve all the classes.
        std::function<std::shared_ptr<SecurityWnd>()> make;
        std::vector<const char*> nodes;
    };
    const Case cases[] = {
        {"create",
         [&] { return StrongBoxCreateWnd::create(scene.get()); },
         {"setPwdField", "confirmPwdField", "yesButton", "noButton", "closeButton"}},
        {"unlock",
         [&] { return StrongBoxEntranceWnd::create(scene.get()); },
         {"inputPwdField", "openButton", "editButton", "gmButton", "gmLabel"}},
        {"change",
         [&] { return StrongBoxChangeWnd::create(scene.get()); },
         {"oldPwdField", "newPwdField_1", "newPwdField_2", "oldWrongHint", "newDiffHint", "yesButton"}},
        {"main",
         [&] {
             return StrongBoxMainWnd::create(scene.get(), {{"chips", 100000000}});
         },
         {"total", "totalLabel", "saveField", "saveButton", "getField", "getButton"}},
        {"gate",
         [&] { return PasswordInputWnd::create(scene.get()); },
         {"inputField", "inputHint", "yesButton", "noButton", "resetButton"}},
        {"set",
         [&] { return PasswordSetWnd::create(scene.get()); },
         {"inputField", "confirmField", "emailField", "inputHint", "confirmHint", "emailHint", "yesButton"}},
        {"pwdchange",
         [&] { return PasswordChangeWnd::create(scene.get()); },
         {"oldPwdField", "newPwdField", "confirmPwdField", "checkBox", "newPwdDisabled", "yesButton"}},
    };
    const std::string dir = std::string(CLIENT_BINARY_DIR) + "/security-screens/";
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = c.make();
        // EXPECT rather than ASSERT, so one run reports all the missing names of a window.
        for (const char* n : c.nodes) EXPECT_NE(w->node(n), nullptr) << n;
        // Every state with its hints showing, to see that none overlaps.
        for (const char* h : {"oldWrongHint", "newDiffHint", "inputHint", "confirmHint", "emailHint", "oldPwdHint"})
            if (auto n = w->node(h)) n->setVisible(true);
        // The extra 0.1 s carries the clock past the end of the animation, so the picture shows
        // the window settled.
        advance(Wnd::kAnimSeconds + 0.1);
        const std::string path = dir + c.name + ".png";
        // A failed screenshot ends the whole test here, and the remaining rows are not drawn.
        ASSERT_TRUE(engine::director().screenshot(path));
        EXPECT_TRUE(std::filesystem::exists(path));
        // Without this the next window would be drawn over this one.
        w->dispose();
    }
}

}  // namespace
