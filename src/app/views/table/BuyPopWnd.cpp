#include "app/views/table/BuyPopWnd.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/table/ServiceArt.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {
constexpr float kW = 640, kH = 380;

std::shared_ptr<Label> label(Node& parent, const std::string& name, const std::string& text, float size, Vec2 at,
                             Vec2 anchor = {0.5f, 0.5f}) {
    auto l = std::make_shared<Label>(text, "Arial", size);
    l->setName(name);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    parent.addChild(l, 2);
    return l;
}

ButtonPtr button(Node& parent, const std::string& name, const std::string& img, const std::string& down,
                 const std::string& title, Vec2 at, Size size) {
    return service_art::button(parent, name, img, down, title, at, size, 1.05f);
}

std::string money(int64_t v) { return "$" + StringTools::partNum(v); }

// The dimming layer of the table's dialogs and the panel in its middle.
NodePtr dialogRoot(Node& wnd, float scale, Vec2 at, Vec2 align, Size size) {
    auto dim = std::make_shared<LayerColor>(Color4B{0, 0, 0, 64});
    dim->setContentSize(director().getWinSize());
    wnd.addChild(dim, 0);
    auto panel = std::make_shared<Sprite>("images/common/alert_panel.png");
    panel->setName("bg");
    panel->setCapInsets(24, 24, 24, 24);
    panel->setScale9Enabled(true);
    panel->setContentSize(size);
    panel->setAnchorPoint(align);
    panel->setPosition(at);
    panel->setScale(scale);
    wnd.addChild(panel, 1);
    return panel;
}
}  // namespace

int64_t BuyLadder::step(int64_t minBuy, int64_t maxBuy, double s) {
    if (!(s >= 0)) s = 0;  // NaN too
    s = std::min(s, 100.0);
    if (minBuy <= 0) return std::max<int64_t>(maxBuy, 0);
    if (maxBuy <= minBuy) return minBuy;
    double u;
    if (maxBuy == 20 * minBuy) {
        u = (std::floor(19 * s / 100) + 1) * static_cast<double>(minBuy);
    } else if (maxBuy == 4 * minBuy) {
        u = (std::floor(3 * s / 100) + 1) * static_cast<double>(minBuy);
    } else {
        u = (std::ceil(6 * s / 100) / 4 + 1) * static_cast<double>(minBuy);
    }
    // The 2.5-times row can pass a narrow room's maximum.
    return std::min(static_cast<int64_t>(u), maxBuy);
}

int64_t BuyLadder::amount(int64_t minBuy, int64_t maxBuy, int64_t ownChips, double s) {
    return std::min(step(minBuy, maxBuy, s), std::max<int64_t>(ownChips, 0));
}

double BuyLadder::linear(int64_t minBuy, int64_t maxBuy, int64_t amount) {
    if (maxBuy <= minBuy) return 0;
    const double v = 100.0 * static_cast<double>(std::max<int64_t>(amount - minBuy, 0)) /
                     static_cast<double>(maxBuy - minBuy);
    return std::min(v, 100.0);
}

double BuyLadder::startSlider(int64_t minBuy, int64_t maxBuy, int64_t ownChips) {
    if (minBuy == maxBuy) return 49;
    const int64_t start = std::min(maxBuy / 2, ownChips);
    return std::min(linear(minBuy, maxBuy, start) + 1, 100.0);
}

BuyPopWnd::BuyPopWnd(BuyPopParams p) : Wnd(KEY, [&] {
      WndParams w;
      w.parent = p.parent;
      w.zOrder = 100;
      w.modal = true;
      return w;
  }()), p_(std::move(p)) {}

float BuyPopWnd::sliderValue() const { return slider_ ? slider_->getPercent() : 0; }

void BuyPopWnd::setSliderValue(float s) {
    if (slider_) slider_->setPercent(s);
}

