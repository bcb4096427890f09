#include "app/scenes/MainScene.h"

#include <utility>

#include "app/app/WndManager.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/app/GameData.h"
#include "app/command/MainUICommand.h"
#include "common/DownTip.h"

using engine::Value;

namespace {
const std::string& key() {
    static const std::string k(MainScene::WND_KEY);
    return k;
}
}  // namespace

std::shared_ptr<MainScene> MainScene::create() {
    auto scene = std::make_shared<MainScene>();
    WndManager::instance().setWnd(key(), scene);
    // A table the own player still has is entered again.
    if (auto roomId = GlobalVars::instance().selfInfo->inRoomId; roomId != 0) MainUICommand::instance().enterRoom(roomId);
    if (engine::val::truthy(GameData::instance().record(), "hasNewMsg")) scene->getNewMsg();
    return scene;
}

std::shared_ptr<MainScene> MainScene::current() { return WndManager::instance().get<MainScene>(key()); }

MainScene::MainScene() { setName(std::string(WND_KEY)); }

void MainScene::onEnter() { WndManager::instance().setWnd(key(), shared_from_this()); }

// A replaced scene's late exit must not clear its successor's key.
void MainScene::onCleanup() { WndManager::instance().removeWndIf(key(), this); }

std::vector<std::string> MainScene::callNames() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) out.push_back(c.name);
    return out;
}

Value MainScene::lastArgs(const std::string& name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return it->args;
    return nullptr;
}

void MainScene::record(std::string name, Value args) { calls_.push_back({std::move(name), std::move(args)}); }

void MainScene::setChips(int64_t chips) {
    shownChips_ = chips;
    chipsText_ = StringTools::partNum(chips);
    record("setChips", Value::array({chips}));
}

void MainScene::getNewMsg() {
    record("getNewMsg");
    mailMark_ = true;
}

void MainScene::removeNewMsg() {
    record("removeNewMsg");
    mailMark_ = false;
}

void MainScene::findRoomFailed() {
    record("findRoomFailed");
    DOWNTIP::show(Lang::instance().parse(LangConst::LOBBY_NO_ROOM_CAN_ENTER), 3, this);
    if (auto spinner = WndManager::instance().getWnd("LoadingActionLayer")) spinner->removeFromParent(true);
}

void MainScene::showChipEffective(int64_t bet) {
    record("showChipEffective", Value::array({bet}));
    // Without the shower the label goes straight to where the last chip lands.
    const int64_t start = shownChips_.value_or(GlobalVars::instance().selfInfo->money);
    shownChips_ = start + bet;
    chipsText_ = StringTools::partNum(*shownChips_);
}

void MainScene::updatePhoto() { record("updatePhoto"); }
void MainScene::setName() { record("setName"); }
void MainScene::updateActivityPageView() { record("updateActivityPageView"); }
void MainScene::returnToPreLayer() { record("returnToPreLayer"); }
