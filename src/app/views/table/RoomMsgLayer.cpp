/*
 * Shows the latest chat line on a small bar and runs the modal window where the player types,
 * picks a phrase or presses an emote. Typed text goes through sendMsg and chatText, phrases go
 * through sendQuickMsg, and both reach RoomCommand in sendMsgCommand; emotes go from pressFace
 * straight to RoomCommand. Log lines enter through appendFormateMsg, which parks them in early_
 * until build has made log_ and replays them. The methods that switch pages and areas use nodes
 * made by build, so it must have run first; logging, closing and sending also work before it.
 */
#include "app/views/table/RoomMsgLayer.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/RoomCommand.h"
#include "app/const/FaceConst.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/RoomScene.h"
#include "app/utils/StringTools.h"
#include "app/views/table/ServiceArt.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"

using namespace engine;
namespace art = service_art;

namespace {
std::string tr(std::string_view k) { return Lang::instance().parse(k); }

// Without a current room scene the notice is dropped.
void showTop(const std::string& text) {
    if (auto s = RoomScene::current()) s->showRoomTopLabel(text);
}

bool ringTable() { return RoomInfoModel::instance().roomInfo.subType == RoomConst::GameRoomSubType; }

// The length of a well-formed UTF-8 sequence starting with `lead`, 0 for a byte that cannot start one.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; likewise,
    // leads above 0xF4 would lie beyond the last Unicode code point.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}
}  // namespace

// --- Chat bar

RoomMsgLayer::RoomMsgLayer(std::function<void()> showPanel) : showPanel_(std::move(showPanel)) {
    setName("RoomMsgLayer");
    setContentSize({BAR_W + 64, BAR_H + 16});
    auto face = art::icon(*this, "faceButton", "room/RoomMsgPanel/face_btn.png", "", {28, 30}, {52, 52});
    face->addClickEventListener([this](Widget*) {
        if (showPanel_) showPanel_();
    });
    auto bg = std::make_shared<ImageView>(art::INPUT);
    bg->setName("inputBg");
    bg->setScale9Enabled(true);
    bg->setCapInsets(14, 14, 14, 14);
    bg->setContentSize({BAR_W, BAR_H});
    bg->setAnchorPoint({0, 0});
    bg->setPosition({60, 8});
    bg->setTouchEnabled(true);
    bg->setSwallowTouches(false);
    // The panel opens as soon as the finger goes down on the bar, while the face button waits for
    // a full click.
    bg->addTouchEventListener([this](Widget*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::Began && showPanel_) showPanel_();
    });
    addChild(bg, 1);
    // The stencil is 8 units narrower than the bar and starts at 4, so scrolling text is cut off 4
    // units inside each end.
    auto stencil = std::make_shared<LayerColor>(Color4B{255, 255, 255, 255}, BAR_W - 8, BAR_H);
    stencil->setPosition({4, 0});
    auto clip = std::make_shared<ClippingNode>(stencil);
    clip->setName("msgClip");
    bg->addChild(clip);
    label_ = std::make_shared<Label>("", "Tahoma", 24);
    label_->setName("msgLabel");
    label_->setAnchorPoint({0, 0.5f});
    label_->setPosition({8, BAR_H / 2});
    clip->addChild(label_);
}

void RoomMsgLayer::removeMsg() {
    // The running scroll must stop before the position is reset, or it would go on moving the
    // label and start another pass.
    label_->stopAllActions();
    label_->setPosition({8, BAR_H / 2});
    label_->setString("");
}

// Length is counted in bytes, so text in multi-byte characters starts to scroll sooner. 16 bytes
// stay still; 20 bytes scroll, with 20 * 0.25 = 5 seconds a pass.
void RoomMsgLayer::showMsg(const std::string& text) {
    removeMsg();
    label_->setString(text);
    if (text.size() > STILL_BYTES) scrollOnce(SECONDS_PER_BYTE * static_cast<double>(text.size()));
}

// One pass to the left by the label's width; then back to the start and again.
void RoomMsgLayer::scrollOnce(double seconds) {
    float w = label_->getContentSize().width;
    // Each pass ends by starting the next, so the scroll has no end of its own; stopAllActions in
    // removeMsg breaks the chain.
    label_->runAction(sequence({easeOut(moveBy(seconds, {-w, 0})), callFunc([this, seconds] {
                                    label_->setPosition({8, BAR_H / 2});
                                    scrollOnce(seconds);
                                })}));
}

