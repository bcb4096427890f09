#include "app/views/social/FriendWnd.h"

#include <ctime>
#include <utility>

#include "app/app/GameData.h"
#include "app/app/WndCatalogue.h"
#include "app/event/RequestLoss.h"
#include "app/command/MainUICommand.h"
#include "app/const/MainUIConst.h"
#include "app/const/URLConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/DeviceFunctions.h"
#include "app/sdk/FacebookSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/common/CircleAvatar.h"
#include "app/views/common/EmptyListMark.h"
#include "app/views/social/FriendDetailWnd.h"
#include "app/views/social/SocialRows.h"
#include "common/DownTip.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(FriendWnd, [](engine::Node* parent) { return FriendWnd::create(parent); });
REQUEST_LOST(FriendWnd, FriendWnd::WND_KEY.data(), URLConst::API_METHOD_ENTER_ROOM,
             [](FriendWnd& w) { w.traceLost(); });
REQUEST_LOST(FriendWnd, FriendWnd::WND_KEY.data(), URLConst::API_METHOD_INVITE_OFFLINE_NOTIFICATION,
             [](FriendWnd& w) { w.pushFailed(); });

namespace {
const engine::Size kRow{1100, 110};
constexpr engine::Color3B kSelected{54, 29, 74};
constexpr engine::Color3B kOther{239, 219, 255};
constexpr float kTabX[2] = {-148, 148};  // from the bar's centre
// The pieces of a row, found by tag whatever they are named at the time.
enum RowPiece { kAvatar = 1, kIcon, kName, kLevel, kChipIcon, kChips, kText, kButton };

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
    addChild(list_, 1);
    emptyMark_ = emptylist::attach(*list_, emptylist::kFriends);
    // Registered before the request: its reply may come at once.
    registerKey();
    MainUICommand::instance().loadRankList(3, 2);
}

void FriendWnd::selectTab(int tab) {
    if (tab < 1 || tab > 2 || tab == selectType_ || lock_) return;
    MainUICommand::instance().loadRankList(tab == 1 ? 3 : 2, 2);
    captions_[0]->setTextColor(tab == 1 ? kSelected : kOther);
    captions_[1]->setTextColor(tab == 2 ? kSelected : kOther);
    selectType_ = tab;
    lock_ = true;
    std::weak_ptr<Node> weak = weak_from_this();
    marker_->stopAllActions();
    marker_->runAction(
        engine::seq(engine::moveTo(kSlideSeconds, tabAreas_[tab - 1]->getPosition()), engine::callFunc([weak] {
                        if (auto self = std::static_pointer_cast<FriendWnd>(weak.lock())) self->lock_ = false;
                    })));
}

void FriendWnd::handleData() {
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    Value ids = Value::array();
    for (int64_t id : selectType_ == 1 ? lobby._newFbFriendList : lobby._newFriendList) ids.push_back(id);
    handleData(ids, selectType_);
}

void FriendWnd::handleData(const Value& ids, int tab) {
    tab_ = tab;
    rowIds_.clear();
    // A redraw frees every row button again (the one still waiting on its
    // request stays off until the reply).
    used_.clear();
    inviteUsed_ = false;
    if (requestPending(URLConst::API_METHOD_ENTER_ROOM)) used_.insert(traceOf_);
    if (requestPending(URLConst::API_METHOD_INVITE_OFFLINE_NOTIFICATION)) used_.insert(pushOf_);
    const auto& others = GlobalVars::instance().otherPlayerInfo;
    if (ids.is_array()) {
        for (const auto& v : ids) {
            auto id = val::integer(v);
            if (!id || !others.count(val::idKey(*id))) continue;
            rowIds_.push_back(*id);
        }
    }
    addTopItem();
}

void FriendWnd::addTopItem() {
    hasTop_ = true;
    list_->setReusableRows(
        rowIds_.size() + 1, kRow, [this] { return makeRow(); },
        [this](engine::Widget& row, size_t index) { bindRow(row, index); });
    // Below the invitation row: no friend yet.
    emptylist::update(emptyMark_.get(), rowIds_.size());
}

size_t FriendWnd::rowCount() const { return list_->getRowCount(); }

engine::WidgetPtr FriendWnd::rowAt(size_t index) const { return list_->rowForIndex(index); }

void FriendWnd::rebindShown() {
    for (size_t i = 0; i < list_->getRowCount(); ++i)
        if (auto row = list_->rowForIndex(i)) bindRow(*row, i);
}

