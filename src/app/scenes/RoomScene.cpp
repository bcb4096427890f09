#include "app/scenes/RoomScene.h"

#include <utility>

#include "app/app/WndManager.h"
#include "app/command/RoomCommand.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/platform/Notices.h"

using engine::Value;

namespace {
const std::string& key() {
    static const std::string k(RoomScene::WND_KEY);
    return k;
}
}  // namespace

std::shared_ptr<RoomScene> RoomScene::create() {
    auto scene = std::make_shared<RoomScene>();
    WndManager::instance().setWnd(key(), scene);
    return scene;
}

std::shared_ptr<RoomScene> RoomScene::current() { return WndManager::instance().get<RoomScene>(key()); }

bool RoomScene::leaveTable(bool isDispatch) {
    auto scene = current();
    if (!scene) return false;
    if (isDispatch)
        scene->closeRoomScene(true);
    else
        scene->closeScene(true);
    return true;
}

RoomScene::RoomScene() { setName(std::string(WND_KEY)); }

void RoomScene::onEnter() { WndManager::instance().setWnd(key(), shared_from_this()); }

// A replaced scene's late exit must not clear its successor's key.
void RoomScene::onCleanup() {
    WndManager::instance().removeWndIf(key(), this);
    removeMsgButtonsOf(this);
}

std::vector<std::string> RoomScene::callNames() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const auto& c : calls_) out.push_back(c.name);
    return out;
}

void RoomScene::record(std::string name, Value args) { calls_.push_back({std::move(name), std::move(args)}); }

void RoomScene::updateTableInfo() { record("updateTableInfo"); }
void RoomScene::satDown(int seat) { record("satDown", Value::array({seat})); }
void RoomScene::standedUp(int seat) { record("standedUp", Value::array({seat})); }
void RoomScene::folded() { record("folded"); }
void RoomScene::checked() { record("checked"); }
void RoomScene::called() { record("called"); }
void RoomScene::raised() { record("raised"); }
void RoomScene::privateCards(int seat) { record("privateCards", Value::array({seat})); }
void RoomScene::gameWait() { record("gameWait"); }
void RoomScene::gameNextBetRound() { record("gameNextBetRound"); }
void RoomScene::gameNextTurn() { record("gameNextTurn"); }
void RoomScene::updateRoomBlind() { record("updateRoomBlind"); }

void RoomScene::gameShowDown() { record("gameShowDown"); }
void RoomScene::gameSettle() { record("gameSettle"); }
void RoomScene::updateBetPools() { record("updateBetPools"); }
void RoomScene::updatePlayers() { record("updatePlayers"); }
void RoomScene::updateSinglePlayer(int seat) { record("updateSinglePlayer", Value::array({seat})); }
void RoomScene::updatePlayerGifts(int64_t playerId) { record("updatePlayerGifts", Value::array({playerId})); }

void RoomScene::showChestInfo() { record("showChestInfo"); }
void RoomScene::getChestReward(int64_t reward, int64_t nextChips) {
    record("getChestReward", Value::array({reward, nextChips}));
}
void RoomScene::appendFormateMsg() { record("appendFormateMsg"); }
void RoomScene::giveFeeSuccess() { record("giveFeeSuccess"); }
void RoomScene::receiveRoomServiceInfo(const Value& data) {
    record("receiveRoomServiceInfo", data.is_null() ? Value() : Value::array({data}));
}
void RoomScene::receiveFace() { record("receiveFace"); }
void RoomScene::activeItemUseFailed() { record("activeItemUseFailed"); }
void RoomScene::showRoomTopLabel(const std::string& label, double time) {
    record("showRoomTopLabel", Value::array({label, time}));
}
void RoomScene::sendChipsSuccess() {
    auto& g = GlobalVars::instance();
    g.selfInfo->lastGiveChipsTime = g.serverInfoModel.getServerTime();
    record("sendChipsSuccess");
}

void RoomScene::showSitngoResult(const Value& data) { record("showSitngoResult", Value::array({data})); }
void RoomScene::receiveBonus(const Value& data) { record("receiveBonus", Value::array({data})); }
void RoomScene::updateBonusLabel(const Value& data) { record("updateBonusLabel", Value::array({data})); }
void RoomScene::updateSelfRank() { record("updateSelfRank"); }
void RoomScene::updateMURank() { record("updateMURank"); }
void RoomScene::canBuyinAgain(int64_t chips) { record("canBuyinAgain", Value::array({chips})); }
void RoomScene::showLuckyBag(int64_t playerId) { record("showLuckyBag", Value::array({playerId})); }

void RoomScene::initConst() { record("initConst"); }

int RoomScene::mySeatIndex() const {
    int64_t self = GlobalVars::instance().selfInfo->playerId;
    if (self == 0) return 0;
    for (const auto& [seat, rec] : RoomInfoModel::instance().tableInfo.seatsInfo)
        if (rec.playerId == self) return seat;
    return 0;
}

void RoomScene::closeScene(bool muDispatch) {
    record("closeScene", Value::array({muDispatch}));
    RoomCommand::instance().exitRoom();
    closeRoomScene(muDispatch);
}

void RoomScene::closeRoomScene(bool muDispatch) {
    bool changing = LobbyInfoModel::instance().lobbyInfo.changeRoom >= 0 || muDispatch;
    record("closeRoomScene", Value::array({muDispatch, changing ? "global_change_room" : "global_exit_room"}));
}

void RoomScene::showWaitingLayer(const std::string& text) { record("showWaitingLayer", Value::array({text})); }

void RoomScene::removeWaitingWnd() {
    record("removeWaitingWnd");
    auto w = WndManager::instance().getWnd("waitingwnd");
    if (w && w->getParent() == this) w->removeFromParent(true);
}

void RoomScene::dispose() {
    record("dispose");
    WndManager::instance().removeWndIf(key(), this);
    removeMsgButtonsOf(this);
    unscheduleAll();
    stopAllActions();
    if (getParent()) removeFromParent(true);
}
