/*
 * Builds a small menu once and then shows or hides it as the table needs. onOpen places the face
 * and makes the tip button, the amount and the item buttons; showLayer fills in the amount and
 * decides which buttons work. A press sends its request through RoomCommand and hides the menu,
 * which stays built for the next showLayer.
 */
#include "app/views/table/DealerFuncLayer.h"

#include <algorithm>

#include "app/app/WndCatalogue.h"
#include "app/command/RoomCommand.h"
#include "app/const/ActiveItemConst.h"
#include "app/const/RoomConst.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/RoomScene.h"
#include "app/utils/StringTools.h"
#include "app/views/table/ServiceArt.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

using namespace engine;
namespace art = service_art;

// Opened as the table opens it: hanging under the croupier at the felt's top.
WND_CATALOGUE(DealerFuncLayer, [](Node* parent) {
    const Size win = director().getWinSize();
    return DealerFuncLayer::create(
        DealerFuncParams{.parent = parent, .x = win.width / 2, .y = win.height * 0.8f - 60, .align = {0.5f, 1}});
});

DealerFuncLayer::DealerFuncLayer(DealerFuncParams p) : Wnd({}, WndParams{p.parent, 30, 1, false, {}, {}}), p_(p) {}

std::shared_ptr<DealerFuncLayer> DealerFuncLayer::create(DealerFuncParams p) {
    auto l = makeWnd<DealerFuncLayer>(p);
    // Writes to the label and buttons that onOpen makes, so it has to follow the opening of the
    // window.
    l->showLayer(p.fee, p.canFee);
    return l;
}

void DealerFuncLayer::onOpen() {
    setName("DealerFuncLayer");
    setContentSize({W, H});
    setAnchorPoint(p_.align);
    setScale(p_.scale);
    // The menu stays whole on the screen wherever the croupier stands.
    const Size win = director().getWinSize();
    const float w = W * p_.scale, h = H * p_.scale;
    // x0 and y0 are the menu's lower left corner, held on the screen and then turned back into an
    // anchor position. At scale 1 with a centred anchor, x = 100 would put the left edge at -110;
    // it is held at 0 and the anchor goes to 210. The inner max keeps the upper bound from falling
    // below the lower one on a window smaller than the menu, which std::clamp does not allow.
    const float x0 = std::clamp(p_.x - p_.align.x * w, 0.0f, std::max(0.0f, win.width - w));
    const float y0 = std::clamp(p_.y - p_.align.y * h, 0.0f, std::max(0.0f, win.height - h));
    setPosition({x0 + p_.align.x * w, y0 + p_.align.y * h});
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
    onClick(tip_, &DealerFuncLayer::giveFee);
    amount_ = art::text(*this, "feeLabel", "", 20, {W / 2, 128});
    amount_->setColor(art::GOLD);
    for (size_t i = 0; i < RoomConst::DEALER_ACTIVE_ITEMS.size(); ++i) {
        int item = RoomConst::DEALER_ACTIVE_ITEMS[i];
        std::string img = "room/activeItems/ai_" + std::to_string(item);
        auto b = art::icon(*this, "item_" + std::to_string(i + 1), img + ".png", img + "_b.png",
                           {50 + 64.0f * static_cast<float>(i), 60}, {56, 56});
        // The item is captured by value, because the loop variable is gone by the time of the
        // click.
        onClick(b, [this, item] { throwItem(item); });
        items_.push_back(b);
    }
}

void DealerFuncLayer::giveFee() {
    removeLayer();
    RoomCommand::instance().giveFee();
}

void DealerFuncLayer::throwItem(int item) {
    RoomCommand::instance().useActiveItem(
        Value{{"to_player_id", RoomConst::DEALER_ID}, {"act_id", ActiveItemConst::actIdOf(item)}});
    removeLayer();
}

void DealerFuncLayer::showLayer(int64_t fee, bool canFee) {
    fee_ = fee;
    amount_->setString(fee > 0 ? "$" + StringTools::partNum(fee) : "");
    // A fee of zero or less leaves the amount blank and the tip button off, whatever canFee says.
    tip_->setEnabled(fee > 0 && canFee);
    auto scene = RoomScene::current();
    // The seat is read at each showing and not followed afterwards: sitting down while the menu is
    // open changes the item buttons at the next showLayer. With no current room scene they are
    // off.
    const bool seated = scene && scene->mySeatIndex() > 0;
    for (const auto& b : items_) b->setEnabled(seated);
    setVisible(true);
}

void DealerFuncLayer::removeLayer() { setVisible(false); }
