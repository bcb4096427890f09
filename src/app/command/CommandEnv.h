#pragma once
// What the general request builders need from layers bound at start-up: the
// table scene, the push report and the boot values. Unbound hooks keep the
// defaults noted below.
#include <functional>
#include <string>

#include "engine/base/Value.h"

struct CommandEnv {
    // Asks the open table scene (roomwnd) to leave for a table change:
    // closeRoomScene(true) when isDispatch, else closeScene(true). Returns
    // false when no table scene is open. Unbound: no table scene.
    std::function<bool(bool isDispatch)> leaveTableScene;
    // Reports the push notification that opened the client as an activation
    // (pushToServer of the push manager with mid, push_id and ACTIVATE).
    // Unbound: logged only.
    std::function<void(const engine::Value& mid, const engine::Value& pushId)> reportPushActivate;
    // The build number SVN_VERSION as it stands now (an update list may
    // replace it). Unbound: "15100".
    std::function<std::string()> buildNumber;
    // The platform name ("android", "ios", "windows", "mac"). Unbound: the
    // device's own (engine::device::platformName).
    std::function<std::string()> platformName;

    std::string svnVersion() const { return buildNumber ? buildNumber() : std::string("15100"); }
    std::string platform() const;
};

CommandEnv& commandEnv();
// Back to no hooks (tests).
void resetCommandEnv();
