#include "app/net/NetHooks.h"

#include "engine/base/Log.h"

namespace NetHooks {
namespace {
OfflineAlert& slot() {
    static OfflineAlert alert;
    return alert;
}
}  // namespace

void setOfflineAlert(OfflineAlert alert) { slot() = std::move(alert); }

void offline() {
    if (slot()) {
        // Copy: the alert may rebind the hook while it runs.
        OfflineAlert alert = slot();
        alert();
    } else {
        engine::log("offline alert (no handler bound)");
    }
}

}  // namespace NetHooks
