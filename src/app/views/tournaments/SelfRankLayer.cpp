/*
 * Shows a result message with an animated face and one or two buttons, all driven by a loosely
 * typed parameter object. The constructor makes sure that params_ is an object, and onOpen reads
 * placement, text, prize and labels from it with a default for what is missing. The presses read
 * buttonNum again from the same object, so the layout and the handlers agree on how many buttons
 * count. Either accepted press runs its callback first and then closes the popup.
 */
#include "app/views/tournaments/SelfRankLayer.h"

#include <optional>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/Animations.h"
#include "app/views/tournaments/TableDialog.h"
#include "engine/core/Label.h"
#include "engine/ui/Animation.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(SelfRankLayer, [](engine::Node* parent) {
    return SelfRankLayer::create(parent, {{"textLabel", "1"}, {"chip", 100}, {"buttonNum", 2}});
});

namespace {
constexpr const char* FONT = "Tahoma";
const engine::Size kMessageBox{420, 120};

// The table's emote faces are drawn small; the popup shows them larger.
constexpr float kFaceScale = 2;
constexpr float kFaceGap = 30;

// The face's drawn height: its body bone's picture, at the armature's scale.
float faceHeight(const engine::Armature& face) {
    // Stands in when the face has no body bone, the bone has no picture, or the picture has no
    // height. At a scale of 2 it yields a height of 96.
    float h = 48;
    if (const engine::Node* body = face.getBone("body"); body && !body->getChildren().empty())
        if (const float drawn = body->getChildren().front()->getContentSize().height; drawn > 0) h = drawn;
    return h * face.getScaleY();
}

// An absent key and a value that is not a number both give nullopt, so the caller can tell a
// missing coordinate from a coordinate of 0.
std::optional<float> number(const Value& v, const char* key) {
    if (auto n = val::num(v.value(key, Value()))) return static_cast<float>(*n);
    return std::nullopt;
}
}  // namespace

// Anything but an object is replaced by an empty one, so the later lookups by key fall back to
// their defaults.
SelfRankLayer::SelfRankLayer(engine::Node* parent, Value params, std::function<void()> callBack,
                             std::function<void()> noCallBack)
    : Wnd(std::string(WND_KEY), table_dialog::params(parent, LAYOUT)),
      params_(params.is_object() ? std::move(params) : Value::object()),
      yes_(std::move(callBack)),
      no_(std::move(noCallBack)) {
    setName("SelfRankLayer");
}

std::shared_ptr<SelfRankLayer> SelfRankLayer::create(engine::Node* parent, Value params, std::function<void()> callBack,
                                                     std::function<void()> noCallBack) {
    // Without a parent the popup is not shown at all.
    if (!parent) return nullptr;
    return makeWnd<SelfRankLayer>(parent, std::move(params), std::move(callBack), std::move(noCallBack));
}

int64_t SelfRankLayer::chip() const {
    if (auto n = val::num(params_.value("chip", Value()))) return static_cast<int64_t>(*n);
    return 0;
}

void SelfRankLayer::onOpen() {
    auto root = layout();
    const float scale = number(params_, "scale").value_or(1);
    engine::Vec2 align{0.5f, 0.5f};
    // Only an array of exactly two entries replaces the centre. An entry that is not a number
    // counts as 0.5, so ["a", 1] becomes 0.5 and 1.
    if (const Value* a = val::field(params_, "align"); a && a->is_array() && a->size() == 2)
        align = {static_cast<float>(val::num((*a)[0]).value_or(0.5)),
                 static_cast<float>(val::num((*a)[1]).value_or(0.5))};
    table_dialog::dimAndPlace(*this, scale, number(params_, "x"), number(params_, "y"), align);

    auto bg = need<engine::ImageView>("bg");
    const engine::Size bs = bg->getContentSize();
    auto message = std::make_shared<engine::Label>(val::textOr(params_, "textLabel"), FONT, 24);
    message->setName("textLabel");
    message->setDimensions(kMessageBox.width, kMessageBox.height);
    message->setHorizontalAlignment(engine::TextHAlign::Center);
    message->setVerticalAlignment(engine::TextVAlign::Center);
    message->setPosition({bs.width / 2, bs.height / 2});
    bg->addChild(message, 2);

    faceId_ = chip() > 0 ? "4" : "0";
    ArmatureParams face;
    face.armatureType = ArmatureManager::FACE;
    face.subType = "f1";
    face.id = faceId_;
    face.parent = bg.get();
    face.x = bs.width / 2;
    // A provisional height: the armature's size is known only once it exists, and the position is
    // corrected below. In a panel 300 high, a face 96 high ends with its centre at 300 - 30 - 48 =
    // 222.
    face.y = bs.height - kFaceGap;
    face.scaleX = face.scaleY = kFaceScale;
    face.isLoop = true;
    if (auto a = ArmatureManager::instance().createArmature(face)) {
        a->setName("face");
        // The armature turns about its centre: its top edge, not its centre,
        // keeps the gap below the panel's edge.
        a->setPositionY(bs.height - kFaceGap - faceHeight(*a) / 2);
        a->getAnimation()->playWithIndex(0, -1, 1);
    }

    yesButton_ = need<engine::Button>("yesButton");
    noButton_ = need<engine::Button>("noButton");
    auto& lang = Lang::instance();
    const std::string confirm = lang.parse(LangConst::GLOBAL_CONFIRM);
    // The first button takes yesButtonLabel, then buttonLabel, then the confirm text; the second
    // has no middle step. An empty label counts as missing.
    std::string yesLabel = val::textOr(params_, "yesButtonLabel");
    if (yesLabel.empty()) yesLabel = val::textOr(params_, "buttonLabel");
    std::string noLabel = val::textOr(params_, "noButtonLabel");
    yesButton_->setTitleText(yesLabel.empty() ? confirm : yesLabel);
    noButton_->setTitleText(noLabel.empty() ? confirm : noLabel);
    for (auto& b : {yesButton_, noButton_}) {
        b->setTitleFontName(FONT);
        b->setTitleFontSize(20);
    }
    if (val::intOr(params_, "buttonNum", 1) < 2) {
        noButton_->setVisible(false);
        noButton_->setEnabled(false);
        // The single button moves midway between the two layout positions: 100 and 300 give 200.
        // The hidden button must therefore still stand at its place when this runs.
        yesButton_->setPositionX((yesButton_->getPositionX() + noButton_->getPositionX()) / 2);
    }
    onClick(yesButton_, &SelfRankLayer::pressFirst);
    onClick(noButton_, &SelfRankLayer::pressSecond);
    playOpen(*root);
}

void SelfRankLayer::pressFirst() {
    // The callback may drop the last other reference to the popup; this one keeps it alive for the
    // dispose that follows.
    auto keep = shared_from_this();
    if (yes_) yes_();
    dispose();
}

void SelfRankLayer::pressSecond() {
    // The method is public, so hiding the button is not enough: with fewer than two buttons a
    // direct call neither runs the callback nor closes the popup.
    if (val::intOr(params_, "buttonNum", 1) < 2) return;
    auto keep = shared_from_this();
    if (no_) no_();
    dispose();
}
