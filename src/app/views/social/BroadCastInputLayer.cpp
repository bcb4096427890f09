/*
 * Collects the text of a world broadcast in a modal box and hands it to the server command. The
 * real input field is invisible, and a second text, wrapped to the same area, draws what the field
 * holds. The field's listener rolls back an insertion that would overflow the area, then redraws.
 * send() claims the request before the command goes out, and sent() or sendFailed() ends that
 * attempt by closing the box or freeing the button.
 */
#include "app/views/social/BroadCastInputLayer.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/MainUIProxy.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/utils/Utf8.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Touch.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(BroadCastInputLayer, [](engine::Node* parent) { return BroadCastInputLayer::create(parent); });

namespace {
// Shared by the field, the drawn text and the measuring label. If the sizes differed, fits() would
// judge another height than the one on screen.
constexpr float kFontSize = 24;

// The height of the text wrapped in the area's width, as the box draws it.
float wrappedHeight(const std::string& t) {
    // The label is only measured, not added to the scene. With the width fixed and a height of 0
    // it grows downwards, so its content height is that of the wrapped text.
    engine::Label probe(t, "Arial", kFontSize);
    probe.setDimensions(BroadCastInputLayer::INPUT_W, 0);
    return probe.getContentSize().height;
}
}  // namespace

// Routes a lost broadcast request to the open box. Without it the button that send() disabled
// would stay disabled after a loss.
REQUEST_LOST(BroadCastInputLayer, BroadCastInputLayer::WND_KEY.data(), URLConst::API_METHOD_ITEM_BROADCAST,
             [](BroadCastInputLayer& w) { w.sendFailed(); });

BroadCastInputLayer::BroadCastInputLayer(engine::Node* parent, Value params)
    : Wnd(std::string(WND_KEY), WndParams{parent, 60, 1, false, LAYOUT, {}}), params_(std::move(params)) {
    setName("BroadCastInputLayer");
}

std::shared_ptr<BroadCastInputLayer> BroadCastInputLayer::create(engine::Node* parent, Value params) {
    return makeWnd<BroadCastInputLayer>(parent, std::move(params));
}

// Empty text passes without being measured. The limit itself still fits: a height of 118 is
// accepted, 118.5 is not.
bool BroadCastInputLayer::fits(const std::string& text, float (*height)(const std::string&)) {
    return text.empty() || height(text) <= INPUT_H;
}

// An empty string is blank too, since the search finds no character at all. " \n" is blank, " a"
// is not.
bool BroadCastInputLayer::blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

