/*
 * Builds and drives a full-screen board of ranked rows with five sliding tabs. A tap on a tab
 * slides the marker and then sends that tab's request; handleData takes the rows of a board, turns
 * them into entries_ and lets the list bind them on demand through bindRow. A rebuilt row forgets
 * its widgets, so the used state of its button lives in spent_, keyed by the entry's index, and is
 * read back at each bind. The two tournament boards also take the player's own record from
 * LobbyInfoModel, which onOpen asks for ahead of any tab change. Lost requests come back through
 * the two handlers below, which free the button and rebind the rows that exist.
 */
#include "app/views/social/NewRankWnd.h"

#include <algorithm>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/MainUIConst.h"
#include "app/const/RoomConst.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/FacebookFeedManager.h"
#include "app/sdk/FacebookSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/common/CircleAvatar.h"
#include "app/views/social/SocialRows.h"
#include "common/DownTip.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(NewRankWnd, [](engine::Node* parent) { return NewRankWnd::create(parent); });
REQUEST_LOST(NewRankWnd, "NewRankWnd", URLConst::API_METHOD_FRIEND_SEND, [](NewRankWnd& w) {
    w.friendRequestFailed();
    DOWNTIP::show(Lang::instance().parse(LangConst::GLOBAL_SEND_FAILED));
});
REQUEST_LOST(NewRankWnd, "NewRankWnd", URLConst::API_METHOD_ENTER_ROOM, [](NewRankWnd& w) {
    w.traceLost();
    DOWNTIP::show(Lang::instance().parse(LangConst::GLOBAL_NETWORK_CONNECT_ERROR));
});

namespace {
// A rank number of any length inside its plate: the font gives way, drawn at
// its own size, down to a legible floor.
void fitPlate(engine::Text& n, float plateWidth) {
    // The plate keeps 12 units free in total. For a plate 60 wide, room is 48, so a number 64 wide
    // at size 30 is drawn at 30 * 48 / 64 = 22.5. Below size 12 it shrinks no further and may
    // overrun the plate.
    const float room = plateWidth - 12;
    const float w = n.getContentSize().width;
    // The w > 0 test matters for a plate narrower than 12: room is then negative, and an empty
    // text of width 0 would otherwise pass the first test and divide by zero.
    if (w > room && w > 0) n.setFontSize(std::max(12.0f, n.getFontSize() * room / w));
}
}  // namespace

// Uses asking_, set when the request went out, to find the row. Erasing the mark alone changes
// nothing on screen, so the shown rows are bound again to enable the button.
void NewRankWnd::friendRequestFailed() {
    spent_.erase(asking_);
    rebindShown();
}

// Same pattern as friendRequestFailed, but with tracing_, so a friendship request and a room trace
// keep separate row indices.
void NewRankWnd::traceLost() {
    spent_.erase(tracing_);
    rebindShown();
}

// Rows without a live widget yield null and are skipped; they pick up the current spent_ state
// when the list binds them later.
void NewRankWnd::rebindShown() {
    for (size_t i = 0; i < list_->getRowCount(); ++i)
        if (auto row = list_->rowForIndex(i)) bindRow(*row, i);
}

namespace {
const engine::Size kRow{1100, 100};
constexpr engine::Color3B kChosen{54, 29, 74};
constexpr engine::Color3B kLight{239, 219, 255};
// Distance between the centres of neighbouring tabs; marker, touch areas and captions are all laid
// out from it.
constexpr float kTabW = 214;

// The default anchor makes pos the left edge at mid-height, which suits names and chip counts that
// grow to the right. Centred texts pass {0.5, 0.5} instead.
std::shared_ptr<engine::Text> label(const std::string& text, float size, engine::Vec2 pos, const char* name,
                                    engine::Vec2 anchor = {0, 0.5f}) {
    auto t = std::make_shared<engine::Text>(text, "Tahoma", size);
    t->setName(name);
    t->setAnchorPoint(anchor);
    t->setPosition(pos);
    return t;
}

engine::ButtonPtr rowButton(const char* normal, const char* pressed, const std::string& caption, float size = 22) {
    auto b = std::make_shared<engine::Button>(normal, pressed, pressed);
    b->setName("rankrowbtn");
    b->setTitleText(caption);
    b->setTitleFontSize(size);
    b->setPosition({kRow.width - 110, kRow.height / 2});
    return b;
}

// Accepts a field sent as text or as an integer, so ids and chip counts read the same either way.
// A missing field or one of another type gives an empty string.
std::string textField(const Value& row, const char* key) {
    if (auto t = val::text(row, key)) return *t;
    if (auto i = val::integer(row, key)) return std::to_string(*i);
    return "";
}

// Returns a pointer into the lobby model itself, not a copy, so writes through it change the
// shared record. Null means the rank data is not an object or holds no self_player object. Every
// channel other than Sit-N-Go reads the Spin-N-Go data, so callers must check for a tournament
// channel first.
Value* ownRecord(int channel) {
    auto& lobby = LobbyInfoModel::instance().lobbyInfo;
    Value& data = channel == MainUIConst::RANK_CHANNEL_SIT_N_GO ? lobby.sitngoRankData : lobby.spinAndGoRankData;
    if (!data.is_object()) return nullptr;
    auto it = data.find("self_player");
    return it != data.end() && it->is_object() ? &*it : nullptr;
}
}  // namespace