// --- Chat panel

WND_CATALOGUE(RoomMsgPanel, [](Node* parent) {
    auto w = makeWnd<RoomMsgPanel>(RoomMsgPanelParams{.parent = parent});
    w->show();
    return w;
});

// The window settings are read from p, not p_, because the base class is constructed before the
// member p_ exists.
RoomMsgPanel::RoomMsgPanel(RoomMsgPanelParams p)
    : Wnd(KEY,
          [&p] {
              WndParams w;
              w.parent = p.parent;
              w.modal = true;
              return w;
          }()),
      p_(p) {
    setName("RoomMsgPanel");
}

std::string RoomMsgPanel::chatText(std::string_view typed) {
    std::string clean;
    for (size_t i = 0; i < typed.size();) {
        size_t n = sequenceLength(static_cast<unsigned char>(typed[i]));
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it.
        bool ok = n > 0 && i + n <= typed.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(typed[i + k]) & 0xC0) == 0x80;
        if (!ok) {
            // Only one byte is skipped, so a good character after a stray lead survives: E2 41
            // loses E2 and keeps the "A".
            ++i;
            continue;
        }
        clean.append(typed.substr(i, n));
        i += n;
    }
    const char* ws = " \t\r\n\f\v";
    size_t a = clean.find_first_not_of(ws);
    // Text of nothing but white space becomes empty, which sendMsg passes on as a blank message.
    if (a == std::string::npos) return {};
    size_t b = clean.find_last_not_of(ws);
    return clean.substr(a, b - a + 1);
}

void RoomMsgPanel::onOpen() {
    // The first lines say what they say at entry, whenever the log is built.
    appendFormateMsg(tr(LangConst::DIALOG_MAIN_HINT));
    appendFormateMsg(Lang::instance().parse(LangConst::DIALOG_WELCOME, {GlobalVars::instance().selfInfo->playerName}));
}

// A panel opened shown is built by its first frame.
void RoomMsgPanel::visit(Renderer& r, const Affine& parentWorld, uint8_t parentOpacity) {
    if (isVisible()) build();
    Wnd::visit(r, parentWorld, parentOpacity);
}

