#pragma once
// The strong-box unlock window: the box password, open, change password and
// the forgot-password link to the fan page. After a wrong password every try
// is refused for TRY_LIMIT_TIME seconds; the lock holds for the whole process
// (a closed and reopened window stays locked) and runs on the monotonic clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "app/views/account/SecurityForm.h"

class StrongBoxEntranceWnd : public SecurityWnd {
public:
    static constexpr std::string_view WND_KEY = "StrongBoxEntranceWnd";
    static constexpr const char* LAYOUT = "StrongBox/StrongBoxEntranceWnd.ExportJson";
    static constexpr int64_t TRY_LIMIT_TIME = 30;

    explicit StrongBoxEntranceWnd(engine::Value params = engine::Value::object(), WndParams base = {});
    static std::shared_ptr<StrongBoxEntranceWnd> create(engine::Node* parent = nullptr,
                                                        engine::Value params = engine::Value::object(),
                                                        std::function<void()> onClose = {});

    // Forgets the typed box password, starts the lock and shows the toast.
    void passwordWrong();
    void openBox();
    // Seconds still locked (0 when not locked).
    static int64_t lockSecondsLeft();
    // Tests start unlocked.
    static void resetTryLock();

protected:
    void onOpen() override;

private:
    void editPassword();
    void forgotPassword();

    std::shared_ptr<engine::TextField> pwdField_;
    engine::ButtonPtr openButton_, editButton_, gmButton_;
};
