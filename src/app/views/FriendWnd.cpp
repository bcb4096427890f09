/*
 * Shows the player's friends on two tabs, as a scrolling list with an invitation row on top.
 * onOpen lays out the screen and asks for the first tab's list; selectTab asks for the other. Once
 * the lobby lists are filled, handleData copies the chosen ids and rebuilds the rows from the
 * records in otherPlayerInfo. rowIds_ runs parallel to the friend rows, and hasTop_ tells onRowTap
 * that the invitation row shifts them by one. A friend's button either enters that friend's room
 * or sends a counted offline invitation.
 */
#include "app/views/FriendWnd.h"

#include <ctime>
#include <utility>

#include "app/app/GameData.h"
#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/MainUIConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/sdk/FacebookSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/CircleAvatar.h"
#include "app/views/FriendDetailWnd.h"
#include "app/views/SocialRows.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(FriendWnd, [](engine::Node* parent) { return FriendWnd::create(parent); });

namespace {
// Friend rows and the invitation row share this size, and their parts are placed from it: the
// button's position works out as 1100 - 120 = 980 across and 110 / 2 = 55 up.
const engine::Size kRow{1100, 110};
constexpr engine::Color3B kSelected{54, 29, 74};
constexpr engine::Color3B kOther{239, 219, 255};
constexpr float kTabX[2] = {-148, 148};  // from the bar's centre

std::shared_ptr<engine::Text> label(const std::string& text, float size, engine::Vec2 pos, const char* name) {
    auto t = std::make_shared<engine::Text>(text, "Tahoma", size);
    t->setName(name);
    t->setAnchorPoint({0, 0.5f});
    t->setPosition(pos);
    return t;
}

engine::ButtonPtr rowButton(const std::string& caption) {
    auto b =
        std::make_shared<engine::Button>("friend/friendbtn1.png", "friend/friendbtn2.png", "friend/friendbtn2.png");
    b->setName("friendbtn");
    b->setTitleText(caption);
    b->setTitleFontSize(24);
    b->setPosition({kRow.width - 120, kRow.height / 2});
    return b;
}
}  // namespace

FriendWnd::FriendWnd(engine::Node* parent) : Wnd(std::string(WND_KEY), WndParams{parent, 10, 1, true, {}, {}}) {
    setName("FriendWnd");
}

std::shared_ptr<FriendWnd> FriendWnd::create(engine::Node* parent, Value) { return makeWnd<FriendWnd>(parent); }

void FriendWnd::onOpen() {
    const auto win = engine::director().getWinSize();
    addDim(150);
    auto bg = std::make_shared<engine::ImageView>("common/mainBg.jpg");
    bg->setName("friendbg");
    bg->setContentSize(win);
    bg->setPosition({win.width / 2, win.height / 2});
    addChild(bg, 0);
    auto title = std::make_shared<engine::Text>(Lang::instance().parse(LangConst::GLOBAL_FRIEND), "Tahoma", 36);
    title->setName("friendtitle");
    title->setTextColor({243, 216, 138});
    title->setPosition({win.width / 2, win.height - 40});
    addChild(title, 1);

    auto bar = std::make_shared<engine::ImageView>("friend/friendslidebg.png");
    bar->setName("friendslidebg");
    bar->setPosition({win.width / 2, win.height - 105});
    addChild(bar, 1);
    const float barW = bar->getContentSize().width, barH = bar->getContentSize().height;
    marker_ = std::make_shared<engine::ImageView>("friend/friendslideitem.png");
    marker_->setName("friendslideitem");
    marker_->setPosition({barW / 2 + kTabX[0], barH / 2});
    bar->addChild(marker_, 1);
    const std::array<std::string_view, 2> keys = {LangConst::RANK_FB, LangConst::GLOBAL_FRIEND};
    for (int i = 1; i <= 2; ++i) {
        auto area = std::make_shared<engine::ImageView>("friend/friendslideitem.png");
        area->setName("friendtab" + std::to_string(i));
        // Invisible but touchable: the area borrows the marker's picture for its size and lies at
        // z 3, above the captions (2) and the marker (1), so a tap on the caption still reaches
        // it.
        area->setOpacity(0);
        area->setPosition({barW / 2 + kTabX[i - 1], barH / 2});
        area->setTouchEnabled(true);
        area->addClickEventListener([this, i](engine::Widget*) { selectTab(i); });
        bar->addChild(area, 3);
        tabAreas_[i - 1] = area;
        auto caption = std::make_shared<engine::Text>(Lang::instance().parse(keys[i - 1]), "Tahoma", 28);
        caption->setName("friendtabtxt" + std::to_string(i));
        caption->setTextColor(i == 1 ? kSelected : kOther);
        caption->setPosition(area->getPosition());
        bar->addChild(caption, 2);
        captions_[i - 1] = caption;
    }
    auto close = std::make_shared<engine::Button>("friend/clostbtn1.png", "friend/clostbtn2.png");
    close->setName("friendclose");
    close->setPosition({win.width - 50, win.height - 45});
    addChild(close, 2);
    onClick(close, [this] { dispose(); });

    list_ = std::make_shared<engine::ListView>();
    list_->setName("friendlist");
    const float listH = win.height - 170;
    list_->setContentSize({kRow.width, listH});
    list_->setItemsMargin(6);
    list_->setClippingEnabled(true);
    list_->setPosition({(win.width - kRow.width) / 2, 20});
    list_->addItemEventListener([this](engine::ListView* lv, engine::ListView::EventType e) {
        // Only the end of a tap counts, and a negative index, meaning no row, is dropped before
        // the cast to size_t would turn it into a huge number.
        if (e == engine::ListView::EventType::SelectedItemEnd && lv->getCurSelectedIndex() >= 0)
            onRowTap(static_cast<size_t>(lv->getCurSelectedIndex()));
    });
    addChild(list_, 1);
    // Registered before the request: its reply may come at once.
    registerKey();
    MainUICommand::instance().loadRankList(3, 2);
}

