/*
 * Holds the single table model, made on first use.
 */
#include "app/infomodel/RoomInfoModel.h"

#include <memory>

#include "app/info/LobbyInfo.h"

namespace {
std::unique_ptr<RoomInfoModel>& slot() {
    static std::unique_ptr<RoomInfoModel> s;
    return s;
}
}  // namespace

RoomInfoModel& RoomInfoModel::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<RoomInfoModel>();
    return *s;
}

// The replacement is built before the old model is destroyed; references to the old one then
// dangle.
void RoomInfoModel::resetInstance() { slot() = std::make_unique<RoomInfoModel>(); }
