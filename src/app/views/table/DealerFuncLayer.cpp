#include "app/views/table/DealerFuncLayer.h"

#include "app/command/RoomCommand.h"
#include "app/const/ActiveItemConst.h"
#include "app/const/RoomConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/RoomScene.h"
#include "app/utils/StringTools.h"
#include "app/views/table/ServiceArt.h"
#include "engine/core/Sprite.h"

using namespace engine;
namespace art = service_art;

DealerFuncLayer::DealerFuncLayer(DealerFuncParams p) : p_(p) {}

std::shared_ptr<DealerFuncLayer> DealerFuncLayer::create(DealerFuncParams p) {
    auto l = std::make_shared<DealerFuncLayer>(p);
    l->build();
    if (p.parent) p.parent->addChild(l, 30);
    l->showLayer(p.fee, p.canFee);
    return l;
}

void DealerFuncLayer::build() {
    setName("DealerFuncLayer");
    setContentSize({W, H});
    setAnchorPoint(p_.align);
    setPosition({p_.x, p_.y});
    setScale(p_.scale);
    // The face takes the touches that land on it, so they do not close the menu.
    auto bg = std::make_shared<ImageView>(art::PANEL);
    bg->setName("bg");
    bg->setScale9Enabled(true);
    bg->setCapInsets(18, 18, 18, 18);
    bg->setContentSize({W, H});
    bg->setAnchorPoint({0, 0});
    bg->setTouchEnabled(true);
    bg->setSwallowTouches(true);
    addChild(bg, 0);
    // The tip button carries a chip and the croupier's name; its amount stands under it.
    tip_ = art::button(*this, "giveFeeButton", art::GREEN, art::GREEN_DOWN,
                       Lang::instance().parse(LangConst::ROOM_DEALER), {W / 2, 172}, {220, 56}, 1.1f);
    auto chip = std::make_shared<Sprite>("chips/chip_100K.png");
    chip->setContentSize({36, 36});
    chip->setAnchorPoint({0.5f, 0.5f});
    chip->setPosition({26, 28});
    tip_->addChild(chip, 3);
    tip_->addClickEventListener([this](Widget*) {
        removeLayer();
        RoomCommand::instance().giveFee();
    });
    amount_ = art::text(*this, "feeLabel", "", 20, {W / 2, 128});
    amount_->setColor(art::GOLD);
    for (size_t i = 0; i < RoomConst::DEALER_ACTIVE_ITEMS.size(); ++i) {
        int item = RoomConst::DEALER_ACTIVE_ITEMS[i];
        std::string img = "room/activeItems/ai_" + std::to_string(item);
        auto b = art::icon(*this, "item_" + std::to_string(i + 1), img + ".png", img + "_b.png",
                           {50 + 64.0f * static_cast<float>(i), 60}, {56, 56});
        b->addClickEventListener([this, item](Widget*) {
            RoomCommand::instance().useActiveItem(
                Value{{"to_player_id", RoomConst::DEALER_ID}, {"act_id", ActiveItemConst::actIdOf(item)}});
            removeLayer();
        });
    }
}

void DealerFuncLayer::showLayer(int64_t fee, bool canFee) {
    fee_ = fee;
    amount_->setString(fee > 0 ? "$" + StringTools::partNum(fee) : "");
    tip_->setEnabled(fee > 0 && canFee);
    auto scene = RoomScene::current();
    const bool seated = scene && scene->mySeatIndex() > 0;
    for (size_t i = 1; i <= RoomConst::DEALER_ACTIVE_ITEMS.size(); ++i)
        if (auto b = std::dynamic_pointer_cast<Button>(getChildByName("item_" + std::to_string(i)))) b->setEnabled(seated);
    setVisible(true);
}

void DealerFuncLayer::removeLayer() { setVisible(false); }
