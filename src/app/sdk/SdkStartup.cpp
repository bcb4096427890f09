/*
 * Fills the hooks of other layers with calls into the SDK modules. Each hook is set only while it
 * is empty, so a binding made earlier wins and a repeated call changes nothing. The managers are
 * reached inside the lambdas, so they are first touched when a hook runs, not while binding.
 */
#include "app/sdk/SdkStartup.h"

#include "app/app/StartupHooks.h"
#include "app/command/CommandEnv.h"
#include "app/platform/DeviceFunctions.h"
#include "app/proxy/UiHooks.h"
#include "app/sdk/CWManager.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/sdk/FacebookSDK.h"
#include "app/sdk/LocalNotification.h"

void bindSdkStartup(StartupHooks& hooks) {
    if (!hooks.facebookFeedManager) hooks.facebookFeedManager = [] { FacebookFeedManager::create(); };
    if (!hooks.facebookLogout) hooks.facebookLogout = [] { FacebookSDK::instance().logout(); };

    if (!platformHooks().anonymousUpgrade)
        platformHooks().anonymousUpgrade = [] { FacebookSDK::instance().anonymousUpgrade(); };
    if (!commandEnv().reportPushActivate)
        commandEnv().reportPushActivate = [](const engine::Value& mid, const engine::Value& pushId) {
            CWManager::pushToServer(mid, pushId, CWManager::ACTIVATE);
        };

    UiHooks& ui = uiHooks();
    if (!ui.pushDelegate) ui.pushDelegate = [] { pushDelegate(); };
    if (!ui.getLocalNotification)
        ui.getLocalNotification = [](int id) { return LocalNotification::getInfoById(id); };
    if (!ui.saveLocalNotification)
        ui.saveLocalNotification = [](int id, const LocalNotificationInfo& info) {
            // Passes all three fields, so the stored values are overwritten together and saved.
            LocalNotification::setValuesByKeys(id, info.time, info.isSet, info.isOpen);
        };
    // The hook takes the id first but alarm takes the seconds first; both are integers, so a
    // swapped pair would still compile. This path writes no record, so it needs one that is
    // already switched on.
    if (!ui.alarm) ui.alarm = [](int id, int64_t seconds) { LocalNotification::alarm(seconds, id); };
}