NewRankWnd::NewRankWnd(engine::Node* parent) : Wnd(std::string(WND_KEY), WndParams{parent, 10, 1, true, {}, {}}) {
    setName("NewRankWnd");
}

std::shared_ptr<NewRankWnd> NewRankWnd::create(engine::Node* parent, Value) { return makeWnd<NewRankWnd>(parent); }

// The rank may come as a number or as text: 57 and "57" both give "57". 0, negative numbers, 100
// and a missing field give ">99".
std::string NewRankWnd::ownRankText(const Value& self) {
    auto r = val::integer(self, "now_rank");
    if (!r) {
        if (auto t = val::text(self, "now_rank")) {
            try {
                // stoll throws on text that has no leading number or does not fit; the catch
                // leaves r empty, which ends in ">99".
                r = std::stoll(*t);
            } catch (...) {
            }
        }
    }
    return r && *r > 0 && *r <= 99 ? std::to_string(*r) : ">99";
}

std::string NewRankWnd::rankImage(size_t rank) {
    switch (rank) {
        case 1: return "rank/firstrank.png";
        case 2: return "rank/secrank.png";
        case 3: return "rank/thirdrank.png";
        default: return "rank/otherrank.png";
    }
}

void NewRankWnd::onOpen() {
    const auto win = engine::director().getWinSize();
    auto bg = std::make_shared<engine::ImageView>("common/mainBg.jpg");
    bg->setName("rankbg");
    bg->setContentSize(win);
    bg->setPosition({win.width / 2, win.height / 2});
    addChild(bg, 0);
    addChild(label(Lang::instance().parse(LangConst::GLOBAL_RANK), 36, {win.width / 2, win.height - 40}, "ranktitle",
                   {0.5f, 0.5f}),
             1);
    auto bar = std::make_shared<engine::ImageView>("rank/newslidebg.png");
    bar->setName("rankslidebg");
    bar->setPosition({win.width / 2, win.height - 105});
    addChild(bar, 1);
    const float barH = bar->getContentSize().height;
    // Centre of the first tab, with the five tabs centred as a block. For a bar 1100 wide: (1100 -
    // 1070) / 2 + 107 = 122, which puts tab 3 at 122 + 428 = 550, the middle of the bar.
    const float x0 = (bar->getContentSize().width - kTabW * kTabs) / 2 + kTabW / 2;
    marker_ = std::make_shared<engine::ImageView>("rank/xslideitem.png");
    marker_->setName("rankslideitem");
    marker_->setPosition({x0, barH / 2});
    bar->addChild(marker_, 1);
    const std::array<std::string_view, kTabs> keys = {LangConst::RANK_ALL, LangConst::RANK_FRIEND, LangConst::RANK_FB,
                                                      LangConst::RANK_SITANDGO, LangConst::RANK_SPINANDGO};
    for (int i = 1; i <= kTabs; ++i) {
        auto area = std::make_shared<engine::ImageView>("rank/xslideitem.png");
        area->setName("ranktab" + std::to_string(i));
        // An invisible touch area above the marker and the captions (layers 3, 1 and 2), so the
        // tap lands here whichever of them is drawn below.
        area->setOpacity(0);
        area->setPosition({x0 + kTabW * static_cast<float>(i - 1), barH / 2});
        area->setTouchEnabled(true);
        area->addClickEventListener([this, i](engine::Widget*) { selectTab(i); });
        bar->addChild(area, 3);
        tabAreas_[i - 1] = area;
        auto caption = label(Lang::instance().parse(keys[i - 1]), 26, area->getPosition(), "ranktabtxt", {0.5f, 0.5f});
        caption->setName("ranktabtxt" + std::to_string(i));
        caption->setTextColor(kLight);
        bar->addChild(caption, 2);
        captions_[i - 1] = caption;
    }
    // The opening board's caption reads dark on the marker too.
    captions_[0]->setTextColor(kChosen);
    auto close = std::make_shared<engine::Button>("rank/closebtn.png", "rank/clostbtn.png");
    close->setName("rankclose");
    close->setPosition({win.width - 50, win.height - 45});
    addChild(close, 2);
    onClick(close, [this] { dispose(); });

    list_ = std::make_shared<engine::ListView>();
    list_->setName("ranklist");
    list_->setContentSize({kRow.width, win.height - 170});
    list_->setItemsMargin(6);
    list_->setClippingEnabled(true);
    list_->setPosition({(win.width - kRow.width) / 2, 20});
    addChild(list_, 1);
    registerKey();
    // The opening board has to be requested here: preSelect_ starts at 1, so selectTab(1) would
    // return at once.
    MainUICommand::instance().loadRankList();
    // handleData reads the own record from the lobby model at the moment the rows arrive, so both
    // tournament ranks are requested at opening instead of on the tab tap.
    MainUICommand::instance().getSpinAndSitSelfRank({{"rankType", RoomConst::SitngoRoomType}});
    MainUICommand::instance().getSpinAndSitSelfRank({{"rankType", RoomConst::SpinAndGoRoomType}});
}