// One row shape serves both kinds: the invitation row's pieces and a friend's
// pieces are shown by turns, and the hidden ones carry no name, so a lookup by
// name finds only what is on screen.
engine::WidgetPtr FriendWnd::makeRow() {
    auto row = std::make_shared<engine::Layout>();
    row->setContentSize(kRow);
    row->setBackGroundImage("friend/friendlistitem.png", true);
    row->setBackGroundImageCapInsets(16, 16, 16, 16);
    row->setTouchEnabled(true);
    engine::Widget* raw = row.get();
    // The row takes its own tap; a press of its button stays with the button.
    row->addClickEventListener([this, raw](engine::Widget*) {
        if (auto b = raw->getChildByTag(kButton);
            b && b->isVisible() && b->getWorldBoundingBox().contains(raw->getTouchEndPosition()))
            return;
        onRowTap(static_cast<size_t>(raw->getTag()));
    });

    auto avatar = CircleAvatar::create(86);
    avatar->setName("friendavatar");
    avatar->setTag(kAvatar);
    avatar->setPosition({70, kRow.height / 2});
    row->addChild(avatar);
    auto icon = std::make_shared<engine::ImageView>("friend/friendchips.png");
    icon->setName("inviteicon");
    icon->setTag(kIcon);
    icon->setPosition({70, kRow.height / 2});
    row->addChild(icon);
    row->addChild(label("", 28, {140, 72}, "friendname"), 0, kName);
    row->addChild(label("", 22, {140, 34}, "friendlevel"), 0, kLevel);
    auto chipIcon = std::make_shared<engine::ImageView>("friend/friendchips2.png");
    chipIcon->setName("friendchipicon");
    chipIcon->setTag(kChipIcon);
    chipIcon->setPosition({560, kRow.height / 2});
    row->addChild(chipIcon);
    row->addChild(label("", 26, {590, kRow.height / 2}, "friendchips"), 0, kChips);
    auto text = label("", 24, {140, kRow.height / 2}, "invitetext");
    text->setTextAreaSize({700, 90});
    text->setTextVerticalAlignment(engine::TextVAlign::Center);
    text->setTag(kText);
    row->addChild(text);
    auto b = rowButton("");
    b->setTag(kButton);
    onClick(b, [this, raw] { pressRowButton(static_cast<size_t>(raw->getTag())); });
    row->addChild(b);
    return row;
}

namespace {
void showAs(const engine::NodePtr& n, const char* name, bool shown) {
    if (!n) return;
    n->setVisible(shown);
    n->setName(shown ? name : "");
}
}  // namespace

void FriendWnd::bindRow(engine::Widget& row, size_t index) {
    row.setTag(static_cast<int>(index));
    if (index == 0) bindTop(row);
    else if (index - 1 < rowIds_.size()) bindFriend(row, rowIds_[index - 1]);
}

void FriendWnd::bindTop(engine::Widget& row) {
    const bool guest = GlobalVars::instance().serverInfoModel.isAnonymous;
    auto& lang = Lang::instance();
    row.setName("invitetop");
    showAs(row.getChildByTag(kAvatar), "friendavatar", false);
    showAs(row.getChildByTag(kIcon), "inviteicon", true);
    showAs(row.getChildByTag(kName), "friendname", false);
    showAs(row.getChildByTag(kLevel), "friendlevel", false);
    showAs(row.getChildByTag(kChipIcon), "friendchipicon", false);
    showAs(row.getChildByTag(kChips), "friendchips", false);
    showAs(row.getChildByTag(kText), "invitetext", true);
    showAs(row.getChildByTag(kButton), "invitebtn", true);
    static_cast<engine::Text&>(*row.getChildByTag(kText))
        .setString(guest ? lang.parse(LangConst::LOBBY_ANONYMOUS_UPGRADE)
                         : lang.parse(LangConst::ACTIVITY_INVITE_AND_GET_CHIPS, {"\n"}));
    auto& b = static_cast<engine::Button&>(*row.getChildByTag(kButton));
    b.setTitleText(guest ? lang.parse(LangConst::LOBBY_UPGRADE) : "+" + lang.parse(LangConst::GLOBAL_INVITE));
    b.setEnabled(!inviteUsed_);
}

void FriendWnd::bindFriend(engine::Widget& row, int64_t playerId) {
    auto it = GlobalVars::instance().otherPlayerInfo.find(val::idKey(playerId));
    if (it == GlobalVars::instance().otherPlayerInfo.end() || !it->second) return;
    const auto& p = *it->second;
    // Named by the list it belongs to (1 Facebook, 2 game friends).
    row.setName("friendrow" + std::to_string(tab_));
    showAs(row.getChildByTag(kAvatar), "friendavatar", true);
    showAs(row.getChildByTag(kIcon), "inviteicon", false);
    showAs(row.getChildByTag(kName), "friendname", true);
    showAs(row.getChildByTag(kLevel), "friendlevel", true);
    showAs(row.getChildByTag(kChipIcon), "friendchipicon", true);
    showAs(row.getChildByTag(kChips), "friendchips", true);
    showAs(row.getChildByTag(kText), "invitetext", false);
    showAs(row.getChildByTag(kButton), "friendbtn", true);
    static_cast<CircleAvatar&>(*row.getChildByTag(kAvatar)).load(p.userId);
    static_cast<engine::Text&>(*row.getChildByTag(kName)).setString(socialrows::shortName(p.playerName));
    static_cast<engine::Text&>(*row.getChildByTag(kLevel)).setString("Lv:" + std::to_string(p.level));
    static_cast<engine::Text&>(*row.getChildByTag(kChips)).setString(StringTools::numberShorten(p.money));
    auto& b = static_cast<engine::Button&>(*row.getChildByTag(kButton));
    b.setTitleText(Lang::instance().parse(p.inRoomId > 0 ? LangConst::GLOBAL_TRACE : LangConst::GLOBAL_NOTIFICATION));
    b.setEnabled(!used_.count(playerId));
}

