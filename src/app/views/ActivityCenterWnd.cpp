/*
 * A panel window that remembers the id of the last entry clicked; a later click simply overwrites
 * it, and 0 stands until the first one.
 */
#include "app/views/ActivityCenterWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

ActivityCenterWnd::ActivityCenterWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_ACTIVITY_CENTER, std::move(params)) {}

std::shared_ptr<ActivityCenterWnd> ActivityCenterWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<ActivityCenterWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void ActivityCenterWnd::handClick(int entryId) {
    shownEntry_ = entryId;
}