void NewRankWnd::selectTab(int tab) {
    // Taps during a slide are dropped, not queued, and a tap on the current tab sends nothing.
    if (tab < 1 || tab > kTabs || lock_ || tab == preSelect_) return;
    lock_ = true;
    // The old caption must be recoloured before preSelect_ is overwritten, since preSelect_ is
    // what tells which one it was.
    captions_[preSelect_ - 1]->setTextColor(kLight);
    captions_[tab - 1]->setTextColor(kChosen);
    preSelect_ = tab;
    // The slide can outlast the window, so the callback holds a weak reference and does nothing
    // once the window is gone.
    std::weak_ptr<Node> weak = weak_from_this();
    marker_->stopAllActions();
    marker_->runAction(
        engine::seq(engine::moveTo(kSlideSeconds, tabAreas_[tab - 1]->getPosition()), engine::callFunc([weak, tab] {
                        auto self = std::static_pointer_cast<NewRankWnd>(weak.lock());
                        if (!self) return;
                        // The request goes out after the slide has ended. The lock covers the
                        // slide alone, not the wait for the reply.
                        self->sendRequest(tab);
                        self->lock_ = false;
                    })));
}

// The first three tabs pass their own number as the board; the last two go through a different
// command, with a room type and a start of 0.
void NewRankWnd::sendRequest(int tab) {
    auto& cmd = MainUICommand::instance();
    switch (tab) {
        case 1: cmd.loadRankList(1, 1); break;
        case 2: cmd.loadRankList(2, 1); break;
        case 3: cmd.loadRankList(3, 1); break;
        case 4: cmd.getSpinAndSitRankList({{"rankType", RoomConst::SitngoRoomType}, {"start", 0}}); break;
        case 5: cmd.getSpinAndSitRankList({{"rankType", RoomConst::SpinAndGoRoomType}, {"start", 0}}); break;
        default: break;
    }
}

void NewRankWnd::handleData(const Value& rows, int channel) {
    // Anything but an array counts as an empty board, so a bad reply clears the list instead of
    // leaving the previous rows.
    rows_ = rows.is_array() ? rows : Value::array();
    channel_ = channel;
    entries_.clear();
    // spent_ holds indices into the old entries_; kept, they would disable buttons of unrelated
    // rows on the new board.
    spent_.clear();
    ownLine_ = false;
    const bool tourney =
        channel == MainUIConst::RANK_CHANNEL_SIT_N_GO || channel == MainUIConst::RANK_CHANNEL_SPIN_N_GO;
    if (tourney) {
        // The rank text is written into the shared lobby record before it is put in front of the
        // list. Rank 0 marks this entry as the own line for bindRow.
        if (Value* self = ownRecord(channel)) {
            (*self)["rank"] = ownRankText(*self);
            entries_.push_back({*self, 0});
            ownLine_ = true;
        }
    }
    // Ranks count the valid rows, not the entries: [A, null, B] gives A rank 1 and B rank 2. With
    // an own line in front, A sits at index 1; without it, at index 0. Index and rank are
    // therefore not interchangeable.
    size_t rank = 0;
    for (const auto& row : rows_)
        if (row.is_object()) entries_.push_back({row, ++rank});
    // Only the rows in view exist: a board of a hundred rows asks for a few avatars at a time.
    list_->setReusableRows(
        entries_.size(), kRow, [] { return makeRowShell(); },
        [this](engine::Widget& item, size_t index) { bindRow(item, index); });
}

