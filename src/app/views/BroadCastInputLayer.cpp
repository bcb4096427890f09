/*
 * Takes a line of text from the player and sends it as a world broadcast. Opening builds the text
 * field by code and places it in the layout's "textarea". Each insertion then passes through
 * reflow, which measures the text with throwaway labels and breaks or trims it to fit the area.
 * Sending hands the text to the command and closes the box; an empty text gives a hint and leaves
 * it open. field_ and bg_ exist only after onOpen, and send and the touch listener rely on them.
 */
#include "app/views/BroadCastInputLayer.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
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
// Shared by the field and the measuring label. Both also name "Arial"; if font or size differed
// between them, reflow would break lines at the wrong width.
constexpr float kFontSize = 24;

engine::Size measured(const std::string& text) {
    engine::Label probe(text, "Arial", kFontSize);
    return probe.getContentSize();
}
// Plain functions, not lambdas with state, because reflow takes its measures as function pointers;
// other measures can be passed without any label.
float widthOf(const std::string& t) { return measured(t).width; }
float heightOf(const std::string& t) { return measured(t).height; }
}  // namespace

BroadCastInputLayer::BroadCastInputLayer(engine::Node* parent, Value params)
    : Wnd(std::string(WND_KEY), WndParams{parent, 60, 1, false, LAYOUT, {}}), params_(std::move(params)) {
    setName("BroadCastInputLayer");
}

std::shared_ptr<BroadCastInputLayer> BroadCastInputLayer::create(engine::Node* parent, Value params) {
    return makeWnd<BroadCastInputLayer>(parent, std::move(params));
}

std::string BroadCastInputLayer::reflow(std::string text, float (*width)(const std::string&),
                                        float (*height)(const std::string&)) {
    // The size check keeps `size() - 2` from wrapping around, as sizes are unsigned.
    if (width(text) > INPUT_W && text.size() > 1) {
        // "abcdef" becomes "abcd" and "ef" on two lines. If the text ends in a three-byte
        // character, the cut would fall inside it, so it backs off and the break goes before the
        // whole character.
        const size_t at = utf8Prefix(text, text.size() - 2).size();
        text.insert(at, "\n");
    }
    // Measured again after the break, since the added line can be what makes the text too tall.
    // One call takes off at most one character.
    if (!text.empty() && height(text) > INPUT_H) text.resize(utf8Prefix(text, text.size() - 1).size());
    return text;
}

void BroadCastInputLayer::onOpen() {
    const auto win = engine::director().getWinSize();
    if (auto root = layout()) root->setContentSize(win);
    addDim(120);
    const float scale = static_cast<float>(val::numOr(params_, "scale", 1));
    bg_ = need<engine::ImageView>("bg");
    // A zero or negative `scale` falls back to 1, so the box cannot vanish or be mirrored.
    bg_->setScale(scale > 0 ? scale : 1);
    bg_->setPosition({static_cast<float>(val::numOr(params_, "x", win.width / 2)),
                      static_cast<float>(val::numOr(params_, "y", win.height / 2))});

    field_ =
        std::make_shared<engine::TextField>(Lang::instance().parse(LangConst::GM_INPUT_DETAIL), "Arial", kFontSize);
    field_->setName("broadcastfield");
    field_->setTextColor({20, 20, 26});
    field_->setPlaceHolderColor({120, 110, 96});
    field_->setMaxLength(MAX_CHAR);
    field_->setContentSize({INPUT_W, INPUT_H});
    field_->setTextHorizontalAlignment(engine::TextHAlign::Left);
    // Set before the listener is added, so the prefix first goes through reflow together with the
    // next insertion.
    field_->setString(val::textOr(params_, "prefix"));
    auto area = need<engine::ImageView>("textarea");
    field_->setPosition({area->getContentSize().width / 2, area->getContentSize().height / 2});
    area->addChild(field_);
    field_->addEventListener([this](engine::TextField* f, engine::TextField::EventType e) {
        // Deletions are not reflowed; line breaks put in earlier stay where they are.
        if (e != engine::TextField::EventType::InsertText) return;
        const std::string next = reflow(f->getString(), widthOf, heightOf);
        if (next != f->getString()) f->setString(next);
    });
    updateTyphonCnt();
    setKeyText("cancelButton", LangConst::GLOBAL_CANCEL);
    setKeyText("inputButton", LangConst::GLOBAL_SEND);
    onClick(need<engine::Button>("cancelButton"), [this] { dispose(); });
    onClick(need<engine::Button>("inputButton"), &BroadCastInputLayer::send);

    // The layer takes every touch; one that begins outside the box closes it.
    setContentSize(win);
    auto outside = engine::TouchListener::create();
    outside->setSwallowTouches(true);
    std::weak_ptr<Node> weak = weak_from_this();
    outside->onBegan = [this, weak](const engine::Touch& t) {
        // The lock keeps the window alive while dispose runs inside its own listener, and the weak
        // capture avoids a cycle between window and listener.
        auto keep = weak.lock();
        if (keep && !bg_->hitTest(t.getLocation())) dispose();
        return true;
    };
    addTouchListener(outside);
    playOpen(*bg_);
}

void BroadCastInputLayer::updateTyphonCnt() {
    // Reads the count at the moment of the call, so this has to be called again after typhonCnt
    // changes.
    need<engine::Text>("typhonCount")
        ->setString(Lang::instance().parse(LangConst::GLOBAL_TYPHON_COUNT) + ": " +
                    std::to_string(GlobalVars::instance().selfInfo->typhonCnt));
}

void BroadCastInputLayer::send() {
    const std::string text = field_->getString();
    if (text.empty()) {
        const std::string hint = Lang::instance().parse(LangConst::DIALOG_HINT_CANT_INPUT_BLANK);
        // The hint goes to the room if one is current, otherwise to the lobby; with neither, no
        // hint is shown.
        if (auto room = RoomScene::current()) room->showRoomTopLabel(hint, 3);
        else if (auto lobby = MainScene::current()) lobby->showDownTip(hint, 3);
        return;
    }
    // The loudspeaker is spent when the server says the broadcast went out.
    MainUICommand::instance().commandBroadcast({{"content", text}});
    // Closes at once, without waiting for the server's answer.
    dispose();
}