void RoomMsgPanel::build() {
    // show, onShown and each visible frame call this, so root_ serves as the mark that the content
    // already exists.
    if (root_) return;
    auto win = director().getWinSize();
    // An x of 0 stands for the middle of the window; y is used as given.
    root_ = art::windowRoot(*this, kDimAlpha, "panel", {W, H}, p_.align, {p_.x ? p_.x : win.width / 2, p_.y}, p_.scale);
    Node& r = *root_;
    art::frame(r, "bg", art::PANEL, {W, H}, {W / 2, H / 2});
    onClick(art::icon(r, "closeButton", art::CLOSE, "", {W - 26, H - 26}, {48, 48}), &RoomMsgPanel::closePanel);

    // Quick phrases.
    auto qr = qrPanel_ = std::make_shared<Node>();
    qr->setName("qrPanel");
    qr->setVisible(false);
    r.addChild(qr, 2);
    for (int i = 0; i < QUICK_PHRASES; ++i) {
        // Places beyond the end of the phrase list get an empty title, and sendQuickMsg ignores a
        // press on them.
        std::string phrase = i < static_cast<int>(RoomConst::DIALOG_BOX_OPT.size()) ? RoomConst::DIALOG_BOX_OPT[i] : "";
        // Two columns, filled row by row: i = 5 falls in the right column at x 665, third row, y =
        // 300 - 46 * 2 = 208.
        float x = i % 2 == 0 ? 235 : 665, y = 300 - 46.0f * static_cast<float>(i / 2);
        auto b = art::button(*qr, "qr_" + std::to_string(i + 1), art::BLUE, art::BLUE_DOWN, "", {x, y}, {420, 40});
        b->setTitleText(phrase);
        b->setTitleFontSize(20);
        onClick(b, [this, phrase] { sendQuickMsg(phrase); });
    }

    // Emotes: three pages behind three tabs.
    auto faces = facePanel_ = std::make_shared<Node>();
    faces->setName("facePanel");
    r.addChild(faces, 2);
    const auto& room = RoomInfoModel::instance().roomInfo;
    std::string chips = StringTools::partNum(room.smallBlindBet) + " " + tr(LangConst::GLOBAL_CHIP) + " 1x";
    // The hints are matched to FACE_SETS by index, so both must keep the same order.
    const std::string hints[] = {chips + ", " + tr(LangConst::FACE_NORMAL_FACE), tr(LangConst::FACE_VIP_FACE),
                                 ringTable() ? chips : tr(LangConst::DIALOG_CANT_USE_FACE_IN_TOURNAMENT)};
    for (int i = 0; i < 3; ++i) {
        std::string set(FaceConst::FACE_SETS[i].type);
        auto box = art::tab(*faces, "checkBox_" + set, std::to_string(i + 1), {100 + 150.0f * i, 300}, {140, 44});
        box->setSelected(i == 0);
        box->addEventListener([this, i](CheckBox*, CheckBox::EventType) { selectPage(i); });
        faceTabs_[static_cast<size_t>(i)] = box;
        auto page = facePages_[static_cast<size_t>(i)] = std::make_shared<Node>();
        page->setName(set + "Panel");
        page->setContentSize({LOG_W, 190});
        page->setPosition({20, 84});
        page->setVisible(i == 0);
        faces->addChild(page);
        initFace(set, *page);
        art::text(*page, "hint", hints[i], 14, {LOG_W, 4}, {1, 0})->setColor(art::MUTED);
    }

    // The log, newest line on top.
    log_ = std::make_shared<ListView>();
    log_->setName("chatPanel");
    log_->setContentSize({LOG_W, 160});
    log_->setPosition({20, 334});
    onClick(log_, &RoomMsgPanel::closePanel);
    r.addChild(log_, 2);
    // log_ exists by now, so the replayed lines go into the list. They run oldest first and each
    // is put on top, which leaves the newest uppermost.
    std::deque<std::string> early;
    early.swap(early_);
    for (const auto& line : early) appendFormateMsg(line);

    onClick(art::icon(r, "faceButton", "room/RoomMsgPanel/face_btn.png", "", {54, 44}, {56, 56}),
            &RoomMsgPanel::showFaces);
    onClick(art::icon(r, "chatButton", "room/RoomMsgPanel/chat_btn.png", "", {120, 44}, {56, 56}),
            &RoomMsgPanel::showPhrases);
    auto white = art::frame(r, "whiteBg", art::INPUT, {540, 50}, {430, 44}, 2);
    input_ = std::make_shared<TextField>(std::string(50, ' '), "Tahoma", 24);
    input_->setName("input");
    input_->setMaxLength(INPUT_CHARS);
    input_->setContentSize({520, 40});
    input_->setAnchorPoint({0, 0.5f});
    input_->setPosition({10, 25});
    white->addChild(input_);
    onClick(art::button(r, "sendButton", art::GREEN, art::GREEN_DOWN, tr(LangConst::GLOBAL_SEND), {800, 44}, {160, 56}),
            &RoomMsgPanel::sendMsg);
}

// Fills one emote page. A set the player may not use is still drawn, but its buttons are disabled;
// FACE_TYPE_2 also needs a ring table.
void RoomMsgPanel::initFace(std::string_view set, Node& page) {
    const bool usable =
        GlobalVars::instance().selfInfo->canUseFace(set) && (set != FaceConst::FACE_TYPE_2 || ringTable());
    const int n = FaceConst::FaceTypeLength(set);
    for (int k = 0; k < n; ++k) {
        // Ten faces to a row: k = 13 is column 3 of the second row, x = 40 + 84 * 3 = 292 and y =
        // 150 - 84 = 66.
        float x = 40 + 84.0f * static_cast<float>(k % 10), y = 150 - 84.0f * static_cast<float>(k / 10);
        // Each place shows the face it plays.
        const std::string place = std::string(set) + "_" + std::to_string(k);
        auto b = art::icon(page, "button_" + place, "room/RoomMsgPanel/face_" + place + ".png", "", {x, y}, {72, 72});
        // The place number sits in the corner, clear of the face.
        auto n = art::text(*b, "number", std::to_string(k + 1), 13, {66, 4}, {1, 0});
        n->setColor(art::GOLD);
        b->setEnabled(usable);
        // The handler runs long after this call, so it needs its own copy of the set name; the
        // view points at a string that lives only as long as the loop in build.
        std::string s(set);
        // Image names count from 0, while the number on the button and the one given to faceId
        // count from 1.
        onClick(b, [this, s, k] { pressFace(s, k + 1); });
    }
}