void BuyPopWnd::onOpen() {
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    const int64_t own = GlobalVars::instance().selfInfo->money;
    root_ = dialogRoot(*this, 1, {p_.x ? p_.x : screen::centreX(), p_.y ? p_.y : screen::centreY()}, p_.align,
                       {kW, kH});
    Node& r = *root_;
    auto& lang = Lang::instance();
    label(r, "title", lang.parse(LangConst::ROOM_BUYIN), 28, {kW / 2, kH - 36})->setColor({243, 216, 138});
    label(r, "storageLabel", "Chip Anda " + money(own), 22, {kW / 2, kH - 80});
    label(r, "minBuy", money(room.minBuy), 20, {60, 170}, {0, 0.5f});
    label(r, "maxBuy", money(room.maxBuy), 20, {kW - 60, 170}, {1, 0.5f});
    buyLabel_ = label(r, "buyMoney", money(0), 26, {kW / 2, kH - 124});
    buyLabel_->setColor({255, 224, 138});

    auto arrow = std::make_shared<Sprite>("room/buypopwnd/arrow.png");
    arrow->setName("arrow");
    arrow->setPosition(65, 238);
    r.addChild(arrow, 3);
    arrow_ = arrow;

    slider_ = std::make_shared<Slider>();
    slider_->setName("slider");
    slider_->loadBarTexture("room/sliderbar/slider_track.png");
    slider_->loadProgressBarTexture("room/sliderbar/slider_bar.png");
    slider_->loadSlidBallTextures("room/sliderbar/slider_bar_button.png");
    slider_->setContentSize({528, 24});
    slider_->setAnchorPoint({0, 0.5f});
    slider_->setPosition(65, 206);
    r.addChild(slider_, 2);

    std::weak_ptr<Node> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<BuyPopWnd>(weak.lock()); };
    slider_->addEventListener([self](Slider*, Slider::EventType t) {
        if (t != Slider::EventType::PercentChanged) return;
        if (auto w = self()) w->updateMoneyLabel();
    });

    auto minB = button(r, "minimumButton", "images/common/pop_btn.png", "", "MIN", {60, 130}, {84, 30});
    auto maxB = button(r, "maximumButton", "images/common/pop_btn.png", "", "MAX", {kW - 60, 130}, {84, 30});
    minB->addClickEventListener([self](Widget*) {
        if (auto w = self()) w->setSliderValue(0);
    });
    maxB->addClickEventListener([self](Widget*) {
        if (auto w = self()) w->setSliderValue(100);
    });

    autoBox_ = std::make_shared<CheckBox>("room/buypopwnd/checkbox.png", "room/buypopwnd/checkbox_on.png");
    autoBox_->setName("autoBuyCheckBox");
    autoBox_->setContentSize({32, 32});
    autoBox_->setAnchorPoint({0.5f, 0.5f});
    autoBox_->setPosition(150, 130);
    autoBox_->setSelected(true);
    r.addChild(autoBox_, 2);
    label(*autoBox_, "autoBuyLabel", lang.parse(LangConst::ROOM_NORMAL_AUTO_BUY), 18, {44, 16}, {0, 0.5f});

    auto yes = button(r, "yesButton", "images/common/btn_green.png", "images/common/btn_green_down.png",
                      lang.parse(LangConst::ROOM_BUYIN), {kW / 2, 52}, {220, 60});
    yes->addClickEventListener([self](Widget*) {
        if (auto w = self()) w->confirm();
    });
    auto close = button(r, "closeButton", "images/common/btn_close.png", "", "", {kW - 18, kH - 18}, {48, 48});
    close->addClickEventListener([self](Widget*) {
        if (auto w = self()) w->dispose();
    });

    // Start amount and slider place.
    if (room.minBuy == room.maxBuy) buyMoney_ = room.maxBuy;
    slider_->setPercent(static_cast<float>(BuyLadder::startSlider(room.minBuy, room.maxBuy, own)));
    updateMoneyLabel();

    if (buyMoney_ < room.minBuy) {
        recharge_ = true;
        slider_->setEnabled(false);
        minB->setEnabled(false);
        maxB->setEnabled(false);
        autoBox_->setVisible(false);
        yes->setTitleText(lang.parse(LangConst::GLOBAL_RECHARGE_RIGHT_NOW));
        auto hint = label(r, "needChipLabel",
                          lang.parse(LangConst::ROOM_NEED_SOME_CHIP, {StringTools::partNum(room.minBuy - buyMoney_)}),
                          18, {kW / 2, 98});
        hint->setColor({255, 214, 90});
    }
    playOpen(r);
}

