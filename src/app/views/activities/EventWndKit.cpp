/*
 * Helpers for event windows: cutting a label's text to a width, scaling and placing a layout,
 * seating the player and writing a period as text. They keep no state of their own; the director,
 * the current scenes and the global activity data are read at each call.
 */
#include "app/utils/Date.h"
#include "app/views/activities/EventWndKit.h"

#include <ctime>

#include "app/info/GlobalVars.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "app/utils/Utf8.h"
#include "engine/core/Director.h"

namespace eventwnd {

void setFittedText(engine::Text& label, const std::string& full, float maxWidth) {
    label.setString(full);
    if (label.getContentSize().width <= maxWidth) return;
    // The longest cut that still fits, found by halving the byte range.
    size_t lo = 0, hi = full.size();
    while (lo < hi) {
        // Rounded up so that mid is always above lo: with lo = 4 and hi = 5, rounding down would
        // give 4 again and a fitting cut would loop forever.
        const size_t mid = (lo + hi + 1) / 2;
        label.setString(std::string(utf8Prefix(full, mid)) + "...");
        if (label.getContentSize().width <= maxWidth) lo = mid;
        else hi = mid - 1;
    }
    // The last cut tried may have been too wide, so the label is written again from lo. When no
    // cut fits, lo is 0 and only "..." remains.
    label.setString(std::string(utf8Prefix(full, lo)) + "...");
}

void setFittedText(const engine::Node& parent, std::string_view name, const std::string& full, float maxWidth) {
    if (auto t = parent.findAs<engine::Text>(name)) setFittedText(*t, full, maxWidth);
}

float scaleOf(const engine::Value& params) {
    const double s = engine::val::numOr(params, "scale", 1);
    // A scale of 0 or less would hide or flip the layout, so it is read as 1.
    return s > 0 ? static_cast<float>(s) : 1.0f;
}

void placeLayout(const engine::WidgetPtr& layout, const engine::Value& params, float scale) {
    if (!layout) return;
    const engine::Size win = engine::director().getWinSize();
    const engine::Vec2 origin = engine::director().getVisibleOrigin();
    layout->setAnchorPoint({0.5f, 0.5f});
    layout->setPosition({static_cast<float>(engine::val::numOr(params, "x", origin.x + win.width / 2)),
                         static_cast<float>(engine::val::numOr(params, "y", origin.y + win.height / 2))});
    layout->setScale(scale);
}

void quickSeat() {
    if (auto lobby = MainScene::current()) {
        lobby->playNow();
        return;
    }
    auto table = RoomScene::current();
    // Seat index 0 means no seat here; a player who already sits is left in place.
    if (table && table->mySeatIndex() == 0) table->seats().quickPlaySitDown();
}

std::string periodText(int64_t start, int64_t end) {
    auto day = [](int64_t t) { return areaDate(t); };
    return day(start) + " - " + day(end);
}

std::string activityPeriod(const std::string& activityKey) {
    const TempActivityInfo* info = GlobalVars::instance().getTempActivityInfoByKey(activityKey);
    return info ? periodText(info->startTime, info->endTime) : std::string();
}

}  // namespace eventwnd