void RoomMsgPanel::pressFace(std::string_view set, int number) {
    auto scene = RoomScene::current();
    // Seat index 0 counts as not seated. A refusal here or below leaves the panel open.
    if (!scene || scene->mySeatIndex() == 0) return showTop(tr(LangConst::DIALOG_SIT_DOWN_BEFORE_USE_FACE));
    // initFace does not look at the table kind for FACE_TYPE_0, so this limit for players with
    // vipType 0 is applied at the press.
    if (GlobalVars::instance().selfInfo->vipType == 0 && set == FaceConst::FACE_TYPE_0 && !ringTable())
        return showTop(tr(LangConst::DIALOG_CANT_USE_FACE_IN_TOURNAMENT));
    RoomCommand::instance().sendRoomEmoji(Value{{"emoji", FaceConst::faceId(set, number)}});
    closePanel();
}

// Sets all three tabs and pages again, so pressing the tab that is already open leaves it
// selected.
void RoomMsgPanel::selectPage(int index) {
    for (size_t i = 0; i < faceTabs_.size(); ++i) {
        faceTabs_[i]->setSelected(static_cast<int>(i) == index);
        facePages_[i]->setVisible(static_cast<int>(i) == index);
    }
}

void RoomMsgPanel::showArea(bool faces) {
    facePanel_->setVisible(faces);
    qrPanel_->setVisible(!faces);
}

// Adds one line to the log, or to early_ while there is no log. Both hold at most MOST_MSG_STORAGE
// lines and lose the oldest first.
void RoomMsgPanel::appendFormateMsg(const std::string& text) {
    const auto most = static_cast<size_t>(RoomConst::MOST_MSG_STORAGE);
    if (!log_) {
        early_.push_back(text);
        while (early_.size() > most) early_.pop_front();
        return;
    }
    auto row = std::make_shared<Layout>();
    row->setContentSize({LOG_W, ROW_H});
    auto t = std::make_shared<Label>(text, "Tahoma", 18);
    t->setName("line");
    t->setDimensions(LOG_W, 48);
    t->setHorizontalAlignment(TextHAlign::Left);
    t->setVerticalAlignment(TextVAlign::Top);
    t->setAnchorPoint({0, 1});
    t->setPosition({0, ROW_H});
    row->addChild(t);
    // New rows go in at index 0, so the oldest is last and removeLastItem below drops the right
    // one.
    log_->insertCustomItem(row, 0);
    // A long session at a busy table must not grow the log without end.
    while (log_->getItems().size() > most) log_->removeLastItem();
    log_->refreshView();
    log_->jumpToTop();
}

size_t RoomMsgPanel::logSize() const { return log_ ? log_->getItems().size() : early_.size(); }

void RoomMsgPanel::show() {
    build();
    setVisible(true);
}

// Only hides the panel: the log and the chosen emote page are still there when it is shown again.
// Before build there is no text box to detach from the keyboard.
void RoomMsgPanel::closePanel() {
    if (input_) input_->detachWithIME();
    setVisible(false);
}

void RoomMsgPanel::sendQuickMsg(const std::string& text) {
    // An unused phrase button does nothing, whereas a blank typed line brings up a notice.
    if (text.empty()) return;
    sendMsgCommand(text + std::string(RoomConst::MSG_SUFFIX));
}

void RoomMsgPanel::sendMsg() {
    std::string t = chatText(input_ ? input_->getString() : std::string());
    if (input_) input_->setString("");
    // The suffix is added only to text that is not empty; otherwise a blank line would carry the
    // suffix and get past the test in sendMsgCommand.
    sendMsgCommand(t.empty() ? std::string() : t + std::string(RoomConst::MSG_SUFFIX));
}

void RoomMsgPanel::sendMsgCommand(const std::string& message) {
    if (message.empty()) return showTop(tr(LangConst::DIALOG_HINT_CANT_INPUT_BLANK));
    RoomCommand::instance().sendRoomMsg(message);
    closePanel();
}