void BuyPopWnd::updateMoneyLabel() {
    if (!slider_) return;
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    const int64_t own = std::max<int64_t>(GlobalVars::instance().selfInfo->money, 0);
    int64_t u = BuyLadder::step(room.minBuy, room.maxBuy, slider_->getPercent());
    if (u > own) {
        u = own;
        // Put the thumb where the own chips lie; the inner run settles on a step,
        // this one on the chips.
        if (room.minBuy < room.maxBuy && !inUpdate_) {
            inUpdate_ = true;
            slider_->setPercent(static_cast<float>(BuyLadder::linear(room.minBuy, room.maxBuy, own)));
            inUpdate_ = false;
        }
    }
    buyMoney_ = u;
    if (buyLabel_) buyLabel_->setString(money(u));
    if (arrow_) arrow_->setPositionX(65 + 5.28f * slider_->getPercent());
}

void BuyPopWnd::confirm() {
    auto keep = shared_from_this();
    const RoomInfo& room = RoomInfoModel::instance().roomInfo;
    if (buyMoney_ >= room.minBuy && buyMoney_ > 0) {
        BuyPopParams::Result res{buyMoney_, autoBox_ && autoBox_->isSelected()};
        if (p_.callBack) p_.callBack(res);
    } else {
        PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase());
    }
    dispose();
}

StandUpWnd::StandUpWnd(StandUpParams p) : Wnd(KEY, [] {
      WndParams w;
      w.modal = true;
      return w;
  }()), p_(std::move(p)) {}

void StandUpWnd::onOpen() {
    auto& lang = Lang::instance();
    text_ = p_.textLabel.empty() ? lang.parse(LangConst::ROOM_HAVE_A_REST) + "?" : p_.textLabel;
    auto root = dialogRoot(*this, p_.scale, {p_.x ? p_.x : screen::centreX(), p_.y ? p_.y : screen::centreY()},
                           p_.align, {520, 300});
    Node& r = *root;
    auto t = label(r, "textLabel", text_, 23, {260, 176});
    t->setDimensions(300, 120);
    t->setHorizontalAlignment(TextHAlign::Center);
    t->setVerticalAlignment(TextVAlign::Center);
    std::weak_ptr<Node> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<StandUpWnd>(weak.lock()); };
    auto no = button(r, "noButton", "images/common/btn_blue.png", "images/common/btn_blue_down.png",
                     p_.noLabel.empty() ? lang.parse(LangConst::GLOBAL_CANCEL) : p_.noLabel, {140, 56}, {180, 60});
    auto yes = button(r, "yesButton", "images/common/btn_green.png", "images/common/btn_green_down.png",
                      p_.yesLabel.empty() ? lang.parse(LangConst::ROOM_STAND_UP) : p_.yesLabel, {380, 56},
                      {180, 60});
    auto close = button(r, "closeButton", "images/common/btn_close.png", "", "", {502, 282}, {48, 48});
    yes->addClickEventListener([self](Widget*) {
        auto w = self();
        if (!w) return;
        auto cb = w->p_.callBack;
        if (cb) cb();
        w->close();
    });
    no->addClickEventListener([self](Widget*) {
        if (auto w = self()) w->close();
    });
    close->addClickEventListener([self](Widget*) {
        if (auto w = self()) w->close();
    });
    playOpen(r);
}

void StandUpWnd::close() { dispose(); }
