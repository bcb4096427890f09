#pragma once
// What the reply handlers need from layers built elsewhere (alerts, toasts,
// notices, the phone's dialog, scene switches, the saved state, local alarms),
// bound at start-up. Each unbound hook keeps a recording default so the handlers
// run, and can be checked, without those layers: the default appends a UiCall
// to uiCalls() and, where the hook answers something, answers from a small
// in-memory state.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/info/LobbyInfo.h"
#include "engine/base/Value.h"

namespace engine {
class Node;
}

struct UiCall {
    std::string name;
    engine::Value args;
};

// An Alert on the running scene. A missing label gives no button; each button
// closes the alert after running its function. The binder must call `onClosed`
// once when the alert leaves the screen by any path.
struct AlertSpec {
    std::string text;
    std::string leftLabel;
    std::string rightLabel;
    std::function<void()> onLeft;
    std::function<void()> onRight;
    std::function<void()> onClosed;
};

struct UiHooks {
    // --- Widgets (Alert, DOWNTIP, notices)
    std::function<void(const AlertSpec&)> showAlert;
    // Closes the alert registered under `Alert` when one is open.
    std::function<void()> closeAlert;
    // The toast sliding from the top, on the running scene unless `parent` is
    // given; `muId` above 0 gives it the join button of that weekend tournament.
    std::function<void(const std::string& text, double seconds, int64_t muId, engine::Node* parent)> downTip;
    // The bottom-left notice panel (showLeftBottomPopWnd) with its record
    // {label, title, yesLabel, scale, time, userId}.
    std::function<void(const engine::Value& params)> showLeftBottomPop;
    // The new-message button (receiveNewMsg).
    std::function<void()> receiveNewMsg;
    // The phone's own dialog.
    std::function<void(const std::string& title, const std::string& text, const std::string& yesLabel,
                       const std::string& noLabel, std::function<void()> yes, std::function<void()> no)>
        systemAlert;
    // getScaleH of the screen fitting (1 unbound).
    std::function<double()> scaleH;

    // --- Application object and phone
    std::function<void()> enterRoomScene;
    std::function<void()> enterMainScene;
    std::function<void()> gameLogOut;
    std::function<void()> closeGame;
    // The push-open report and the message-socket reconnect delegate.
    std::function<void()> pushDelegate;
    std::function<void()> regMsgSocketDelegate;
    // Posts the room entry for the table the own player still has (reconnectRoom).
    std::function<void()> reconnectRoom;

    // --- Saved state (GameData) and local notifications
    std::function<bool()> getHasNewMsg;
    std::function<void(bool)> setHasNewMsg;
    // The own player's saved record of a notification kind, none when absent.
    std::function<std::optional<LocalNotificationInfo>(int id)> getLocalNotification;
    // Writes the record back (and the saved state with it).
    std::function<void(int id, const LocalNotificationInfo& info)> saveLocalNotification;
    // Sets the phone alarm of the kind to go off after `seconds`.
    std::function<void(int id, int64_t seconds)> alarm;
};

UiHooks& uiHooks();
// Back to the recording defaults, with an empty record and state (tests).
void resetUiHooks();
// What the recording defaults saw.
std::vector<UiCall>& uiCalls();
std::vector<std::string> uiCallNames();
// Alerts opened through the default showAlert, still open (tests press their buttons).
std::vector<AlertSpec>& openAlerts();
// State behind the default saved-state hooks.
struct UiState {
    bool hasNewMsg = false;
    std::map<int, LocalNotificationInfo> notifications;
};
UiState& uiState();

// Shorthands the handlers use: call the hook, or the default when unbound.
namespace ui {
void alert(AlertSpec req);
void closeAlert();
void downTip(const std::string& text, double seconds = 3, int64_t muId = 0, engine::Node* parent = nullptr);
void leftBottomPop(const engine::Value& params);
void newMsgButton();
void systemAlert(const std::string& title, const std::string& text, const std::string& yesLabel,
                 const std::string& noLabel, std::function<void()> yes, std::function<void()> no);
double scaleH();
void enterRoomScene();
void enterMainScene();
void gameLogOut();
void closeGame();
void pushDelegate();
void regMsgSocketDelegate();
void reconnectRoom();
bool hasNewMsg();
void setHasNewMsg(bool on);
std::optional<LocalNotificationInfo> localNotification(int id);
void saveLocalNotification(int id, const LocalNotificationInfo& info);
void alarm(int id, int64_t seconds);
}  // namespace ui