engine::WidgetPtr NewRankWnd::makeRowShell() {
    auto item = std::make_shared<engine::Layout>();
    item->setContentSize(kRow);
    item->setBackGroundImage("rank/itembg.png", true);
    item->setBackGroundImageCapInsets(16, 16, 16, 16);
    return item;
}

void NewRankWnd::bindRow(engine::Widget& item, size_t index) {
    // The shell may still carry the content of another entry, so it is emptied first. That also
    // lets rebindShown call this on a row already filled.
    item.removeAllChildren();
    if (index >= entries_.size()) return;
    const Entry& e = entries_[index];
    if (e.rank == 0) fillOwnLine(item, e.data, index);
    else fillRow(item, e.data, e.rank, index);
}

void NewRankWnd::fillRow(engine::Widget& item, const Value& row, size_t rank, size_t index) {
    const int channel = channel_;
    item.setName("rankrow" + std::to_string(channel));
    auto plate = std::make_shared<engine::ImageView>(rankImage(rank));
    plate->setName("rankplate");
    plate->setPosition({60, kRow.height / 2});
    item.addChild(plate);
    // The first three ranks have their own picture and get no number on it.
    if (rank > 3) {
        auto n =
            label(std::to_string(rank), 30, {plate->getContentSize().width / 2, plate->getContentSize().height / 2},
                  "ranknumber", {0.5f, 0.5f});
        fitPlate(*n, plate->getContentSize().width);
        plate->addChild(n);
    }
    auto avatar = CircleAvatar::create(80);
    avatar->setPosition({160, kRow.height / 2});
    item.addChild(avatar);
    avatar->load(textField(row, "uid"), true);
    item.addChild(label(socialrows::shortName(textField(row, "player_name")), 28, {220, kRow.height / 2}, "rankname"));
    const bool tourney =
        channel == MainUIConst::RANK_CHANNEL_SIT_N_GO || channel == MainUIConst::RANK_CHANNEL_SPIN_N_GO;
    auto chipIcon = std::make_shared<engine::ImageView>("rank/smallchips.png");
    chipIcon->setPosition({560, kRow.height / 2});
    item.addChild(chipIcon);
    // Tournament rows carry the amount in win_chips, the other boards in chips.
    item.addChild(label(StringTools::numberShorten(textField(row, tourney ? "win_chips" : "chips")), 26,
                        {590, kRow.height / 2}, "rankchips"));
    auto& lang = Lang::instance();
    if (channel == MainUIConst::RANK_CHANNEL_ALL) {
        auto b =
            rowButton("rank/addfriendbtn1.png", "rank/addfriendbtn2.png", "+" + lang.parse(LangConst::GLOBAL_FRIEND));
        // The id is copied out because row refers into entries_, which the next handleData clears
        // while the click handler may still exist.
        const Value pid = row.value("player_id", Value());
        // The handler belongs to the button, so a strong reference to the button inside it would
        // keep the button alive in a cycle.
        std::weak_ptr<engine::Button> weakBtn = b;
        b->setEnabled(!spent_.count(index));
        onClick(b, [this, index, pid, weakBtn] {
            // One friendship request at a time; its answer frees the buttons.
            if (!beginRequest(URLConst::API_METHOD_FRIEND_SEND)) return;
            // Marked after beginRequest has agreed, so a refused tap leaves the button usable.
            spent_.insert(index);
            asking_ = index;
            MainUICommand::instance().addFriend(
                {{"playerId", pid}, {"msg", Lang::instance().parse(LangConst::ROOM_LET_US_MAKE_FRIEND)}});
            if (auto btn = weakBtn.lock()) btn->setEnabled(false);
        });
        item.addChild(b);
    } else if (channel == MainUIConst::RANK_CHANNEL_FRIENDS) {
        auto b = rowButton("rank/krimbtn1.png", "rank/krimbtn2.png", lang.parse(LangConst::GLOBAL_LOBBY), 26);
        const std::string key = val::idKey(row.value("player_id", Value()));
        std::weak_ptr<engine::Button> weakBtn = b;
        b->setEnabled(!spent_.count(index));
        onClick(b, [this, index, key, weakBtn] {
            // One trace at a time: the first one's reply leaves the lobby or says why not.
            if (requestPending(URLConst::API_METHOD_ENTER_ROOM)) return;
            spent_.insert(index);
            auto& others = GlobalVars::instance().otherPlayerInfo;
            // The room is looked up at the tap, not at binding, so the id is the one known at that
            // moment. An unknown player gives room 0.
            auto it = others.find(key);
            const int64_t room = it != others.end() && it->second ? it->second->inRoomId : 0;
            // The room test stands first: with room 0, beginRequest is not called and tracing_
            // keeps its value. The row still counts as used.
            if (room > 0 && beginRequest(URLConst::API_METHOD_ENTER_ROOM)) {
                tracing_ = index;
                MainUICommand::instance().enterRoom(room, false, 1);
            }
            if (auto btn = weakBtn.lock()) btn->setEnabled(false);
        });
        item.addChild(b);
    } else if (channel == MainUIConst::RANK_CHANNEL_FB_FRIENDS) {
        auto b = rowButton("rank/krimbtn1.png", "rank/krimbtn2.png",
                           lang.parse(LangConst::GLOBAL_SEND) + " " + lang.parse(LangConst::GLOBAL_CHIP));
        const std::string uid = textField(row, "uid");
        std::weak_ptr<engine::Button> weakBtn = b;
        b->setEnabled(!spent_.count(index));
        onClick(b, [this, index, uid, weakBtn] {
            // The result callback is empty, so the outcome of the invitation does not enable the
            // button again.
            spent_.insert(index);
            const std::string name = GlobalVars::instance().selfInfo->playerName;
            FacebookSDK::instance().inviteFriends(
                FacebookSDK::INVITE_ONE, Lang::instance().parse(LangConst::GLOBAL_INVITE_FRIENDS_MSG, {name}),
                FacebookSDK::INVITE_FRIEND_GIVE_CHIPS, [](const std::string&) {}, uid);
            if (auto btn = weakBtn.lock()) btn->setEnabled(false);
        });
        item.addChild(b);
    } else {
        // Tournament rows end in a record instead of a button: 3 wins in 10 matches reads "3/10".
        item.addChild(label(textField(row, "win_times") + "/" + textField(row, "match_times"), 26,
                            {kRow.width - 110, kRow.height / 2}, "rankrecord", {0.5f, 0.5f}));
    }
}

