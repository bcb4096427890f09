/*
 * Sets up the achievement window under its own key and title; the data handler only records that
 * it was called and draws nothing.
 */
#include "app/views/AchievementWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

AchievementWnd::AchievementWnd(Value params) : RecordingWnd(std::string(WND_KEY), LangConst::GLOBAL_ACHIEVEMENT, std::move(params)) {}

std::shared_ptr<AchievementWnd> AchievementWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<AchievementWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void AchievementWnd::handleData() {
    record("handleData");
}
