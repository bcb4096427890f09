/*
 * Builds the popup for one player, fills it from that player's cached record and turns presses
 * into requests to the command objects. onOpen creates the node tree first, and the two update
 * methods then write into the labels it stored, so before opening they return at once. The slider
 * feeds setGivePercent, which keeps the chosen amount, the give button and its label in step, and
 * pressGive sends that amount. The own seat and its stack are read from the room again at each
 * check, because play goes on while the window is open. Sending a friend request, a gift or an
 * item also closes the window.
 */
#include "app/views/table/RoomServiceLayer.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/command/RoomCommand.h"
#include "app/const/ActiveItemConst.h"
#include "app/info/GlobalVars.h"
#include "app/info/TextCut.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/scenes/RoomScene.h"
#include "app/utils/StringTools.h"
#include "app/views/table/ServiceArt.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

using namespace engine;
namespace art = service_art;

namespace {
std::string tr(std::string_view k) { return Lang::instance().parse(k); }

// Seat 0 stands for not seated here: it is the result without a room scene, and callers test for a
// seat above 0.
int ownSeat() {
    auto s = RoomScene::current();
    return s ? s->mySeatIndex() : 0;
}

// A seat that is missing from the table's map counts as 0 chips, so a player who is not seated
// can't pass the stack checks for giving.
int64_t ownStack() {
    const auto& seats = RoomInfoModel::instance().tableInfo.seatsInfo;
    auto it = seats.find(ownSeat());
    return it == seats.end() ? 0 : it->second.money;
}

// The local date and time, day first in the "id" area, month first elsewhere;
// no date for an account time never given (0 or less).
std::string joinDate(int64_t t) {
    // An empty result also covers a time that can't be converted, so the caller has one case to
    // test: no date, no colon after the caption.
    if (t <= 0) return {};
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return {};
    char buf[64];
    size_t n = std::strftime(buf, sizeof buf, StringTools::isIdArea() ? "%d/%m/%Y %H:%M" : "%m/%d/%Y %H:%M", &tm);
    return std::string(buf, n);
}
}  // namespace

// Opened through the catalogue, the window gets default parameters: player id 0, scale 1 and
// position 0, 0, which onOpen turns into the middle of the screen.
WND_CATALOGUE(RoomServiceLayer, [](Node* parent) {
    auto w = makeWnd<RoomServiceLayer>(RoomServiceParams{});
    w->attachTo(parent);
    return w;
});

RoomServiceLayer::RoomServiceLayer(RoomServiceParams p)
    : Wnd(KEY,
          [] {
              WndParams w;
              w.modal = true;
              return w;
          }()),
      p_(p) {
    setName("RoomServiceLayer");
}

// The own record must exist before this is called, as it is dereferenced without a test.
bool RoomServiceLayer::isMe() const { return p_.playerId == GlobalVars::instance().selfInfo->playerId; }

std::shared_ptr<PlayerInfo> RoomServiceLayer::playerInfo() const {
    auto& g = GlobalVars::instance();
    return isMe() ? g.selfInfo : g.otherPlayer(p_.playerId);
}