void NewRankWnd::fillOwnLine(engine::Widget& item, const Value& self, size_t index) {
    const int channel = channel_;
    // The text is worked out once, then shown on the plate and captured by the share button, so
    // the shared rank is the one displayed.
    const std::string rankText = ownRankText(self);
    item.setName("rankown" + std::to_string(channel));
    auto plate = std::make_shared<engine::ImageView>("rank/otherrank.png");
    plate->setName("rankplate");
    plate->setPosition({60, kRow.height / 2});
    // A fixed size of 18 is enough without fitPlate, as ownRankText returns at most three
    // characters. The plain plate is used even when the own rank is 1 to 3.
    plate->addChild(label(rankText, 18, {plate->getContentSize().width / 2, plate->getContentSize().height / 2},
                          "ownranknumber", {0.5f, 0.5f}));
    item.addChild(plate);
    auto avatar = CircleAvatar::create(80);
    avatar->setPosition({160, kRow.height / 2});
    item.addChild(avatar);
    avatar->load(textField(self, "uid"), true);
    item.addChild(label(socialrows::shortName(textField(self, "player_name")), 28, {220, kRow.height / 2}, "rankname"));
    auto chipIcon = std::make_shared<engine::ImageView>("rank/smallchips.png");
    chipIcon->setPosition({560, kRow.height / 2});
    item.addChild(chipIcon);
    item.addChild(
        label(StringTools::numberShorten(textField(self, "win_chips")), 26, {590, kRow.height / 2}, "rankchips"));
    auto share = rowButton("rank/feedfbbtn1.png", "rank/feedfbbtn2.png", "f");
    share->setName("rankshare");
    std::weak_ptr<engine::Button> weakBtn = share;
    // The own line is always entry 0, so its share button uses that index in spent_ and stays
    // disabled through scrolling until the board is refilled.
    share->setEnabled(!spent_.count(index));
    onClick(share, [this, index, channel, rankText, weakBtn] {
        spent_.insert(index);
        auto& feeds = FacebookFeedManager::instance();
        FeedCallData data;
        data.arr = {rankText};
        feeds.call(
            channel == MainUIConst::RANK_CHANNEL_SIT_N_GO ? &feeds.SIT_AND_GO_RANK_FEED : &feeds.SPIN_AND_GO_RANK_FEED,
            std::move(data));
        if (auto btn = weakBtn.lock()) btn->setEnabled(false);
    });
    item.addChild(share);
}