void FriendWnd::selectTab(int tab) {
    // A tap during the slide is dropped, not queued, and a tap on the tab already selected sends
    // no second request.
    if (tab < 1 || tab > 2 || tab == selectType_ || lock_) return;
    MainUICommand::instance().loadRankList(tab == 1 ? 3 : 2, 2);
    captions_[0]->setTextColor(tab == 1 ? kSelected : kOther);
    captions_[1]->setTextColor(tab == 2 ? kSelected : kOther);
    selectType_ = tab;
    lock_ = true;
    // The slide's callback holds the window weakly, so a pending action neither keeps a closed
    // window alive nor touches a destroyed one. Until it has run, lock_ refuses further tab
    // changes.
    std::weak_ptr<Node> weak = weak_from_this();
    marker_->stopAllActions();
    marker_->runAction(
        engine::seq(engine::moveTo(kSlideSeconds, tabAreas_[tab - 1]->getPosition()), engine::callFunc([weak] {
                        if (auto self = std::static_pointer_cast<FriendWnd>(weak.lock())) self->lock_ = false;
                    })));
}

// The list follows selectType_ at the time of the call; the ids are copied into an array so that
// both overloads share one rebuild.
void FriendWnd::handleData() {
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    Value ids = Value::array();
    for (int64_t id : selectType_ == 1 ? lobby._newFbFriendList : lobby._newFriendList) ids.push_back(id);
    handleData(ids, selectType_);
}

// A row and its rowIds_ entry are added together or not at all, which keeps them parallel. With
// ids 7, 8, 9 and no record for 8, rowIds_ is {7, 9} and the list shows invitation, 7, 9. Ids that
// are not an array leave just the invitation row.
void FriendWnd::handleData(const Value& ids, int tab) {
    // Set first, because makeRow puts it into each row's name.
    tab_ = tab;
    list_->removeAllItems();
    rowIds_.clear();
    hasTop_ = false;
    const auto& others = GlobalVars::instance().otherPlayerInfo;
    if (ids.is_array()) {
        for (const auto& v : ids) {
            auto id = val::integer(v);
            if (!id || !others.count(val::idKey(*id))) continue;
            rowIds_.push_back(*id);
            list_->pushBackCustomItem(makeRow(*id));
        }
    }
    addTopItem();
    list_->refreshView();
}

// Needs a record for playerId, since at() throws without one; handleData checks that before
// calling.
engine::WidgetPtr FriendWnd::makeRow(int64_t playerId) {
    const auto& p = *GlobalVars::instance().otherPlayerInfo.at(val::idKey(playerId));
    auto row = std::make_shared<engine::Layout>();
    // Named by the list it belongs to (1 Facebook, 2 game friends).
    row->setName("friendrow" + std::to_string(tab_));
    row->setContentSize(kRow);
    row->setBackGroundImage("friend/friendlistitem.png", true);
    row->setBackGroundImageCapInsets(16, 16, 16, 16);
    row->setTouchEnabled(true);
    auto avatar = CircleAvatar::create(86);
    avatar->setPosition({70, kRow.height / 2});
    row->addChild(avatar);
    avatar->load(p.userId);
    row->addChild(label(socialrows::shortName(p.playerName), 28, {140, 72}, "friendname"));
    row->addChild(label("Lv:" + std::to_string(p.level), 22, {140, 34}, "friendlevel"));
    auto chipIcon = std::make_shared<engine::ImageView>("friend/friendchips2.png");
    chipIcon->setPosition({560, kRow.height / 2});
    row->addChild(chipIcon);
    row->addChild(label(StringTools::numberShorten(p.money), 26, {590, kRow.height / 2}, "friendchips"));
    // Fixed when the row is built, so the caption and the tap's action agree even if the friend
    // sits down later.
    const bool atTable = p.inRoomId > 0;
    auto b = rowButton(Lang::instance().parse(atTable ? LangConst::GLOBAL_TRACE : LangConst::GLOBAL_NOTIFICATION));
    // The handler belongs to the button, so a shared pointer in it would make the button own
    // itself and never be freed.
    std::weak_ptr<engine::Button> weakBtn = b;
    onClick(b, [this, playerId, atTable, weakBtn] {
        auto btn = weakBtn.lock();
        if (atTable) trace(playerId, btn);
        else inviteOffline(playerId, btn);
    });
    row->addChild(b);
    return row;
}