// Order matters: the panels and their labels must exist before the update methods run, and the
// give controls before their limits are set at the end.
void RoomServiceLayer::onOpen() {
    auto win = director().getWinSize();
    // Each axis falls back by itself: a coordinate of 0 means the middle of the screen on that
    // axis. With x = 0 and y = 200 on a 1280 wide screen the window is placed at 640, 200.
    root_ = art::windowRoot(*this, kDimAlpha, "RoomService", {W, H}, p_.align,
                            {p_.x ? p_.x : win.width / 2, p_.y ? p_.y : win.height / 2}, p_.scale);
    Node& r = *root_;
    art::frame(r, "bg", art::PANEL, {W, H}, {W / 2, H / 2});

    // 1. Close and the two tabs.
    onClick(art::icon(r, "closeButton", art::CLOSE, "", {W - 26, H - 26}, {48, 48}), [this] { dispose(); });
    auto profile =
        art::tab(r, "playerInfoChannel", tr(LangConst::ROOMSERVICE_DETAIL_PROFILE), {110, H - 40}, {180, 50});
    auto stats = art::tab(r, "satisticChannel", tr(LangConst::ROOMSERVICE_STATISTICS), {300, H - 40}, {180, 50});
    profile->setSelected(true);
    profile->addEventListener([this](CheckBox*, CheckBox::EventType) { showTab(true); });
    stats->addEventListener([this](CheckBox*, CheckBox::EventType) { showTab(false); });
    profileTab_ = profile;
    statsTab_ = stats;
    auto info = infoPanel_ = std::make_shared<Node>();
    info->setName("playerInfoPanel");
    r.addChild(info, 2);
    auto photo = photo_ = std::make_shared<Sprite>("playerInit.png");
    photo->setName("photo");
    photo->setContentSize({110, 110});
    photo->setAnchorPoint({0.5f, 0.5f});
    photo->setPosition({100, 290});
    info->addChild(photo);
    // Lines are numbered from 1 in names and in the update methods but stored from 0. They stand
    // 40 apart, at heights 330, 290 and 250.
    for (int i = 1; i <= 3; ++i)
        infoLines_[static_cast<size_t>(i - 1)] =
            art::text(*info, "infoLine_" + std::to_string(i), "", 22, {175, 330 - 40.0f * (i - 1)}, {0, 0.5f});
    auto statPanel = statPanel_ = std::make_shared<Node>();
    statPanel->setName("satisticPanel");
    r.addChild(statPanel, 2);
    for (int i = 1; i <= 5; ++i)
        statLines_[static_cast<size_t>(i - 1)] =
            art::text(*statPanel, "line_" + std::to_string(i), "", 20, {40, 350 - 34.0f * (i - 1)}, {0, 0.5f});
    // Needs root_, the info lines and the photo, all set above; the statistics lines are filled
    // further down.
    updatePlayerInfoPanel();

    // 2. Friend request; no private chat at the table.
    auto friendBtn = addFriend_ = art::button(*info, "addFriendButton", art::GREEN, art::GREEN_DOWN,
                                              tr(LangConst::GAMESETTING_ADD_FRIEND), {560, 250}, {190, 56});
    friendBtn->setVisible(!LobbyInfoModel::instance().lobbyInfo.isFriend(p_.playerId) && !isMe());
    onClick(friendBtn, &RoomServiceLayer::pressAddFriend);
    auto priv = art::button(*info, "privChatButton", art::BLUE, art::BLUE_DOWN, "", {560, 320}, {190, 56});
    priv->setVisible(false);

    // 3. The gift slider and button.
    slider_ = std::make_shared<Slider>();
    slider_->setName("giveChipsSlider");
    slider_->loadBarTexture("room/sliderbar/slider_track.png");
    slider_->loadProgressBarTexture("room/sliderbar/slider_bar.png");
    slider_->loadSlidBallTextures("room/sliderbar/slider_bar_button.png");
    slider_->setContentSize({340, 24});
    slider_->setAnchorPoint({0.5f, 0.5f});
    slider_->setPosition({230, 150});
    slider_->addEventListener([this](Slider* s, Slider::EventType) { setGivePercent(s->getPercent()); });
    // The slider, the give button and the items hang on the root and not on a tab's panel, so they
    // stay in view when the tab changes. The statistics lines end at height 214, above the slider
    // at 150.
    r.addChild(slider_, 2);
    give_ = art::button(r, "giveChipsButton", art::GREEN, art::GREEN_DOWN, "", {530, 150}, {240, 60}, 1.1f);
    giveAmount_ = art::text(*give_, "giveAmount", "", 22, {120, 38});
    art::text(*give_, "giveText", tr(LangConst::GLOBAL_GIVE), 18, {120, 16})->setColor(art::GOLD);
    onClick(give_, &RoomServiceLayer::pressGive);

    // 4. The seven items, usable while seated (the own popup too).
    const bool seated = ownSeat() > 0;
    for (size_t i = 0; i < ActiveItemConst::ActiveItemShowList.size(); ++i) {
        int item = ActiveItemConst::ActiveItemShowList[i];
        std::string img = "room/activeItems/ai_" + std::to_string(item);
        auto b = art::icon(r, "activeItem_" + std::to_string(i + 1), img + ".png", img + "_b.png",
                           {70 + 90.0f * static_cast<float>(i), 62}, {64, 64});
        b->setEnabled(seated);
        // The item is captured by value because the loop variable is gone when the press comes.
        onClick(b, [this, item] { pressItem(item); });
    }

    // 5. Statistics, hidden at first.
    statPanel->setVisible(false);
    updateSatisticPanel();

    // 6. What may be given.
    if (isMe() || !seated) {
        // maxGive_ and currentGive_ keep their initial 0 in this case, so a later setGivePercent
        // also works out 0 and leaves the button disabled.
        slider_->setEnabled(false);
        give_->setEnabled(false);
        if (isMe()) friendBtn->setVisible(false), friendBtn->setEnabled(false);
    } else {
        // The limit is taken once, at opening, and before the slider is set. A stack of 5000 gives
        // a limit of 2000 and a first choice of 1000; a stack of 301 gives 301 and 150.
        maxGive_ = std::min(ownStack(), MAX_GIVE);
        slider_->setPercent(50);
        currentGive_ = maxGive_ / 2;
        // A stack of 1 halves to 0 in whole chips, so the button starts disabled until the slider
        // is moved to the far end.
        give_->setEnabled(GlobalVars::instance().selfInfo->canGiveChips() && currentGive_ > 0);
    }
    refreshGiveLabel();
}