void FriendWnd::pressRowButton(size_t index) {
    auto row = list_->rowForIndex(index);
    auto btn = row ? row->findAs<engine::Button>(index == 0 ? "invitebtn" : "friendbtn") : nullptr;
    if (index == 0) {
        invite(btn);
        return;
    }
    if (index - 1 >= rowIds_.size()) return;
    const int64_t id = rowIds_[index - 1];
    auto it = GlobalVars::instance().otherPlayerInfo.find(val::idKey(id));
    // The kind of button is the one the row was drawn with.
    const bool atTable = btn && btn->getTitleText() == Lang::instance().parse(LangConst::GLOBAL_TRACE);
    if (it == GlobalVars::instance().otherPlayerInfo.end()) return;
    if (atTable) trace(id, btn);
    else inviteOffline(id, btn);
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
    inviteUsed_ = true;
    if (button) button->setEnabled(false);
}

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
    // One trace at a time: the first one's reply leaves the lobby or says why not.
    if (requestPending(URLConst::API_METHOD_ENTER_ROOM)) return;
    auto& others = GlobalVars::instance().otherPlayerInfo;
    auto it = others.find(val::idKey(playerId));
    used_.insert(playerId);
    if (button) button->setEnabled(false);
    // The room is read again at the tap: the friend may have left it.
    if (it != others.end() && it->second && it->second->inRoomId > 0 && beginRequest(URLConst::API_METHOD_ENTER_ROOM)) {
        traceOf_ = playerId;
        MainUICommand::instance().enterRoom(it->second->inRoomId, false, 1);
    }
}

void FriendWnd::traceLost() {
    used_.erase(traceOf_);
    rebindShown();
    DOWNTIP::show(Lang::instance().parse(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
}

void FriendWnd::inviteOffline(int64_t playerId, const engine::ButtonPtr& button) {
    if (requestPending(URLConst::API_METHOD_INVITE_OFFLINE_NOTIFICATION)) return;
    auto& g = GlobalVars::instance();
    auto& data = GameData::instance();
    Value& all = data["inviteOfflineNotificationDic"];
    if (!all.is_object()) all = Value::object();
    Value& mine = all[val::idKey(g.selfInfo->playerId)];
    if (!mine.is_object()) mine = Value::object();
    Value& rec = mine[val::idKey(playerId)];
    if (!rec.is_object()) rec = {{"times", 0}, {"timeStamp", 0}};
    int64_t times = val::intOr(rec, "times", 0);
    const Value before = rec;
    if (times == 0) rec["timeStamp"] = static_cast<int64_t>(std::time(nullptr));
    if (times < MainUIConst::INVITE_OFFLINE_NOTIFICATION_TIMES &&
        beginRequest(URLConst::API_METHOD_INVITE_OFFLINE_NOTIFICATION)) {
        rec["times"] = times + 1;
        pushOf_ = playerId;
        pushWas_ = before;
        auto it = g.otherPlayerInfo.find(val::idKey(playerId));
        const std::string uid = it != g.otherPlayerInfo.end() && it->second ? it->second->userId : std::string();
        MainUICommand::instance().inviteOfflineNotification({{"userId", uid}, {"playerId", playerId}});
    }
    data.save();
    used_.insert(playerId);
    if (button) button->setEnabled(false);
}

void FriendWnd::pushFailed() {
    // The push that did not go out is not counted against the friend.
    auto& data = GameData::instance();
    Value& all = data["inviteOfflineNotificationDic"];
    if (all.is_object() && pushWas_.is_object()) {
        Value& mine = all[val::idKey(GlobalVars::instance().selfInfo->playerId)];
        if (mine.is_object()) mine[val::idKey(pushOf_)] = pushWas_;
        data.save();
    }
    used_.erase(pushOf_);
    rebindShown();
    DOWNTIP::show(Lang::instance().parse(LangConst::GLOBAL_SEND_FAILED));
}
