#include "app/scenes/MainScene.h"

#include <utility>

#include "app/app/WndManager.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "app/app/GameData.h"
#include "app/command/MainUICommand.h"
#include "app/views/RoomListWnd.h"
#include "engine/ui/Widgets.h"
#include "app/views/TurnamenListWnd.h"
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

MainScene::MainScene() {
    setName(std::string(WND_KEY));
    build();
}

void MainScene::build() {
    for (const char* name : {"txt_name", "txt_chips", "txt_chip_effect"}) {
        auto l = std::make_shared<engine::Label>("", "Tahoma", 24);
        l->setName(name);
        addChild(l);
    }
    auto photo = std::make_shared<engine::Node>();
    photo->setName("img_photo");
    addChild(photo);
    auto mark = std::make_shared<engine::Node>();
    mark->setName("mail_mark");
    mark->setVisible(false);
    addChild(mark);
    // Room-list entry until the lobby layout is drawn (the lobby's own button replaces it).
    auto rooms = std::make_shared<engine::Button>("images/common/btn_green.png", "images/common/btn_green_down.png");
    rooms->setName("normalbtn");
    rooms->setTitleText(Lang::instance().parse(LangConst::GLOBAL_ENTER_ROOM));
    rooms->setPosition({640, 360});
    rooms->addClickEventListener([this](engine::Widget*) {
        if (!WndManager::instance().hasWnd(std::string(RoomListWnd::WND_KEY))) RoomListWnd::create(this);
    });
    addChild(rooms);
}

std::shared_ptr<engine::Label> MainScene::label(std::string_view name) const {
    return std::dynamic_pointer_cast<engine::Label>(getChildByName(name));
}

void MainScene::onEnter() { WndManager::instance().setWnd(key(), shared_from_this()); }

// A replaced scene's late exit must not clear its successor's key.
void MainScene::onCleanup() { WndManager::instance().removeWndIf(key(), this); }

void MainScene::setChips(int64_t chips) {
    shownChips_ = chips;
    chipsText_ = StringTools::partNum(chips);
    label("txt_chips")->setString(chipsText_);
}

void MainScene::getNewMsg() {
    mailMark_ = true;
    getChildByName("mail_mark")->setVisible(true);
}

void MainScene::removeNewMsg() {
    mailMark_ = false;
    getChildByName("mail_mark")->setVisible(false);
}

void MainScene::findRoomFailed() {
    DOWNTIP::show(Lang::instance().parse(LangConst::LOBBY_NO_ROOM_CAN_ENTER), 3, this);
    if (auto spinner = WndManager::instance().getWnd("LoadingActionLayer")) spinner->removeFromParent(true);
}

void MainScene::showChipEffective(int64_t bet) {
    // Without the shower the label goes straight to where the last chip lands.
    const int64_t start = shownChips_.value_or(GlobalVars::instance().selfInfo->money);
    shownChips_ = start + bet;
    chipsText_ = StringTools::partNum(*shownChips_);
    label("txt_chips")->setString(chipsText_);
    label("txt_chip_effect")->setString("+" + StringTools::partNum(bet));
}

void MainScene::updatePhoto() { photoLink_ = GlobalVars::instance().selfInfo->profileLink.value_or(""); }

void MainScene::setName() { label("txt_name")->setString(GlobalVars::instance().selfInfo->getShortName()); }

// The activity page view is not drawn yet: nothing to rebuild.
void MainScene::updateActivityPageView() {}

void MainScene::returnToPreLayer() {
    const std::string pre = WndManager::instance().getText("prewnd");
    if (pre == "roomlistwnd") {
        RoomListWnd::create(this);
    } else if (pre == "sitandgownd") {
        auto hall = WndManager::instance().get<TurnamenListWnd>(std::string(TurnamenListWnd::WND_KEY));
        if (!hall || !hall->getParent()) hall = TurnamenListWnd::create(this);
        hall->changeToSitAndGo();
    }
}