// Turns the slider's share into whole chips and decides again whether the button may be pressed.
// The share is of the limit fixed at opening, but the result is compared with the present stack,
// which may have shrunk since; moving back to an amount the stack covers enables the button again.
void RoomServiceLayer::setGivePercent(float percent) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    // Rounds down, so the amount never passes the limit: 25 percent of 1001 is 250.25 and gives
    // 250.
    currentGive_ = static_cast<int64_t>(std::floor(percent / 100.0 * static_cast<double>(maxGive_)));
    // Nothing to give, or more than the seat holds: the gift cannot go.
    if (give_ && (currentGive_ <= 0 || currentGive_ > ownStack()) && give_->isEnabled()) give_->setEnabled(false);
    else if (give_ && currentGive_ > 0 && currentGive_ <= ownStack() && !isMe() && ownSeat() > 0 &&
             GlobalVars::instance().selfInfo->canGiveChips())
        give_->setEnabled(true);
    refreshGiveLabel();
}

// The label is created after the slider and is absent before opening, hence the test.
void RoomServiceLayer::refreshGiveLabel() {
    if (giveAmount_) giveAmount_->setString(StringTools::partNum(currentGive_));
}

// Both boxes are set outright, whatever the press did to them, so pressing the tab already shown
// leaves it selected and exactly one panel is visible.
void RoomServiceLayer::showTab(bool profile) {
    profileTab_->setSelected(profile);
    statsTab_->setSelected(!profile);
    infoPanel_->setVisible(profile);
    statPanel_->setVisible(!profile);
}