void BroadCastInputLayer::onOpen() {
    const auto win = engine::director().getWinSize();
    if (auto root = layout()) root->setContentSize(win);
    addDim(120);
    const float scale = static_cast<float>(val::numOr(params_, "scale", 1));
    bg_ = need<engine::ImageView>("bg");
    // A scale of zero or below would hide or mirror the box, so it falls back to 1, as a missing
    // one does.
    bg_->setScale(scale > 0 ? scale : 1);
    // Each coordinate has its own default: with only x = 300 given in a window 640 high, the box
    // stands at (300, 320).
    bg_->setPosition({static_cast<float>(val::numOr(params_, "x", win.width / 2)),
                      static_cast<float>(val::numOr(params_, "y", win.height / 2))});

    field_ =
        std::make_shared<engine::TextField>(Lang::instance().parse(LangConst::GM_INPUT_DETAIL), "Arial", kFontSize);
    field_->setName("broadcastfield");
    field_->setTextColor({20, 20, 26});
    field_->setPlaceHolderColor({120, 110, 96});
    // A second limit beside the height check in the listener: short lines can fill the area well
    // before this length is reached.
    field_->setMaxLength(MAX_CHAR);
    field_->setContentSize({INPUT_W, INPUT_H});
    field_->setTextHorizontalAlignment(engine::TextHAlign::Left);
    field_->setString(val::textOr(params_, "prefix"));
    auto area = need<engine::ImageView>("textarea");
    field_->setPosition({area->getContentSize().width / 2, area->getContentSize().height / 2});
    // The field takes the keys and the taps; the text below draws what it holds.
    field_->setOpacity(0);
    area->addChild(field_, 2);
    shown_ = std::make_shared<engine::Text>("", "Arial", kFontSize);
    shown_->setName("broadcasttext");
    shown_->setTextAreaSize({INPUT_W, INPUT_H});
    shown_->setTextHorizontalAlignment(engine::TextHAlign::Left);
    shown_->setTextVerticalAlignment(engine::TextVAlign::Top);
    shown_->setAnchorPoint({0.5f, 0.5f});
    shown_->setPosition(field_->getPosition());
    area->addChild(shown_, 1);
    // The first rollback point is the prefix: opened with "@Budi: ", a refused first insertion
    // brings back "@Budi: ".
    taken_ = field_->getString();
    showTyped();
    field_->addEventListener([this](engine::TextField* f, engine::TextField::EventType e) {
        // The rollback has to come before taken_ is updated, or the overflowing text would become
        // the new rollback point. A deletion is not measured, only recorded and redrawn.
        if (e == engine::TextField::EventType::InsertText && !fits(f->getString(), wrappedHeight)) f->setString(taken_);
        if (e == engine::TextField::EventType::InsertText || e == engine::TextField::EventType::DeleteBackward) {
            taken_ = f->getString();
            showTyped();
        }
    });
    updateTyphonCnt();
    setKeyText("cancelButton", LangConst::GLOBAL_CANCEL);
    setKeyText("inputButton", LangConst::GLOBAL_SEND);
    onClick(need<engine::Button>("cancelButton"), [this] { dispose(); });
    send_ = need<engine::Button>("inputButton");
    onClick(send_, &BroadCastInputLayer::send);

    // The layer takes every touch; one that begins outside the box closes it.
    setContentSize(win);
    auto outside = engine::TouchListener::create();
    outside->setSwallowTouches(true);
    std::weak_ptr<Node> weak = weak_from_this();
    // The lock keeps the box alive while dispose() runs, and bg_ is not touched once the box is
    // gone. Returning true claims the touch even when it closes the box, so with swallowing on it
    // does not reach what lies beneath.
    outside->onBegan = [this, weak](const engine::Touch& t) {
        auto keep = weak.lock();
        if (keep && !bg_->hitTest(t.getLocation())) dispose();
        return true;
    };
    addTouchListener(outside);
    playOpen(*bg_);
}

// Reads the count afresh at each call, so it has to be called again after the count changes. Needs
// selfInfo to be set.
void BroadCastInputLayer::updateTyphonCnt() {
    need<engine::Text>("typhonCount")
        ->setString(Lang::instance().parse(LangConst::GLOBAL_TYPHON_COUNT) + ": " +
                    std::to_string(GlobalVars::instance().selfInfo->typhonCnt));
}

// The field is transparent, so its placeholder has to be drawn here as well, in the colours given
// to the field in onOpen().
void BroadCastInputLayer::showTyped() {
    const bool empty = field_->getString().empty();
    shown_->setString(empty ? field_->getPlaceHolder() : field_->getString());
    shown_->setTextColor(empty ? engine::Color3B{120, 110, 96} : engine::Color3B{20, 20, 26});
}

void BroadCastInputLayer::send() {
    const std::string text = field_->getString();
    // Spaces and line breaks alone would spend a loudspeaker on a banner never shown.
    if (blank(text)) {
        const std::string hint = Lang::instance().parse(LangConst::DIALOG_HINT_CANT_INPUT_BLANK);
        // The hint goes to the room if one is open, else to the lobby; with neither, the send is
        // dropped without a message. The box stays open in each case.
        if (auto room = RoomScene::current()) room->showRoomTopLabel(hint, 3);
        else if (auto lobby = MainScene::current()) lobby->showDownTip(hint, 3);
        return;
    }
    // The loudspeaker is spent when the server says the broadcast went out.
    if (!beginRequest(URLConst::API_METHOD_ITEM_BROADCAST)) return;
    // Disabled only after the request was claimed, so a refused claim leaves the button as it was.
    // The text goes out as typed, with outer spaces kept.
    send_->setEnabled(false);
    MainUICommand::instance().commandBroadcast({{"content", text}});
}

void BroadCastInputLayer::sent() { dispose(); }

void BroadCastInputLayer::sendFailed() {
    send_->setEnabled(true);
    showTopTip(Lang::instance().parse(LangConst::GLOBAL_BROADCAST_FAILED));
}
