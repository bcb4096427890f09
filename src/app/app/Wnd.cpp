#include "app/app/Wnd.h"

void Wnd::registerKey() {
    if (!key_.empty()) WndManager::instance().setWnd(key_, shared_from_this());
}

void Wnd::dispose() {
    if (!key_.empty()) WndManager::instance().removeWndIf(key_, this);
    unscheduleAll();
    stopAllActions();
    if (getParent()) removeFromParent(true);
}

void Wnd::onCleanup() {
    if (!key_.empty()) WndManager::instance().removeWndIf(key_, this);
}
