/*
 * Keeps the one native bridge of the process, making the desktop one on first use; replacing it
 * destroys the old one, which ends references to it.
 */
#include "engine/services/NativeBridge.h"

#include "engine/base/Guard.h"

namespace engine {

namespace {
std::unique_ptr<NativeBridge>& slot() {
    static std::unique_ptr<NativeBridge> p;
    return p;
}
}  // namespace

NativeBridge& nativeBridge() {
    auto& p = slot();
    if (!p) p = std::make_unique<DesktopNativeBridge>();
    return *p;
}

void setNativeBridge(std::unique_ptr<NativeBridge> bridge) { slot() = std::move(bridge); }

}  // namespace engine
