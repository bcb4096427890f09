/*
 * Shows a result message with a face and one or two buttons, and closes on either press. The
 * constructor stores the parameters and callbacks; onOpen() then binds the layout's nodes, places
 * the popup, fills in its labels, wires the buttons and adds the face before the opening plays.
 * The press methods run their callback first and close afterwards.
 */
#include "app/views/SelfRankLayer.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/Animations.h"
#include "app/views/TableDialog.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(SelfRankLayer, [](engine::Node* parent) {
    // A sample with two buttons and a chip above 0, so the catalogue shows both buttons and the
    // cheering face.
    return SelfRankLayer::create(parent, {{"textLabel", "1"}, {"chip", 100}, {"buttonNum", 2}}, nullptr);
});

SelfRankLayer::SelfRankLayer(engine::Node* parent, Value params, std::function<void()> yes, std::function<void()> no)
    : Wnd(std::string(WND_KEY), table_dialog::params(parent, LAYOUT)),
      params_(params.is_object() ? std::move(params) : Value::object()),
      yes_(std::move(yes)),
      no_(std::move(no)) {
    setName("SelfRankLayer");
}

std::shared_ptr<SelfRankLayer> SelfRankLayer::create(engine::Node* parent, Value params,
                                                     std::function<void()> callBack, std::function<void()> noCallBack) {
    // The parent travels through table_dialog::params() in the constructor, so there is no attach
    // step here.
    return makeWnd<SelfRankLayer>(parent, std::move(params), std::move(callBack), std::move(noCallBack));
}

void SelfRankLayer::onOpen() {
    auto bg = need<engine::Widget>("bg");
    text_ = need<engine::Text>("textLabel");
    yesButton_ = need<engine::Button>("yesButton");
    noButton_ = need<engine::Button>("noButton");
    const auto align = val::field(params_, "align");
    engine::Vec2 anchor{0.5f, 0.5f};
    // Used only as an array of exactly two; an element that yields no number counts as 0.5, the
    // centre.
    if (align && align->is_array() && align->size() == 2)
        anchor = {static_cast<float>(val::num((*align)[0]).value_or(0.5)),
                  static_cast<float>(val::num((*align)[1]).value_or(0.5))};
    // Kept optional, so a missing coordinate reaches dimAndPlace() as absent and not as 0.
    auto x = val::num(params_, "x"), y = val::num(params_, "y");
    table_dialog::dimAndPlace(*this, static_cast<float>(val::numOr(params_, "scale", 1)),
                              x ? std::optional<float>(static_cast<float>(*x)) : std::nullopt,
                              y ? std::optional<float>(static_cast<float>(*y)) : std::nullopt, anchor);

    text_->setString(val::textOr(params_, "textLabel"));
    const std::string confirm = Lang::instance().parse(LangConst::GLOBAL_CONFIRM);
    // yesButtonLabel wins, then buttonLabel, then the confirm text. The second button has no such
    // middle step.
    std::string yesLabel = val::textOr(params_, "yesButtonLabel");
    if (yesLabel.empty()) yesLabel = val::textOr(params_, "buttonLabel");
    yesButton_->setTitleText(yesLabel.empty() ? confirm : yesLabel);
    const std::string noLabel = val::textOr(params_, "noButtonLabel");
    noButton_->setTitleText(noLabel.empty() ? confirm : noLabel);
    // A missing buttonNum counts as 1. With the buttons at x 200 and 440, the remaining one moves
    // to 320.
    if (val::intOr(params_, "buttonNum", 1) < 2) {
        // One button: it stands midway between the two places.
        noButton_->setVisible(false);
        noButton_->setEnabled(false);
        const auto a = yesButton_->getPosition(), b = noButton_->getPosition();
        yesButton_->setPosition({(a.x + b.x) / 2, (a.y + b.y) / 2});
    }
    onClick(yesButton_, &SelfRankLayer::pressFirst);
    onClick(noButton_, &SelfRankLayer::pressSecond);

    // The face cheers a prize and keeps still without one.
    ArmatureParams face;
    face.armatureType = ArmatureManager::FACE;
    face.subType = "f1";
    face.id = val::intOr(params_, "chip", 0) > 0 ? "4" : "0";
    face.parent = bg.get();
    const auto size = bg->getContentSize();
    face.x = size.width / 2;
    face.y = size.height - 30;
    face.isLoop = true;
    // The face is optional: without an armature the popup still opens and its buttons work.
    if (auto a = ArmatureManager::instance().createArmature(face)) {
        a->setName("face");
        a->setLocalZOrder(3);
        a->getAnimation()->playWithIndex(0, -1, 1);
    }
    if (auto root = layout()) playOpen(*root);
}

void SelfRankLayer::pressFirst() {
    // The callback or dispose() may release the last other reference, so this one holds the popup
    // until the method returns.
    auto keep = std::static_pointer_cast<SelfRankLayer>(shared_from_this());
    if (yes_) yes_();
    dispose();
}

void SelfRankLayer::pressSecond() {
    auto keep = std::static_pointer_cast<SelfRankLayer>(shared_from_this());
    // Same order as pressFirst(); with no callback given, the press simply closes the popup.
    if (no_) no_();
    dispose();
}