// Guests get an offer to upgrade their account in place of the reward for inviting; invite makes
// the same choice again at the tap.
void FriendWnd::addTopItem() {
    const bool guest = GlobalVars::instance().serverInfoModel.isAnonymous;
    auto& lang = Lang::instance();
    auto row = std::make_shared<engine::Layout>();
    row->setName("invitetop");
    row->setContentSize(kRow);
    row->setBackGroundImage("friend/friendlistitem.png", true);
    row->setBackGroundImageCapInsets(16, 16, 16, 16);
    row->setTouchEnabled(true);
    auto icon = std::make_shared<engine::ImageView>("friend/friendchips.png");
    icon->setPosition({70, kRow.height / 2});
    row->addChild(icon);
    auto text = label(guest ? lang.parse(LangConst::LOBBY_ANONYMOUS_UPGRADE)
                            : lang.parse(LangConst::ACTIVITY_INVITE_AND_GET_CHIPS, {"\n"}),
                      24, {140, kRow.height / 2}, "invitetext");
    text->setTextAreaSize({700, 90});
    text->setTextVerticalAlignment(engine::TextVAlign::Center);
    row->addChild(text);
    auto b = rowButton(guest ? lang.parse(LangConst::LOBBY_UPGRADE) : "+" + lang.parse(LangConst::GLOBAL_INVITE));
    b->setName("invitebtn");
    std::weak_ptr<engine::Button> weakBtn = b;
    onClick(b, [this, weakBtn] { invite(weakBtn.lock()); });
    row->addChild(b);
    list_->insertCustomItem(row, 0);
    // onRowTap subtracts one from the index while this is set, so it must change together with the
    // insertion.
    hasTop_ = true;
}

void FriendWnd::invite(const engine::ButtonPtr& button) {
    if (GlobalVars::instance().serverInfoModel.isAnonymous) {
        askToUpgrade();
    } else {
        const std::string name = GlobalVars::instance().selfInfo->playerName;
        FacebookSDK::instance().inviteFriends(FacebookSDK::INVITABLE_FRIENDS,
                                              Lang::instance().parse(LangConst::GLOBAL_INVITE_FRIENDS_MSG, {name}), "",
                                              [](const std::string&) {});
    }
    // Nothing here enables it again; the next rebuild of the list brings a fresh button.
    if (button) button->setEnabled(false);
}

// Turns a list index into a friend: with the invitation row present, index 3 means rowIds_[2], and
// index 0 is the invitation row, whose own button does the work. An open detail window blocks a
// second one.
void FriendWnd::onRowTap(size_t index) {
    if (WndManager::instance().hasWnd(std::string(FriendDetailWnd::WND_KEY))) return;
    if (hasTop_) {
        if (index == 0) return;
        --index;
    }
    if (index >= rowIds_.size()) return;
    FriendDetailWnd::create(this, {{"playerId", rowIds_[index]}});
}

void FriendWnd::trace(int64_t playerId, const engine::ButtonPtr& button) {
    auto& others = GlobalVars::instance().otherPlayerInfo;
    auto it = others.find(val::idKey(playerId));
    // The room is read again at the tap: the friend may have left it.
    if (it != others.end() && it->second && it->second->inRoomId > 0)
        MainUICommand::instance().enterRoom(it->second->inRoomId, false, 1);
    if (button) button->setEnabled(false);
}

// Counts invitations in the saved game data by own player id, then by friend id. The references
// lead into the stored object, so changes to rec are what save() writes. Levels that are missing
// or not objects are replaced before use.
void FriendWnd::inviteOffline(int64_t playerId, const engine::ButtonPtr& button) {
    auto& g = GlobalVars::instance();
    auto& data = GameData::instance();
    Value& all = data["inviteOfflineNotificationDic"];
    if (!all.is_object()) all = Value::object();
    Value& mine = all[val::idKey(g.selfInfo->playerId)];
    if (!mine.is_object()) mine = Value::object();
    Value& rec = mine[val::idKey(playerId)];
    if (!rec.is_object()) rec = {{"times", 0}, {"timeStamp", 0}};
    int64_t times = val::intOr(rec, "times", 0);
    // The stamp marks the first invitation: at times 0 it is set and the count becomes 1; the next
    // tap makes it 2 and leaves the stamp alone. Once the limit is reached nothing more is sent.
    if (times == 0) rec["timeStamp"] = static_cast<int64_t>(std::time(nullptr));
    if (times < MainUIConst::INVITE_OFFLINE_NOTIFICATION_TIMES) {
        rec["times"] = times + 1;
        auto it = g.otherPlayerInfo.find(val::idKey(playerId));
        const std::string uid = it != g.otherPlayerInfo.end() && it->second ? it->second->userId : std::string();
        MainUICommand::instance().inviteOfflineNotification({{"userId", uid}, {"playerId", playerId}});
    }
    data.save();
    if (button) button->setEnabled(false);
}
