/*
 * Shows the lobby's rooms in five tabs, with sorting, three filters, a search by room number and
 * entry by touching a row. Lists are cached per tab in LobbyInfoModel's _roomListDic:
 * handleRoomListData asks for a missing one, and otherwise copies the rows that pass the filters
 * into shown_, from which the visible cells are bound. Sorting rewrites the cached list, a filter
 * changes only a flag, and refresh drops the cached list; all three then go through relist. Row
 * indices from the list widget refer to shown_, not to the cached list.
 */
#include "app/views/lobby/RoomListWnd.h"

#include <algorithm>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/common/RowText.h"
#include "common/DownTip.h"
#include "common/LoadingActionLayer.h"
#include "common/Progress.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"

using engine::Value;
namespace val = engine::val;

namespace {

// Tabs are numbered from 1, so entry t - 1 belongs to tab t, here and in kTabCaptions. The same
// number is the cache key and the "room_type" of the request, so the order must not change on its
// own.
constexpr std::array<const char*, RoomListWnd::kTabs> kTabImages = {"xinshouX", "chujiX", "zhongjiX", "gaojiX",
                                                                    "fastX"};
// The field each column sorts by, at index column - 1. A column that shows a pair sorts by one
// half of it: the third shows _R_MinBuy/_R_MaxBuy and sorts by _R_MaxBuy.
constexpr std::array<const char*, RoomListWnd::kColumns> kSortKeys = {"room_id", "_R_Blind", "_R_MaxBuy", "onplay"};
constexpr const char* kArrowDown = "NormalRoomList/ydown.png";  // ascending
constexpr const char* kArrowUp = "NormalRoomList/yup.png";      // descending
const engine::Size kRowSize{1180, 62};
constexpr float kColumnX[RoomListWnd::kColumns] = {230, 530, 800, 1050};
// The id and name stay clear of the marks on the left and of the stakes.
constexpr float kNameWidth = 300;

const std::array<std::string_view, RoomListWnd::kTabs> kTabCaptions = {
    LangConst::LOBBY_TAB_NEWER, LangConst::LOBBY_TAB_PRIMARY, LangConst::LOBBY_TAB_INTERMEDIATE,
    LangConst::LOBBY_TAB_SENIOR, LangConst::LOBBY_TAB_QUICK};
// The caption sits right of the tab's suit mark, inside its rim.
constexpr float kTabCaptionX = 130;
constexpr float kTabCaptionWidth = 150;
constexpr engine::Color3B kTabInk{20, 20, 26};
// The top bar's height: the settings popup dims the screen below it.
constexpr float kSettingDimTop = 80;
constexpr engine::Color3B kTabMuted{200, 210, 224};

// The unselected picture has a "1" before the extension: tab 1 gives "xinshouX.png" when selected
// and "xinshouX1.png" when not. `tab` must be within 1..kTabs, as it indexes the array unchecked.
std::string tabImage(int tab, bool selected) {
    return std::string("NormalRoomList/") + kTabImages[static_cast<size_t>(tab - 1)] + (selected ? "" : "1") + ".png";
}

// The tab's image and the colour of its caption for its state.
void showTab(engine::ImageView& img, int tab, bool selected) {
    img.loadTexture(tabImage(tab, selected));
    if (auto caption = img.findAs<engine::Text>("tabtxt" + std::to_string(tab)))
        caption->setTextColor(selected ? kTabInk : kTabMuted);
}

using row_text::numberOf;

std::shared_ptr<engine::Text> textNode(const engine::Node& n, std::string_view name) {
    return n.findAs<engine::Text>(name);
}

using row_text::setFitting;

// Eighteen digits fit a signed 64-bit number whatever they are, since its maximum has nineteen.
// Signs, spaces and an empty text are refused.
bool plainDigits(const std::string& s) {
    return !s.empty() && s.size() <= 18 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

WND_CATALOGUE(RoomListWnd, [](engine::Node* parent) { return RoomListWnd::create(parent); });

// parentScene_ is a plain pointer used later by enterRoom for its loading layer; the window does
// not own the parent, which has to outlive it.
RoomListWnd::RoomListWnd(engine::Node* parent, Value params)
    : Wnd(std::string(WND_KEY), WndParams{parent, 0, 1, true, LAYOUT, {}}),
      parentScene_(parent),
      params_(std::move(params)) {
    setName(std::string(WND_KEY));
}

std::shared_ptr<RoomListWnd> RoomListWnd::create(engine::Node* parent, Value params) {
    return makeWnd<RoomListWnd>(parent, std::move(params));
}

// Picks the first tab from level and money. Below level 8 the limits are 1000 and 10000, so 5000
// gives tab 2 and exactly 1000 gives tab 1. From level 8 on the lowest result is 2, and more than
// 100000 gives 4. The quick tab, 5, is never picked here.
int RoomListWnd::calcRoomType() {
    const auto& own = *GlobalVars::instance().selfInfo;
    if (own.level < 8) return own.money > 10000 ? 3 : own.money > 1000 ? 2 : 1;
    return own.money > 100000 ? 4 : own.money > 10000 ? 3 : 2;
}

// A remembered tab wins if it is in range, otherwise calcRoomType decides. buildScreen has to run
// first, because selecting a tab fills list_ and repaints the images in tabs_.
void RoomListWnd::onOpen() {
    auto& gv = GlobalVars::instance();
    const int tab = gv.lastSelectedRoomType >= 1 && gv.lastSelectedRoomType <= kTabs
                        ? static_cast<int>(gv.lastSelectedRoomType)
                        : calcRoomType();
    buildScreen();
    // Registered before the first listing: its reply may come at once.
    registerKey();
    updateSelectedRoomType(tab, tab);
    buildSetting();
}

// Finds the layout's widgets, fits them to the screen height and wires the buttons, column heads,
// tabs and rows. It requests nothing; the first listing is left to updateSelectedRoomType.
void RoomListWnd::buildScreen() {
    const engine::Size win = engine::director().getWinSize();
    auto bg = std::make_shared<engine::ImageView>("NormalRoomList/roombg.jpg");
    bg->setName("roombg");
    bg->setAnchorPoint({0, 0});
    bg->setContentSize(win);
    addChild(bg, -1);
    auto topBanner = need("topbanner");
    auto roomTitle = need("roomtitle");
    list_ = need<engine::ListView>("roomlist");
    auto back = need<engine::Button>("backbtn");
    auto topUpButton = need<engine::Button>("topupbtn");
    auto refreshButton = need<engine::Button>("refreshbtn");
    auto settingButton = need<engine::Button>("settingbtn");
    auto onlyQuick = need<engine::Button>("diangou");
    quickTick_ = need("gou");
    auto desk = need("desk");

    // The layout is drawn for 1280 x 720; on taller or shorter screens the top
    // bars keep to the top edge and the list takes the height between.
    const float dy = win.height - 720;
    if (auto root = layout()) root->setContentSize(win);
    for (const auto& n : {topBanner, roomTitle}) n->setPosition({n->getPositionX(), n->getPositionY() + dy});
    const engine::Size sz = list_->getContentSize();
    // On a screen 800 high dy is 80, so the list grows by 80. On a very low screen it keeps the
    // height of one row instead of reaching zero or less.
    list_->setContentSize({sz.width, std::max(kRowSize.height, sz.height + dy)});

    setText("chiptxt", StringTools::partNum(GlobalVars::instance().selfInfo->money));
    setKeyText("quicktxt", LangConst::LOBBY_QUICK_ROOM);
    const std::array<std::string_view, kColumns> heads = {LangConst::ROOM_ID_ROOM, LangConst::ROOM_SMALL_BIG_BLIND,
                                                          LangConst::ROOM_MIN_BUY, LangConst::ROOM_PLAYER};
    for (int c = 1; c <= kColumns; ++c) {
        const std::string n = std::to_string(c);
        const size_t i = static_cast<size_t>(c - 1);
        auto head = need<engine::Text>("titletxt" + n);
        setKeyText("titletxt" + n, heads[i]);
        arrows_[i] = need<engine::ImageView>("arrow" + n);
        arrows_[i]->loadTexture(kArrowUp);
        // Has to follow setKeyText: the heading's width depends on the text of the current
        // language.
        keepArrowClear(*head, *arrows_[i]);
        // Heading and arrow both take the touch, so either one sorts the column. `c` is captured
        // by value because the loop variable changes.
        for (const engine::WidgetPtr& w : {engine::WidgetPtr(head), engine::WidgetPtr(arrows_[i])}) {
            w->setTouchEnabled(true);
            w->addTouchEventListener([this, c](engine::Widget*, engine::Widget::TouchEventType t) {
                if (t == engine::Widget::TouchEventType::Began) touchColumn(c);
            });
        }
    }
    onClick(back, [this] { dispose(); });
    onClick(topUpButton, &RoomListWnd::topUp);
    onClick(refreshButton, &RoomListWnd::refresh);
    onClick(settingButton, &RoomListWnd::toggleSetting);
    onClick(onlyQuick, &RoomListWnd::toggleOnlyQuick);
    quickTick_->setVisible(false);

    // The layout's own tab buttons are hidden; the images "tab1" to "tab5" take the touches in
    // their place.
    for (const char* n : {"xinshoubtn", "chujibtn", "zhongjibtn", "gaojibtn", "fastbtn"})
        need(*desk, n)->setVisible(false);
    for (int t = 1; t <= kTabs; ++t) {
        auto img = need<engine::ImageView>(*desk, "tab" + std::to_string(t));
        // The caption in the area's language; a long one shrinks to the tab.
        auto caption = std::make_shared<engine::Text>(Lang::instance().parse(kTabCaptions[static_cast<size_t>(t - 1)]),
                                                      "Tahoma", 26);
        caption->setName("tabtxt" + std::to_string(t));
        caption->setPosition({kTabCaptionX, img->getContentSize().height / 2});
        const float cw = caption->getContentSize().width;
        // Only shrinks: a caption 200 wide gets scale 0.75 to fill 150, a shorter one keeps its
        // size.
        if (cw > kTabCaptionWidth) caption->setScale(kTabCaptionWidth / cw);
        img->addChild(caption, 1);
        // Comes after the caption is named and added, since showTab looks it up by name to colour
        // it. Every tab starts unselected, and onOpen then selects one.
        showTab(*img, t, false);
        img->setTouchEnabled(true);
        img->addTouchEventListener([this, t](engine::Widget*, engine::Widget::TouchEventType e) {
            if (e == engine::Widget::TouchEventType::Began) updateSelectedRoomType(t, t);
        });
        tabs_[static_cast<size_t>(t - 1)] = img;
    }

    list_->setItemsMargin(4);
    list_->addItemEventListener([this](engine::ListView* lv, engine::ListView::EventType e) {
        if (e == engine::ListView::EventType::SelectedItemEnd && lv->getCurSelectedIndex() >= 0)
            chooseRow(static_cast<size_t>(lv->getCurSelectedIndex()));
    });
}

// Builds the hidden popup with the two filter boxes and the room number field. Ticking a box
// relists at once through its setter; the number is read only when the search button is pressed.
void RoomListWnd::buildSetting() {
    setting_ = engine::LayoutLoader::instance().load(SETTING_LAYOUT);
    if (!setting_) {
        markBroken(std::string("missing layout: ") + SETTING_LAYOUT);
        // An empty widget stands in for a layout that failed to load, so setting_ is never null
        // when toggleSetting uses it.
        setting_ = std::make_shared<engine::Widget>();
    }
    setting_->setVisible(false);
    addChild(setting_, 10);
    {
        // The rows under the open popup are dimmed, the top bar that holds its
        // button is not: the list stays clearly behind the popup.
        const engine::Size win = engine::director().getWinSize();
        auto dim = std::make_shared<engine::LayerColor>(engine::Color4B{0, 0, 0, Wnd::kDimAlpha});
        dim->setName("settingdim");
        // At a screen height of 720 the dim covers the lower 640 and leaves the top 80 clear.
        dim->setContentSize({win.width, win.height - kSettingDimTop});
        setting_->addChild(dim, -1);
    }
    auto bg = need<engine::Widget>(*setting_, "roomsettingbg");
    auto hideFull = need<engine::CheckBox>(*setting_, "hidefull");
    auto hideEmpty = need<engine::CheckBox>(*setting_, "hideempty");
    roomIdField_ = need<engine::TextField>(*setting_, "inputroomid");
    auto searchButton = need<engine::Button>(*setting_, "searchbtn");
    // Under the top bar whatever the screen's height.
    bg->setPosition({bg->getPositionX(), bg->getPositionY() + engine::director().getWinSize().height - 720});
    bg->setTouchEnabled(true);
    // Touches on the popup's background stop there and do not choose a room in the list behind it.
    bg->setSwallowTouches(true);
    setKeyText("hidefulltxt", LangConst::ROOM_NOT_FULL);
    setKeyText("hideemptytxt", LangConst::ROOM_NOT_EMPTY);
    for (const auto& [box, fn] :
         {std::pair{hideFull, &RoomListWnd::setHideFull}, std::pair{hideEmpty, &RoomListWnd::setHideEmpty}}) {
        box->setSelected(false);
        // `fn = fn` makes a copy to capture, because a structured binding cannot be captured by
        // name in C++17.
        box->addEventListener(
            [this, fn = fn](engine::CheckBox* c, engine::CheckBox::EventType) { (this->*fn)(c->isSelected()); });
    }
    roomIdField_->setPlaceHolder(Lang::instance().parse(LangConst::LOBBY_INPUT_ROOM_ID));
    onClick(searchButton, &RoomListWnd::search);
}

// Switches to `tab`, ignoring numbers out of range. `index` is what is remembered for the next
// opening, and it is stored even when the tab is already selected; that case then stops, so
// touching the current tab neither reloads nor scrolls the list.
void RoomListWnd::updateSelectedRoomType(int tab, int index) {
    if (tab < 1 || tab > kTabs) return;
    GlobalVars::instance().lastSelectedRoomType = index;
    if (tab == preSelect_) return;
    currentType_ = tab;
    handleRoomListData(tab);
    if (auto img = tabs_[static_cast<size_t>(tab - 1)]) showTab(*img, tab, true);
    // preSelect_ is 0 until the first selection, when there is no old tab to repaint. It is
    // updated last because it still names the old tab here.
    if (preSelect_ != 0)
        if (auto old = tabs_[static_cast<size_t>(preSelect_ - 1)]) showTab(*old, preSelect_, false);
    preSelect_ = tab;
}

// Lists the rooms cached under `listKey`, or asks for them when there are none. Only an absent key
// causes a request: a cached empty list, or a value that is not an array, shows no rows and asks
// for nothing.
void RoomListWnd::handleRoomListData(int64_t listKey) {
    LoadingActionLayer::removeCurrent();
    auto& dic = LobbyInfoModel::instance().lobbyInfo._roomListDic;
    auto it = dic.find(listKey);
    if (it == dic.end()) {
        // The loading layer goes up before the request is sent. A reply that comes at once and
        // lists the rooms can then take it down through removeCurrent above.
        LoadingActionLayer::show(kListWaitSeconds, this);
        MainUICommand::instance().loadRoomList({{"room_type", listKey}});
        return;
    }
    // shown_ must be complete before setReusableRows, which is given its size and whose binder
    // reads it by index.
    shown_.clear();
    shownKey_ = listKey;
    if (it->second.is_array())
        for (const auto& row : it->second)
            if (row.is_object() && !hidden(row)) shown_.push_back(row);
    // Only the rows in view are built; scrolling rebinds them.
    list_->setReusableRows(
        shown_.size(), kRowSize, [this] { return makeRowItem(); },
        [this](engine::Widget& item, size_t i) { bindRow(item, i); });
    list_->jumpToTop();
}

bool RoomListWnd::isEmpty(const Value& row) { return numberOf(row, "onplay") == 0; }
// An empty room is never full, so a record with 0 players and 0 seats, or with both fields
// missing, counts as empty only.
bool RoomListWnd::isFull(const Value& row) {
    return !isEmpty(row) && numberOf(row, "onplay") == numberOf(row, "sit_num");
}

// One matching filter is enough to hide a row. With both room filters on, 0 of 9 and 9 of 9 are
// hidden while 3 of 9 stays.
bool RoomListWnd::hidden(const Value& row) const {
    return (onlyQuick_ && !row.value("isSimpleRoom", false)) || (notFull_ && isFull(row)) ||
           (notEmpty_ && isEmpty(row));
}

// Builds the text of a column numbered from 1; any other number gives an empty text.
std::string RoomListWnd::columnText(const Value& row, int column) {
    // numberShorten is given text, so a field stored as a number is written out in digits first; a
    // missing field becomes "0".
    auto text = [&](const char* k) {
        return val::text(row.value(k, Value())).value_or(std::to_string(numberOf(row, k)));
    };
    switch (column) {
        case 1:
            return std::to_string(numberOf(row, "room_id")) + " / " +
                   val::text(row.value("_R_Name", Value())).value_or("");
        case 2:
            return StringTools::numberShorten(text("_R_Blind")) + "/" + StringTools::numberShorten(text("_R_BigBlind"));
        case 3:
            return StringTools::numberShorten(text("_R_MinBuy")) + "/" + StringTools::numberShorten(text("_R_MaxBuy"));
        case 4: return std::to_string(numberOf(row, "onplay")) + " / " + std::to_string(numberOf(row, "sit_num"));
        default: return {};
    }
}

// A long heading, or a narrow screen, would run the heading into its arrow.
void RoomListWnd::keepArrowClear(const engine::Node& head, engine::Node& arrow) {
    constexpr float GAP = 8;
    // Measured in world units, gap included: a heading ending at 200 and an arrow starting at 190
    // give 18. Zero or less means the arrow is already clear.
    const float over = head.getWorldBoundingBox().maxX() + GAP - arrow.getWorldBoundingBox().minX();
    if (over <= 0) return;
    float scale = 1;
    // Positions are in the parent's units, so the world distance is divided by the scales of all
    // ancestors: 18 at a total scale of 0.5 moves the arrow by 36. The lower bound of 0.01 keeps
    // the division from blowing up at scale 0.
    for (auto* n = arrow.getParent(); n; n = n->getParent()) scale *= n->getScaleX();
    arrow.setPositionX(arrow.getPositionX() + over / std::max(scale, 0.01f));
}

std::shared_ptr<Progress> RoomListWnd::makeRoomProcess(int64_t players, int64_t seats) {
    auto bar = Progress::create("MatchList/process2.png", "MatchList/process1.png");
    bar->setName("process");
    // 3 players on 9 seats give 33.3 percent; a record without seats gives 0 instead of dividing
    // by zero.
    const float pct = seats > 0 ? static_cast<float>(players) * 100.0f / static_cast<float>(seats) : 0.0f;
    bar->setProgress(pct);
    // The marker sits on the edge of the fill, at 40 on a bar 120 wide for 3 of 9. An empty or a
    // full bar has no such edge inside it and gets no marker.
    if (players > 0 && players < seats) {
        auto mark = std::make_shared<engine::Sprite>("MatchList/process3.png");
        mark->setName("process3");
        const engine::Size s = bar->getContentSize();
        mark->setPosition({s.width * std::clamp(pct, 0.0f, 100.0f) / 100.0f, s.height / 2});
        bar->addChild(mark, 2);
    }
    return bar;
}

// Makes a blank cell without room data, since the list reuses cells for different rows. The two
// marks share one place and start hidden; the player bar and the fourth column are added by
// bindRow.
engine::WidgetPtr RoomListWnd::makeRowItem() {
    auto item = std::make_shared<engine::Layout>();
    item->setName("roomitem");
    item->setContentSize(kRowSize);
    item->setBackGroundImage("MatchList/xlan.png", true);
    item->setTouchEnabled(true);
    for (const char* mark : {"shandian", "parlayFlag"}) {
        auto m = std::make_shared<engine::ImageView>(std::string("NormalRoomList/") + mark + ".png");
        m->setName(mark);
        m->setPosition({40, kRowSize.height / 2});
        m->setVisible(false);
        item->addChild(m);
    }
    for (int c = 1; c <= 3; ++c) {
        auto t = std::make_shared<engine::Text>("", "Tahoma", 22);
        t->setName("col" + std::to_string(c));
        t->setPosition({kColumnX[c - 1], kRowSize.height / 2});
        item->addChild(t);
    }
    return item;
}

// Fills a cell that may have shown another room before, so each part that depends on the row is
// set again or replaced, including the visibility of both marks. An index beyond shown_ leaves the
// cell as it was.
void RoomListWnd::bindRow(engine::Widget& item, size_t index) {
    if (index >= shown_.size()) return;
    const Value& row = shown_[index];
    if (auto t = textNode(item, "col1")) setFitting(*t, columnText(row, 1), kNameWidth);
    for (int c = 2; c <= 3; ++c)
        if (auto t = textNode(item, "col" + std::to_string(c))) t->setString(columnText(row, c));
    const bool simple = row.value("isSimpleRoom", false);
    item.findByName("shandian")->setVisible(simple);
    // The quick mark goes first: as both marks lie on the same spot, this one shows only for rooms
    // that are not quick.
    item.findByName("parlayFlag")->setVisible(!simple && numberOf(row, "spl") == RoomConst::ROOM_SPL_TYPE_PRE_BET);
    if (auto old = item.getChildByName("process")) old->removeFromParent(true);
    auto bar = makeRoomProcess(numberOf(row, "onplay"), numberOf(row, "sit_num"));
    bar->setPosition({kColumnX[3], kRowSize.height / 2});
    item.addChild(bar, 1);
    // Over the bar and its marker, so the count stays readable.
    if (auto old = item.getChildByName("col4")) old->removeFromParent(true);
    auto label = std::make_shared<engine::Text>(columnText(row, 4), "Tahoma", 20);
    label->setName("col4");
    label->setPosition({kColumnX[3], kRowSize.height / 2});
    item.addChild(label, 5);
    // The marker would cut through the count: where they meet, the fill's edge says enough.
    if (auto mark = bar->getChildByName("process3")) {
        // Both boxes are taken after bar and label have been added to the cell, so they share one
        // coordinate space. The marker stays only with more than 2 units of room on either side of
        // the count.
        const auto m = mark->getWorldBoundingBox(), t = label->getWorldBoundingBox();
        mark->setVisible(m.maxX() + 2 < t.minX() || m.minX() - 2 > t.maxX());
    }
    item.setTag(static_cast<int>(index));
}

void RoomListWnd::relist() { handleRoomListData(currentType_); }

// Flips the column's direction, then sorts the current tab's cached list. Without a cached array
// only the arrow and the flag change.
void RoomListWnd::touchColumn(int column) {
    if (column < 1 || column > kColumns) return;
    const size_t c = static_cast<size_t>(column - 1);
    ascending_[c] = !ascending_[c];
    if (arrows_[c]) arrows_[c]->loadTexture(ascending_[c] ? kArrowDown : kArrowUp);
    auto& dic = LobbyInfoModel::instance().lobbyInfo._roomListDic;
    auto it = dic.find(currentType_);
    if (it == dic.end() || !it->second.is_array()) return;
    std::vector<Value> rows(it->second.begin(), it->second.end());
    const char* key = kSortKeys[c];
    const bool up = ascending_[c];
    // A stable sort keeps rows with equal keys in their former order, so sorting by players and
    // then by blinds leaves equal blinds ordered by players. Both directions use a strict
    // comparison, which the sort requires; negating one to get the other would break that for
    // equal rows.
    std::stable_sort(rows.begin(), rows.end(), [&](const Value& a, const Value& b) {
        return up ? numberOf(a, key) < numberOf(b, key) : numberOf(a, key) > numberOf(b, key);
    });
    // Saved in the cache, the order survives filter changes and tab switches for as long as this
    // list stays there.
    it->second = Value(rows);
    relist();
}

void RoomListWnd::toggleOnlyQuick() {
    onlyQuick_ = !onlyQuick_;
    quickTick_->setVisible(onlyQuick_);
    relist();
}

void RoomListWnd::setHideFull(bool on) {
    notFull_ = on;
    relist();
}

void RoomListWnd::setHideEmpty(bool on) {
    notEmpty_ = on;
    relist();
}

void RoomListWnd::toggleSetting() { setting_->setVisible(!setting_->isVisible()); }

void RoomListWnd::refresh() {
    // With the entry gone, relist finds nothing cached and asks again; the lists of the other tabs
    // are kept.
    LobbyInfoModel::instance().lobbyInfo._roomListDic.erase(currentType_);
    relist();
}

void RoomListWnd::search() {
    const std::string text = roomIdField_->getString();
    // Only a room number is searched; anything else finds nothing.
    if (!plainDigits(text)) {
        DOWNTIP::show(Lang::instance().parse(LangConst::ROOM_SEARCH_NOT_NUMBER), 3, this);
        return;
    }
    LoadingActionLayer::show(kSearchWaitSeconds, this);
    MainUICommand::instance().searchRoom({{"keywords", text}});
}

void RoomListWnd::topUp() { PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase()); }

// `shownIndex` counts the filtered rows. The room's number is read and the request made before
// enterRoom closes this window.
void RoomListWnd::chooseRow(size_t shownIndex) {
    if (shownIndex >= shown_.size()) return;
    MainUICommand::instance().enterRoom(numberOf(shown_[shownIndex], "room_id"));
    enterRoom();
    WndManager::instance().setText("prewnd", "roomlistwnd");
}

// The loading layer goes on the lobby because this window is about to be removed. Wnd::dispose is
// called directly to close without the slide.
void RoomListWnd::enterRoom() {
    engine::Node* lobby = parentScene_ ? parentScene_ : getParent();
    if (lobby) LoadingActionLayer::show(kListWaitSeconds, lobby);
    Wnd::dispose();
}

// Slides the window out to the right and removes it when the slide ends. closing_ makes a second
// call during the slide do nothing, and the manager is told at the start, not after the slide.
void RoomListWnd::dispose() {
    if (closing_) return;
    closing_ = true;
    WndManager::instance().removeWndIf(wndKey(), this);
    const float w = engine::director().getWinSize().width;
    // The window runs the action that holds this callback, so a strong reference here would make a
    // cycle; the weak one also copes with a window already gone.
    std::weak_ptr<engine::Node> weak = weak_from_this();
    // The callback names Wnd::dispose explicitly, as a virtual call would come back here and stop
    // at closing_.
    runAction(engine::seq(engine::moveTo(kSlideSeconds, {w, getPositionY()}), engine::callFunc([weak] {
                              if (auto self = std::static_pointer_cast<RoomListWnd>(weak.lock())) self->Wnd::dispose();
                          })));
}
