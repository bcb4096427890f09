/*
 * Gives each model type one lazily made instance, with instance() and resetInstance() working on
 * the same slot. A reset destroys the old model, so references obtained earlier must not be kept
 * across it.
 */
#include <memory>

#include "app/infomodel/ActivityInfoModel.h"
#include "app/infomodel/LobbyInfoModel.h"

namespace {
template <typename T>
std::unique_ptr<T>& slotOf() {
    // A static inside a template exists once per T, which keeps the models apart.
    static std::unique_ptr<T> s;
    return s;
}
template <typename T>
T& get() {
    auto& s = slotOf<T>();
    if (!s) s = std::make_unique<T>();
    return *s;
}
}  // namespace

LobbyInfoModel& LobbyInfoModel::instance() { return get<LobbyInfoModel>(); }
void LobbyInfoModel::resetInstance() { slotOf<LobbyInfoModel>() = std::make_unique<LobbyInfoModel>(); }

ActivityInfoModel& ActivityInfoModel::instance() { return get<ActivityInfoModel>(); }
void ActivityInfoModel::resetInstance() { slotOf<ActivityInfoModel>() = std::make_unique<ActivityInfoModel>(); }