// May be called again whenever the record changes: texts are overwritten, and the VIP sign and the
// photo are rebuilt from the start.
void RoomServiceLayer::updatePlayerInfoPanel() {
    if (!root_) return;
    auto p = playerInfo();
    auto& info = infoPanel_;
    auto line = [&](int i, const std::string& s) { infoLines_[static_cast<size_t>(i - 1)]->setString(s); };
    const std::string& name = p->playerName;
    // A name of 30 bytes is shown whole; a longer one is cut with 27 as the limit, which leaves
    // room for the three dots.
    line(1, "Lv." + std::to_string(p->level) + "   " +
                (name.size() > NAME_BYTES ? cutUtf8(name, NAME_BYTES - 3) + "..." : name));
    line(2, "ID: " + std::to_string(p_.playerId));
    line(3, tr(LangConst::GLOBAL_CHIP) + ": $" + StringTools::partNum(p->money));
    // The old sign goes first, so a refresh doesn't stack a second one on it and a player whose
    // VIP has ended loses it.
    if (auto old = info->getChildByName("vipSign")) old->removeFromParent(true);
    if (p->vipType > 0) {
        auto v = art::text(*info, "vipSign", "VIP " + std::to_string(p->vipLevel), 18, {100, 220});
        v->setColor(art::GOLD);
    }
    auto& photo = photo_;
    // The placeholder stands until a picture arrives, and stays if there is no user id or the load
    // yields no path. The size is set again with each texture to keep the picture at 110 by 110.
    photo->setTexture("playerInit.png");
    photo->setContentSize({110, 110});
    // The picture may arrive after the window has closed. A weak pointer lets the sprite go with
    // the window, and the callback then finds nothing to update.
    std::weak_ptr<Sprite> weak = photo;
    if (!p->userId.empty())
        getHeadImg(
            p->userId,
            [weak](const std::optional<std::string>& path, const Value&) {
                auto s = weak.lock();
                if (!s || !path) return;
                s->setTexture(*path);
                s->setContentSize({110, 110});
            },
            p->photoUrl.empty() ? std::nullopt : std::optional<std::string>(p->photoUrl));
}

void RoomServiceLayer::updateSatisticPanel() {
    if (!root_) return;
    auto p = playerInfo();
    auto line = [&](int i, const std::string& s) { statLines_[static_cast<size_t>(i - 1)]->setString(s); };
    const std::string joined = joinDate(p->createTime);
    // Without a known date the caption stands alone, with no colon after it.
    line(1, tr(LangConst::DETAIL_ADD_GAME_TIME) + (joined.empty() ? "" : ": " + joined));
    line(2, tr(LangConst::DETAIL_WIN_TIMES) + "/" + tr(LangConst::DETAIL_PLAY_TIMES) + ": " +
                std::to_string(p->winCount) + "/" + std::to_string(p->playCount));
    line(3, tr(LangConst::DETAIL_WIN_RATE) + ": " + p->winRate());
    line(4, tr(LangConst::DETAIL_MAX_CHIPS) + ": " + StringTools::partNum(p->highestMoney));
    line(5, tr(LangConst::DETAIL_MAX_PORT) + ": " + StringTools::partNum(p->highestWinPool));
}

// Friendship is checked again at the press, since it may have come about while the window was
// open. In that case no request is sent: the table shows a notice, the button is hidden and the
// window stays.
void RoomServiceLayer::pressAddFriend() {
    if (!LobbyInfoModel::instance().lobbyInfo.isFriend(p_.playerId)) {
        MainUICommand::instance().addFriend(
            Value{{"playerId", p_.playerId}, {"msg", tr(LangConst::ROOM_LET_US_MAKE_FRIEND)}});
        dispose();
        return;
    }
    if (auto s = RoomScene::current()) s->showRoomTopLabel(tr(LangConst::ROOMSERVICE_ALREADY_FRIEND));
    addFriend_->setVisible(false);
}

// The last check before sending, against the stack as it is now. If 1000 was chosen and the stack
// has since dropped to 800, nothing is sent and the window stays open.
void RoomServiceLayer::pressGive() {
    if (currentGive_ <= 0 || currentGive_ > ownStack()) return;
    // The request is built before dispose because it reads the window's own fields.
    RoomCommand::instance().sendChips(Value{{"player_id", p_.playerId}, {"chips", currentGive_}});
    dispose();
}

void RoomServiceLayer::pressItem(int item) {
    // Copied first: after dispose the window may be gone, so nothing below may touch its fields.
    int64_t target = p_.playerId;
    dispose();
    RoomCommand::instance().useActiveItem(Value{{"to_player_id", target}, {"act_id", ActiveItemConst::actIdOf(item)}});
}
