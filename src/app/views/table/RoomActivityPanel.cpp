#include "app/views/table/RoomActivityPanel.h"

#include "app/command/RoomCommand.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/RoomScene.h"
#include "app/utils/StringTools.h"
#include "app/views/table/ServiceArt.h"
#include "engine/core/Sprite.h"

using namespace engine;
namespace art = service_art;

RoomActivityPanel::RoomActivityPanel() {
    setName("activity_panel");
    setContentSize({150, 130});
    setAnchorPoint({1, 1});
}

std::shared_ptr<RoomActivityPanel> RoomActivityPanel::create() {
    auto p = std::make_shared<RoomActivityPanel>();
    art::frame(*p, "bg", "images/common/pop_bg.png", {150, 130}, {75, 65});
    p->name_ = art::text(*p, "chestName", Lang::instance().parse(LangConst::ACTIVITY_CHEST), 16, {75, 116});
    p->name_->setColor(art::GOLD);
    auto icon = std::make_shared<Sprite>("room/service/chest.png");
    icon->setName("chestIcon");
    icon->setContentSize({54, 48});
    icon->setAnchorPoint({0.5f, 0.5f});
    icon->setPosition({40, 78});
    p->addChild(icon, 1);
    p->time_ = art::text(*p, "chestTime", "", 20, {104, 78});
    p->chest_ = art::button(*p, "chestButton", "images/common/tip_btn.png", "", "", {75, 26}, {132, 34}, 1.1f);
    p->caption_ = art::text(*p->chest_, "caption", "", 18, {66, 17});
    p->caption_->setColor({20, 20, 26});
    p->chest_->addClickEventListener([](Widget*) { RoomCommand::instance().openChest(); });
    p->draw();
    return p;
}

void RoomActivityPanel::updateChest(const std::string& name, int64_t secondsLeft, int seat) {
    name_->setString(name);
    if (auto& c = RoomInfoModel::instance().roomInfo.chestInfo) c->countDown = std::max<int64_t>(0, secondsLeft);
    if (timer_) unschedule(timer_), timer_ = 0;
    // Standing players see the time left, but it only runs while they sit.
    if (seat > 0 && secondsLeft > 0) timer_ = schedule([this](double) { tick(); }, 1.0);
    draw();
}

void RoomActivityPanel::tick() {
    auto& c = RoomInfoModel::instance().roomInfo.chestInfo;
    auto scene = RoomScene::current();
    if (!c || !scene || scene->mySeatIndex() == 0 || c->countDown <= 0) {
        if (timer_) unschedule(timer_), timer_ = 0;
        draw();
        return;
    }
    if (--c->countDown == 0) {
        c->canOpen = c->chips > 0;
        unschedule(timer_);
        timer_ = 0;
    }
    draw();
}

void RoomActivityPanel::draw() {
    const auto& c = RoomInfoModel::instance().roomInfo.chestInfo;
    // Until the first chest reply there is no time to show.
    time_->setVisible(c != nullptr);
    if (!c) {
        time_->setString("");
        caption_->setString("");
        chest_->setEnabled(false);
        return;
    }
    if (c->countDown > 0) {
        time_->setString(StringTools::secondToTimer(static_cast<double>(c->countDown)));
        caption_->setString("$" + StringTools::partNum(c->chips));
        chest_->setEnabled(false);
        return;
    }
    time_->setString("00:00");
    caption_->setString(c->canOpen ? Lang::instance().parse(LangConst::GLOBAL_RECEIVE) : DONE);
    // A finished chest offers nothing to claim.
    chest_->setEnabled(c->canOpen);
}

void RoomActivityPanel::updateDailyReward() { draw(); }

void RoomActivityPanel::onCleanup() {
    if (timer_) unschedule(timer_), timer_ = 0;
    Node::onCleanup();
}
