/*
 * Shows the tournament hall as one window with three tabs: a sortable room list, a draggable row
 * of six buy-in cards and two weekend event cards. `buildScreen` creates the widgets and hides the
 * tab content, and `selectTab` then decides what is visible. Each tab has a handler that draws
 * from the records cached in the lobby model. When they are missing it puts up a loading layer and
 * asks the server, so it has to run again once the records are stored. Entering a room and going
 * back both set `closing_`, which blocks a second exit.
 */
#include "app/views/tournaments/TurnamenListWnd.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/RoomConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/common/RowText.h"
#include "common/DownTip.h"
#include "common/LoadingActionLayer.h"
#include "common/Progress.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(TurnamenListWnd, [](engine::Node* parent) { return TurnamenListWnd::create(parent); });

namespace {

constexpr const char* FONT = "Arial";
// Indexed by header column minus one. The last column sorts by players seated, not by seats or by
// the share filled: descending, 5 of 9 comes before 4 of 4.
constexpr std::array<const char*, TurnamenListWnd::kColumns> kSortKeys = {"room_id", "is_playing", "R_Buy", "R_Fee",
                                                                          "onplay"};
// The order ties each card to a position in the server's list: card 3, `sng100`, shows and joins
// the third record. The names also prefix the texts on the card, as in `sng100txt1`, so a change
// here must match the layout and that list.
constexpr std::array<const char*, TurnamenListWnd::kCards> kCardNames = {"sng50",  "sng80",  "sng100",
                                                                         "sng200", "sng500", "sng1B"};
constexpr std::array<const char*, 3> kTabButtons = {"sitandgobtn", "spinandgobtn", "dewabtn"};
constexpr std::array<const char*, 3> kTabCaptionNames = {"sitandgotxt", "spinandgotxt", "dewatxt"};
// Weekend card n uses entry n - 1, both to find its cached record and to register or join.
constexpr std::array<int64_t, 2> kWeekendIds = {RoomConst::Weekend1MuId, RoomConst::Weekend2MuId};
constexpr engine::Color3B kTabOn{255, 190, 103};
constexpr engine::Color3B kTabOff{171, 128, 97};
constexpr engine::Color3B kPlaying{255, 216, 0};
constexpr engine::Color3B kWaiting{64, 229, 47};
// The first four are the x positions of a row's texts, the fifth that of its seat bar.
constexpr float kColumnX[TurnamenListWnd::kColumns] = {180, 430, 650, 860, 1070};
const engine::Size kRowSize{1180, 62};
constexpr float kNameWidth = 300;

// The fixed prize help: tiers 1..8 per buy-in selector.
constexpr std::array<const char*, TurnamenListWnd::kCards> kSelectorLabels = {"50M",  "80M",  "100M",
                                                                              "200M", "500M", "1B"};
// Each row is its buy-in times 1000, 200, 100, 25, 10, 6, 4 and 2. The dot groups thousands:
// 1.250M in the first row is 25 times 50M. Rows follow the order of `kSelectorLabels`, so both
// must change together.
constexpr const char* kPrizes[TurnamenListWnd::kCards][8] = {
    {"50B", "10B", "5B", "1.250M", "500M", "300M", "200M", "100M"},
    {"80B", "16B", "8B", "2B", "800M", "480M", "320M", "160M"},
    {"100B", "20B", "10B", "2.500M", "1B", "600M", "400M", "200M"},
    {"200B", "40B", "20B", "5B", "2B", "1.200M", "800M", "400M"},
    {"500B", "100B", "50B", "12.500M", "5B", "3B", "2B", "1B"},
    {"1T", "200B", "100B", "25B", "10B", "6B", "4B", "2B"},
};
// The three lists differ in the last two tiers only. Those add up to 90.89% in each (13.51 +
// 77.38, 16.51 + 74.38, 18.01 + 72.88), which brings every list to 100%; a changed tier needs a
// matching change in another.
constexpr const char* kChances50[8] = {"0.005%", "0.01%", "0.015%", "0.08%", "1.00%", "8%", "13.51%", "77.38%"};
constexpr const char* kChances80[8] = {"0.005%", "0.01%", "0.015%", "0.08%", "1.00%", "8%", "16.51%", "74.38%"};
constexpr const char* kChancesRest[8] = {"0.005%", "0.01%", "0.015%", "0.08%", "1.00%", "8%", "18.01%", "72.88%"};

using row_text::numberOf;
using row_text::setFitting;

// Takes a field that holds text as it stands and falls back to its numeric reading otherwise, so a
// buy-in sent as the text 5000 and one sent as the number 5000 print alike.
std::string fieldText(const Value& row, const char* key) {
    return val::text(row.value(key, Value())).value_or(std::to_string(numberOf(row, key)));
}

std::string lang(std::string_view key) { return Lang::instance().parse(key); }

std::shared_ptr<engine::Text> makeText(const std::string& name, const std::string& s, float size, engine::Vec2 pos,
                                       engine::Color3B color = {255, 255, 255}) {
    auto t = std::make_shared<engine::Text>(s, FONT, size);
    t->setName(name);
    t->setPosition(pos);
    t->setTextColor(color);
    return t;
}

// A status of "0" (text or number) is an event that has not started.
bool notStarted(const Value& status) {
    if (auto t = val::text(status)) return *t == "0";
    if (auto i = val::integer(status)) return *i == 0;
    // A status that is neither text nor an integer counts as started, so `fillWeekendCard`
    // disables registration for it.
    return false;
}

float designHeight() { return engine::director().getWinSize().height; }

}  // namespace

TurnamenListWnd::TurnamenListWnd(engine::Node* parent, Value params)
    : Wnd(std::string(WND_KEY), WndParams{parent, 0, 1, true, LAYOUT, {}}) {
    setName(std::string(WND_KEY));
    // Kept because `enterRoom` puts its loading layer on the parent: a layer on this window would
    // go away with it.
    scene_ = parent;
    (void)params;
}

std::shared_ptr<TurnamenListWnd> TurnamenListWnd::create(engine::Node* parent, Value params) {
    return makeWnd<TurnamenListWnd>(parent, std::move(params));
}

// `buildScreen` has to run before `handleBaseData`, which writes into the chip label created
// there.
void TurnamenListWnd::onOpen() {
    buildScreen();
    buildHelp();
    handleBaseData();
    getInfoFromServer();
}

// Finds the layout's widgets, adds the ones made in code and connects the clicks. No tab is
// selected at the end: one of the `show...Panel` or `changeTo...` methods has to run before any
// tab content appears.
void TurnamenListWnd::buildScreen() {
    const engine::Size win = engine::director().getWinSize();
    bg_ = std::make_shared<engine::Sprite>("common/mainBg.jpg");
    dewaBg_ = std::make_shared<engine::Sprite>("MatchList/dewabg.png");
    // Both backgrounds are stretched to the full window, each axis on its own, so the picture's
    // proportions may change. An image without a size keeps its scale, which avoids a division by
    // zero. They share one place behind the content, and `selectTab` shows one at a time.
    for (auto [s, n] : {std::pair{bg_, "mainbg"}, std::pair{dewaBg_, "dewabg"}}) {
        s->setName(n);
        s->setAnchorPoint({0, 0});
        const engine::Size sz = s->getContentSize();
        if (sz.width > 0 && sz.height > 0) s->setScale(win.width / sz.width, win.height / sz.height);
        addChild(s, -2);
    }
    dewaBg_->setVisible(false);

    auto root = layout();
    // Drawn for 1280 x 720: the bars keep to the top edge, the list takes the height between.
    const float dy = win.height - 720;
    root->setContentSize(win);
    for (const char* n : {"topbanner", "tabbar", "roomtitle", "dianzhui"})
        if (auto node = root->findByName(n)) node->setPosition({node->getPositionX(), node->getPositionY() + dy});

    auto& model = GlobalVars::instance();
    (void)model;
    auto chipbg = need<engine::ImageView>("chipbg");
    chips_ = makeText("chiptxt", "", 22, {50, 24});
    chips_->setAnchorPoint({0, 0.5f});
    chipbg->addChild(chips_, 1);
    setText("halltitle", lang(LangConst::LOBBY_TOURNAMENTS));

    const std::array<std::string_view, 3> captions = {LangConst::TOURNAMENT_SITNGO, LangConst::TOURNAMENT_SPINNGO,
                                                      LangConst::TOURNAMENT_WEEKENDTURNAMENT};
    auto tabbar = need<engine::ImageView>("tabbar");
    for (size_t i = 0; i < 3; ++i) {
        tabs_[i] = need<engine::Button>(kTabButtons[i]);
        // Opacity marks the chosen tab: `selectTab` sets it to 255 for that one and 0 for the
        // others. The caption is added to the tab bar and not to the button, so it does not depend
        // on the button's opacity.
        tabs_[i]->setOpacity(0);
        tabCaptions_[i] = makeText(kTabCaptionNames[i], lang(captions[i]), 28, tabs_[i]->getPosition(), kTabOff);
        const float cw = tabCaptions_[i]->getContentSize().width;
        // Longer translations are shrunk to 240: a caption 300 wide gets the scale 0.8.
        if (cw > 240) tabCaptions_[i]->setScale(240 / cw);
        tabbar->addChild(tabCaptions_[i], 2);
    }
    onClick(tabs_[0], &TurnamenListWnd::changeToSitAndGo);
    onClick(tabs_[1], &TurnamenListWnd::changeToSpinAndGo);
    onClick(tabs_[2], &TurnamenListWnd::changeToDewaJudi);
    onClick(need<engine::Button>("refreshbtn"), &TurnamenListWnd::refresh);
    onClick(need<engine::Button>("rulebtn"), &TurnamenListWnd::showHelp);
    onClick(need<engine::Button>("topupbtn"), &TurnamenListWnd::topUp);
    onClick(need<engine::Button>("back"), [this] { dispose(); });

    // Sit&Go header: an arrow and a caption per column, both acting on touch-down.
    roomtitle_ = need<engine::ImageView>("roomtitle");
    const std::array<std::string_view, kColumns> heads = {LangConst::TOURNAMENT_ROOM_ID, LangConst::TOURNAMENT_STATUS,
                                                          LangConst::TOURNAMENT_MAX_BUY, LangConst::TOURNAMENT_MIN_BUY,
                                                          LangConst::TOURNAMENT_PLAYER};
    // Columns count from 1 in the widget names and in `touchHeader`, from 0 in the arrays. The
    // touch handler captures `c` by value, because the loop variable is gone by the time a header
    // is touched.
    for (int c = 1; c <= kColumns; ++c) {
        const size_t i = static_cast<size_t>(c - 1);
        auto head = need<engine::Text>("titletxt" + std::to_string(c));
        setKeyText(head->getName(), heads[i]);
        const float hw = head->getContentSize().width;
        // Keeps the caption within 140 so that it does not run into its neighbours: 175 wide gives
        // 0.8.
        if (hw > 140) head->setScale(140 / hw);
        arrows_[i] = need<engine::ImageView>("arrow" + std::to_string(c));
        arrows_[i]->loadTexture("MatchList/down.png");
        for (auto w :
             {std::static_pointer_cast<engine::Widget>(head), std::static_pointer_cast<engine::Widget>(arrows_[i])}) {
            w->setTouchEnabled(true);
            w->addTouchEventListener([this, c](engine::Widget*, engine::Widget::TouchEventType t) {
                if (t == engine::Widget::TouchEventType::Began) touchHeader(c);
            });
        }
    }
    // The layout's own list stays hidden and `list_` takes its place; rows are found in `list_`
    // only.
    need<engine::ListView>("roomlist")->setVisible(false);
    list_ = std::make_shared<engine::ListView>();
    list_->setName("sitngolist");
    list_->setDirection(engine::ScrollView::Direction::Vertical);
    list_->setPosition({50, 20});
    // With a window height of 800, `dy` is 80: the bars move up by 80 and the list grows from 460
    // to 540. The height never falls below that of one row.
    list_->setContentSize({kRowSize.width, std::max(kRowSize.height, 460 + dy)});
    list_->setItemsMargin(4);
    list_->setBounceEnabled(true);
    list_->setClippingEnabled(true);
    list_->addItemEventListener([this](engine::ListView* lv, engine::ListView::EventType e) {
        // An index below 0 means no row is selected. It must be ruled out before the cast, which
        // would turn it into a huge unsigned number.
        if (e == engine::ListView::EventType::SelectedItemEnd && lv->getCurSelectedIndex() >= 0)
            chooseRow(static_cast<size_t>(lv->getCurSelectedIndex()));
    });
    root->addChild(list_, 1);

    for (int i = 1; i <= kCards; ++i) {
        cards_[static_cast<size_t>(i - 1)] = need<engine::Button>(kCardNames[static_cast<size_t>(i - 1)]);
        onClick(cards_[static_cast<size_t>(i - 1)], [this, i] { tapCard(i); });
    }
    dianzhui_ = need<engine::ImageView>("dianzhui");
    layCards();

    // Arrays count from 0, widget names and handlers from 1: `reg2` is kept in `reg_[1]` and calls
    // `register_(2)`.
    for (int n = 1; n <= 2; ++n) {
        const size_t k = static_cast<size_t>(n - 1);
        dewa_[k] = need<engine::ImageView>("dewajudi" + std::to_string(n));
        // Centred in the room under the bars, whatever the screen's height.
        dewa_[k]->setPosition({dewa_[k]->getPositionX(), (win.height - 164) / 2});
        reg_[k] = need<engine::Button>("reg" + std::to_string(n));
        join_[k] = need<engine::Button>("join" + std::to_string(n));
        btntxt_[k] = need<engine::Text>("btntxt" + std::to_string(n));
        setKeyText(reg_[k]->getName(), LangConst::LOBBY_MU_REG);
        setKeyText(join_[k]->getName(), LangConst::TOURNAMENT_ENTER_MU_NOW);
        onClick(reg_[k], [this, n] { register_(n); });
        onClick(join_[k], [this, n] { join(n); });
    }

    // Everything that belongs to a tab starts hidden, so the tabs' contents do not lie over each
    // other before the first `selectTab`.
    for (auto& c : cards_) c->setVisible(false);
    dianzhui_->setVisible(false);
    for (auto& d : dewa_) d->setVisible(false);
    list_->setVisible(false);
    roomtitle_->setVisible(false);

    // The drag layer of the Spin&Go row: over the content, passing every touch on.
    auto drag = std::make_shared<engine::Node>();
    drag->setName("draglayer");
    drag->setContentSize(win);
    auto l = engine::TouchListener::create();
    l->setSwallowTouches(false);
    l->onBegan = [this](const engine::Touch& t) {
        // Refusing the touch on the other tabs leaves the stored drag positions alone; `dragMoved`
        // and the end check test the tab again, as it may change during a drag.
        if (state_ != SPIN_AND_GO) return false;
        dragBegan(t.location.x);
        return true;
    };
    l->onMoved = [this](const engine::Touch& t) { dragMoved(t.location.x); };
    // A cancelled touch needs the same check as a finished one, or the row could stay dragged past
    // its end.
    l->onEnded = [this](const engine::Touch&) { checkSpinAndGoBtnPosIsLegal(); };
    l->onCancelled = [this](const engine::Touch&) { checkSpinAndGoBtnPosIsLegal(); };
    drag->addTouchListener(l);
    addChild(drag, 5);
}

// Puts the row into its starting position: card i stands `i - 1` spacings right of `kFirstCardX`.
// At a height of 720 the cards are at y 300 and `dianzhui` at 560.
void TurnamenListWnd::layCards() {
    const float y = designHeight() / 2 - 60;
    for (int i = 1; i <= kCards; ++i)
        cards_[static_cast<size_t>(i - 1)]->setPosition({kFirstCardX + kCardSpacing * (i - 1), y});
    dianzhui_->setPosition({197, designHeight() - 160});
}

// Prepares one help panel per tab, all hidden, and keeps the texts of the prize table for
// `chooseRuleSelector`. Panel n belongs to tab n, which is what lets `showHelp` pick a panel from
// `state_`.
void TurnamenListWnd::buildHelp() {
    help_ = engine::LayoutLoader::instance().load(RULE_LAYOUT);
    if (!help_) return;
    help_->setName("spinandgorule");
    // The order 20 puts the help above the drag layer, which is added with 5.
    addChild(help_, 20);
    const engine::Size win = engine::director().getWinSize();
    const std::array<std::string_view, 3> titles = {LangConst::TOURNAMENT_SITNGO, LangConst::TOURNAMENT_SPINNGO,
                                                    LangConst::TOURNAMENT_WEEKENDTURNAMENT};
    // An empty entry means the panel has no such line: the loop below skips it and looks up no
    // widget. A key added here needs a text named `rule<n>line<i>` in the layout.
    const std::array<std::array<std::string_view, 3>, 3> lines = {{
        {LangConst::TOURNAMENT_SITNGO_HELP_1, LangConst::TOURNAMENT_SITNGO_HELP_2, LangConst::TOURNAMENT_SITNGO_HELP_3},
        {LangConst::TOURNAMENT_SPIN_AND_GO_HELP_1, {}, {}},
        {LangConst::TOURNAMENT_WEEKEND_HELP_1, LangConst::TOURNAMENT_WEEKEND_HELP_2,
         LangConst::TOURNAMENT_WEEKEND_HELP_3},
    }};
    for (int n = 1; n <= 3; ++n) {
        const size_t k = static_cast<size_t>(n - 1);
        const std::string p = "rule" + std::to_string(n);
        rules_[k] = need<engine::ImageView>(p);
        rules_[k]->setPosition({win.width / 2, win.height / 2});
        const float ph = rules_[k]->getContentSize().height;
        // Leaves 8 free above and below a panel too tall for the window: at a window height of
        // 720, a panel of 880 is scaled by 704 / 880 = 0.8.
        if (ph > win.height - 16) rules_[k]->setScale((win.height - 16) / ph);
        rules_[k]->setVisible(false);
        // The panel keeps the touches from the hall beneath it.
        if (auto w = std::dynamic_pointer_cast<engine::Widget>(rules_[k])) {
            w->setTouchEnabled(true);
            w->setSwallowTouches(true);
        }
        need<engine::Text>(p + "title")->setString(lang(titles[k]));
        for (size_t i = 0; i < 3; ++i)
            if (!lines[k][i].empty())
                need<engine::Text>(p + "line" + std::to_string(i + 1))->setString(lang(lines[k][i]));
        // Weak: the close button lies inside the panel it hides.
        std::weak_ptr<engine::Node> panel = rules_[k];
        onClick(need<engine::Button>(p + "closebtn"), [panel] {
            if (auto n = panel.lock()) n->setVisible(false);
        });
    }
    for (int c = 0; c < 2; ++c) {
        need<engine::Text>("rule2prize" + std::to_string(c))->setString(lang(LangConst::TOURNAMENT_SPIN_AND_GO_ITEM_1));
        need<engine::Text>("rule2chance" + std::to_string(c))->setString(lang(LangConst::TOURNAMENT_PROBABILITY));
    }
    for (int n = 1; n <= kCards; ++n) {
        auto b = need<engine::Button>("rulebind" + std::to_string(n));
        selectors_[static_cast<size_t>(n - 1)] = b;
        b->setTitleText(kSelectorLabels[static_cast<size_t>(n - 1)]);
        b->setTitleFontName(FONT);
        b->setTitleFontSize(36);
        b->setTitleColor({69, 47, 9});
        onClick(b, [this, n] { chooseRuleSelector(n); });
    }
    // Tier t + 1 has its prize in `h<t+1>` and its chance in `p<t+1>`, so index t means the same
    // tier here and in the tables at the top.
    for (size_t t = 0; t < 8; ++t) {
        prizes_[t] = need<engine::Text>("h" + std::to_string(t + 1));
        chances_[t] = need<engine::Text>("p" + std::to_string(t + 1));
    }
}

void TurnamenListWnd::handleBaseData() {
    chips_->setString(StringTools::partNum(GlobalVars::instance().selfInfo->money));
}

// ---- tabs

void TurnamenListWnd::selectTab(int state) {
    // Stored first because the drag handlers, `tapCard`, `refresh` and `showHelp` all decide by
    // this value. It is also compared with the 1-based tab number below, so the state constants
    // have to keep the order of the tab buttons.
    state_ = state;
    for (int i = 1; i <= 3; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        tabs_[k]->setOpacity(i == state ? 255 : 0);
        tabCaptions_[k]->setTextColor(i == state ? kTabOn : kTabOff);
    }
    list_->setVisible(state == SIT_AND_GO);
    roomtitle_->setVisible(state == SIT_AND_GO);
    for (auto& c : cards_) c->setVisible(state == SPIN_AND_GO);
    dianzhui_->setVisible(state == SPIN_AND_GO);
    for (auto& d : dewa_) d->setVisible(state == DEWA_JUDI);
    dewaBg_->setVisible(state == DEWA_JUDI);
    bg_->setVisible(state != DEWA_JUDI);
}

// Dropping the cached list makes the handler find nothing and ask the server again, whereas
// `changeToSitAndGo` alone draws whatever is cached.
void TurnamenListWnd::showSitAndGoPanel() {
    LobbyInfoModel::instance().lobbyInfo._roomListDic.erase(RoomConst::SitngoRoomType);
    changeToSitAndGo();
}

void TurnamenListWnd::showSpinAndGoPanel() {
    LobbyInfoModel::instance().lobbyInfo._roomListDic.erase(RoomConst::SpinAndGoRoomType);
    changeToSpinAndGo();
}

void TurnamenListWnd::showWeekendMatchPanel() {
    auto& dic = LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic;
    // Both records go, so the handler sees two gaps; `changeToDewaJudi` clears `weekendAsked_` as
    // well, without which no new request would be sent.
    for (int64_t id : kWeekendIds) dic.erase(id);
    changeToDewaJudi();
}

void TurnamenListWnd::changeToSitAndGo() {
    selectTab(SIT_AND_GO);
    handleSitAndGoData();
}

void TurnamenListWnd::changeToSpinAndGo() {
    selectTab(SPIN_AND_GO);
    handleSpinAndGoData();
}

void TurnamenListWnd::changeToDewaJudi() {
    selectTab(DEWA_JUDI);
    // Each visit to the tab may send one request. The reset must come before the handler, which is
    // where the flag is tested.
    weekendAsked_ = false;
    handleDewaJudiData();
}

// Reloads only the tab on screen, through the method that drops its cache first; the cached
// records of the other tabs stay.
void TurnamenListWnd::refresh() {
    switch (state_) {
        case SIT_AND_GO: showSitAndGoPanel(); break;
        case SPIN_AND_GO: showSpinAndGoPanel(); break;
        case DEWA_JUDI: showWeekendMatchPanel(); break;
        default: break;
    }
}

void TurnamenListWnd::showHelp() {
    // The state is used as an array index just below, so values other than the three tabs must
    // stop here.
    if (state_ < 1 || state_ > 3) return;
    rules_[static_cast<size_t>(state_ - 1)]->setVisible(true);
}

void TurnamenListWnd::topUp() {
    PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase());
}

// ---- Sit&Go

std::string TurnamenListWnd::columnText(const Value& row, int column) {
    // Gives the text of one cell, counted from 1. A row with `room_id` 12 and `_R_Name` Gold reads
    // 12/Gold in column 1, and 3 players at a table for 9 read 3/9 in column 5. Other column
    // numbers give an empty text.
    switch (column) {
        case 1:
            return std::to_string(numberOf(row, "room_id")) + "/" +
                   val::text(row.value("_R_Name", Value())).value_or("");
        case 2:
            return lang(numberOf(row, "is_playing") == 1 ? LangConst::LOBBY_SNG_GAMING : LangConst::LOBBY_SNG_WAITING);
        case 3: return StringTools::numberShorten(fieldText(row, "R_Buy"));
        case 4: return StringTools::numberShorten(fieldText(row, "R_Fee"));
        case 5: return std::to_string(numberOf(row, "onplay")) + "/" + std::to_string(numberOf(row, "sit_num"));
        default: return {};
    }
}

void TurnamenListWnd::handleSitAndGoData() {
    // Ends the wait of an earlier request; if the list is still missing, a new layer is put up
    // below.
    LoadingActionLayer::removeCurrent();
    auto& dic = LobbyInfoModel::instance().lobbyInfo._roomListDic;
    auto it = dic.find(RoomConst::SitngoRoomType);
    // No entry means the list was not loaded or was dropped by a refresh. An entry that is present
    // but empty is a valid answer and shows an empty list without asking again.
    if (it == dic.end()) {
        LoadingActionLayer::show(kWaitSeconds, this);
        MainUICommand::instance().loadRoomList({{"room_type", RoomConst::SitngoRoomType}});
        return;
    }
    // `rows_` is filled before the list is told its length, because `bindRow` reads from it by
    // index. Entries that are not objects are left out, so an index into `rows_` may differ from
    // the position in the cached list; selection therefore has to go through `rows_` too.
    rows_.clear();
    if (it->second.is_array())
        for (const auto& r : it->second)
            if (r.is_object()) rows_.push_back(r);
    // Only the rows in view are built; scrolling rebinds them.
    list_->setReusableRows(
        rows_.size(), kRowSize, [this] { return makeRowItem(); },
        [this](engine::Widget& item, size_t i) { bindRow(item, i); });
    list_->jumpToTop();
}

// Builds the seat bar of a row: the fill in percent, a marker at the fill's edge and the count in
// the middle. With 3 of 6 seats taken the fill is 50% and the marker stands at 9 + 194 * 3 / 6 =
// 106.
std::shared_ptr<Progress> TurnamenListWnd::makeRoomProcess(int64_t seated, int64_t seats) {
    auto bar = Progress::create("MatchList/process2.png", "MatchList/process1.png");
    bar->setName("process");
    // No seats gives 0% instead of a division by zero, and more players than seats stop at 100%.
    const float pct =
        seats > 0 ? std::clamp(static_cast<float>(seated) * 100.0f / static_cast<float>(seats), 0.0f, 100.0f) : 0.0f;
    bar->setProgress(pct);
    // The marker is left out for an empty or a full table. The condition also implies that `seats`
    // is above 0, which the division below relies on.
    if (seated > 0 && seated < seats) {
        auto mark = std::make_shared<engine::Sprite>("MatchList/process3.png");
        mark->setName("process3");
        mark->setPosition({9 + 194 * static_cast<float>(seated) / static_cast<float>(seats), 20});
        bar->addChild(mark, 2);
    }
    auto label = makeText("processtxt", std::to_string(seated) + "/" + std::to_string(seats), 20,
                          {bar->getContentSize().width / 2, bar->getContentSize().height / 2});
    bar->addChild(label, 5);
    return bar;
}

// Makes an empty row with four named texts. It holds no data, since the list reuses it for
// different rows; `bindRow` finds the texts by these names and adds the seat bar itself.
engine::WidgetPtr TurnamenListWnd::makeRowItem() {
    auto item = std::make_shared<engine::Layout>();
    item->setName("sngitem");
    item->setContentSize(kRowSize);
    item->setBackGroundImage("MatchList/xlan.png", true);
    item->setTouchEnabled(true);
    for (int c = 1; c <= 4; ++c) {
        auto t = makeText("col" + std::to_string(c), "", 22, {kColumnX[c - 1], kRowSize.height / 2});
        item->addChild(t);
    }
    return item;
}

void TurnamenListWnd::bindRow(engine::Widget& item, size_t index) {
    // The list may ask for an index beyond the current rows; the item is then left as it was.
    if (index >= rows_.size()) return;
    const Value& row = rows_[index];
    setFitting(*need<engine::Text>(item, "col1"), columnText(row, 1), kNameWidth);
    auto status = need<engine::Text>(item, "col2");
    status->setString(columnText(row, 2));
    // Set for both states, because a reused item still has the colour of the row it showed before.
    status->setTextColor(numberOf(row, "is_playing") == 1 ? kPlaying : kWaiting);
    for (int c = 3; c <= 4; ++c) need<engine::Text>(item, "col" + std::to_string(c))->setString(columnText(row, c));
    // The bar of the row shown before has to go first, or reused items would pile up bars on top
    // of each other.
    if (auto old = item.getChildByName("process")) old->removeFromParent(true);
    auto bar = makeRoomProcess(numberOf(row, "onplay"), numberOf(row, "sit_num"));
    bar->setPosition({kColumnX[4], kRowSize.height / 2});
    item.addChild(bar, 1);
    item.setTag(static_cast<int>(index));
}

void TurnamenListWnd::touchHeader(int column) {
    if (column < 1 || column > kColumns) return;
    auto& dic = LobbyInfoModel::instance().lobbyInfo._roomListDic;
    auto it = dic.find(RoomConst::SitngoRoomType);
    if (it == dic.end() || !it->second.is_array()) return;
    const size_t c = static_cast<size_t>(column - 1);
    // The direction is remembered per column, so touching another header does not reset this one.
    // The arrow always follows the flag.
    ascending_[c] = !ascending_[c];
    arrows_[c]->loadTexture(ascending_[c] ? "MatchList/up.png" : "MatchList/down.png");
    std::vector<Value> rows(it->second.begin(), it->second.end());
    const char* key = kSortKeys[c];
    const bool up = ascending_[c];
    // Rows with equal keys keep their present order, so sorts combine: by `R_Fee` and then by
    // `R_Buy` leaves rooms of the same `R_Buy` ordered by `R_Fee`. Both comparisons are strict, as
    // the sort requires; `<=` would break it.
    std::stable_sort(rows.begin(), rows.end(), [&](const Value& a, const Value& b) {
        return up ? numberOf(a, key) < numberOf(b, key) : numberOf(a, key) > numberOf(b, key);
    });
    // The sorted rows replace the cached list, and the handler rebuilds `rows_` and the view from
    // it. The order thus survives a change of tabs and is lost when a refresh drops the list.
    it->second = Value(rows);
    handleSitAndGoData();
}

void TurnamenListWnd::chooseRow(size_t index) {
    if (closing_ || index >= rows_.size()) return;
    // The room id is read and sent before `enterRoom`, which disposes the window. What follows
    // uses the window manager and no member of this object.
    MainUICommand::instance().enterRoom(numberOf(rows_[index], "room_id"));
    enterRoom();
    WndManager::instance().setText("prewnd", "sitandgownd");
}

void TurnamenListWnd::enterRoom() {
    // The flag makes leaving a one-time step: later taps on rows or cards, and a later `dispose`,
    // return early.
    if (closing_) return;
    closing_ = true;
    if (scene_) LoadingActionLayer::show(kWaitSeconds, scene_);
    // Calls the base version directly, since this class's own `dispose` returns at once when
    // `closing_` is set. The window goes without the slide that the back button plays.
    Wnd::dispose();
}

void TurnamenListWnd::dispose() {
    if (closing_) return;
    closing_ = true;
    // The window leaves the manager before the slide starts, so it is no longer found under its
    // key while it is still moving. Passing `this` limits the removal to this very window.
    WndManager::instance().removeWndIf(wndKey(), this);
    auto self = std::static_pointer_cast<TurnamenListWnd>(shared_from_this());
    // The callback holds a weak pointer, so it does not keep the window alive and does nothing if
    // the window is gone by the end of the slide. The base `dispose` is named explicitly because
    // the override would stop at `closing_`.
    leftToRightMove(kBackSeconds, self, [weak = std::weak_ptr<TurnamenListWnd>(self)] {
        if (auto w = weak.lock()) w->Wnd::dispose();
    });
}

void TurnamenListWnd::addLoadingActionLayer(double seconds) {
    // Does nothing while the window is away from x 0, as during a slide, or when a loading layer
    // is already up, so layers do not stack.
    if (getPositionX() != 0 || WndManager::instance().hasWnd(std::string(LoadingActionLayer::WND_KEY))) return;
    LoadingActionLayer::show(seconds, engine::director().getRunningScene().get());
}

void TurnamenListWnd::notEnoughChips() {
    DOWNTIP::show(Lang::instance().parse(LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {lang(LangConst::GLOBAL_CHIP)}),
                  kTipSeconds, this);
}

// ---- Spin&Go

void TurnamenListWnd::handleSpinAndGoData() {
    LoadingActionLayer::removeCurrent();
    auto& dic = LobbyInfoModel::instance().lobbyInfo._roomListDic;
    auto it = dic.find(RoomConst::SpinAndGoRoomType);
    if (it == dic.end()) {
        LoadingActionLayer::show(kWaitSeconds, this);
        MainUICommand::instance().getSpinngoList();
        return;
    }
    if (!it->second.is_array()) return;
    // Stops at the shorter of the two: surplus records are ignored, and cards without a record
    // keep what they show. Records that are not objects are skipped without moving the later ones
    // to another card.
    for (size_t i = 0; i < it->second.size() && i < static_cast<size_t>(kCards); ++i)
        if (it->second[i].is_object()) fillSpinCard(static_cast<int>(i + 1), it->second[i]);
}

void TurnamenListWnd::fillSpinCard(int i, const Value& rec) {
    auto& card = *cards_[static_cast<size_t>(i - 1)];
    auto& texts = cardTexts_[static_cast<size_t>(i - 1)];
    const std::string p = std::string(kCardNames[static_cast<size_t>(i - 1)]);
    // The four texts are created on the first fill only; later calls refill them, so a refresh
    // does not add a second set.
    if (texts.empty()) {
        const float w = card.getContentSize().width;
        const std::array<float, 4> ys = {120, 88, 58, 26};
        for (size_t k = 0; k < 4; ++k) {
            auto t = makeText(p + "txt" + std::to_string(k + 1), "", k == 0 ? 22 : 20, {w / 2, ys[k]},
                              k == 0 ? engine::Color3B{255, 224, 138} : engine::Color3B{255, 255, 255});
            card.addChild(t, 2);
            texts.push_back(t);
        }
    }
    // Absent objects are replaced by empty ones, so a record without these details still fills the
    // card's other lines.
    const Value info = rec.value("info", Value::object());
    const Value spin = info.value("spinAndGoInfo", Value::object());
    const int64_t minB = numberOf(spin, "minBonus"), maxB = numberOf(spin, "maxBonus");
    // A kind without prizes shows no range rather than zeros.
    texts[0]->setVisible(minB > 0 || maxB > 0);
    // The currency word and the range read apart; every line keeps inside the card.
    const float room = card.getContentSize().width - 20;
    setFitting(*texts[0],
               lang(LangConst::GLOBAL_CHIP) + " " + StringTools::partNum(minB) + "-" + StringTools::partNum(maxB),
               room);
    setFitting(*texts[1], lang(LangConst::TOURNAMENT_SPIN_AND_GO_ITEM_1), room);
    setFitting(*texts[2], lang(LangConst::TOURNAMENT_SPIN_AND_GO_ITEM_2), room);
    setFitting(*texts[3], lang(LangConst::GLOBAL_CANSAIRENSHU) + ":" + fieldText(rec, "num"), room);
}

// Checks the record again at the moment of the tap, as a refresh may have dropped the list while
// the cards stay visible. Money equal to the buy-in is enough; with less, the tip appears and the
// window stays open.
void TurnamenListWnd::tapCard(int i) {
    if (closing_ || state_ != SPIN_AND_GO || i < 1 || i > kCards) return;
    auto& dic = LobbyInfoModel::instance().lobbyInfo._roomListDic;
    auto it = dic.find(RoomConst::SpinAndGoRoomType);
    if (it == dic.end() || !it->second.is_array() || static_cast<size_t>(i) > it->second.size()) return;
    const Value rec = it->second[static_cast<size_t>(i - 1)];
    if (!rec.is_object()) return;
    const int64_t buy = numberOf(rec.value("info", Value::object()), "R_Buy");
    if (GlobalVars::instance().selfInfo->money < buy) {
        notEnoughChips();
        return;
    }
    MainUICommand::instance().joinSpinngo({{"rule_id", rec.value("rule_id", Value())}});
    enterRoom();
}

// Moves the whole row by running a separate action on each card, so the spacing between them is
// kept. The delay lets a second slide be queued behind one that starts at the same moment.
void TurnamenListWnd::slideSpinAndGoTab(float distance, double duration, double delay) {
    for (auto& c : cards_) {
        std::vector<engine::ActionPtr> steps;
        if (delay > 0) steps.push_back(engine::delayTime(delay));
        steps.push_back(engine::moveBy(duration, {distance, 0}));
        c->runAction(engine::sequence(std::move(steps)));
    }
}

void TurnamenListWnd::dragBegan(float x) {
    touchPointX_ = x;
    touchPrePointX_ = x;
}

void TurnamenListWnd::dragMoved(float x) {
    if (state_ != SPIN_AND_GO) return;
    // Moves by the step since the last event, not by the whole drag: going from 300 to 320 and
    // then to 325 slides the row by 20 and then by 5. The previous x must therefore be updated
    // each time.
    slideSpinAndGoTab(x - touchPrePointX_, 0.01);
    touchPrePointX_ = x;
}

void TurnamenListWnd::checkSpinAndGoBtnPosIsLegal() {
    if (state_ != SPIN_AND_GO) return;
    const float first = cards_.front()->getPositionX();
    const float last = cards_.back()->getPositionX();
    // Goes 20% too far and then springs back. A correction of -50 moves by -60 in 0.2 seconds and,
    // after the same time as a delay, by +10, which adds up to -50.
    auto snap = [this](float d) {
        slideSpinAndGoTab(1.2f * d, 0.2);
        slideSpinAndGoTab(-0.2f * d, 0.2, 0.2);
    };
    // The first card right of its start means the row was pulled too far right, the last card left
    // of `kLastCardX` too far left. Anywhere between, the row stays where it was dropped.
    if (first > kFirstCardX) {
        snap(kFirstCardX - first);
    } else if (last < kLastCardX) {
        snap(kLastCardX - last);
    }
}

void TurnamenListWnd::chooseRuleSelector(int n) {
    if (n < 1 || n > kCards) return;
    const size_t k = static_cast<size_t>(n - 1);
    // Selectors 1 and 2 have chances of their own and 3 to 6 share one list. For n = 3, the 100M
    // buy-in, the first line reads 100B at 0.005%.
    const char* const* chances = n == 1 ? kChances50 : n == 2 ? kChances80 : kChancesRest;
    for (size_t t = 0; t < 8; ++t) {
        prizes_[t]->setString(kPrizes[k][t]);
        chances_[t]->setString(chances[t]);
    }
    // The chosen button is disabled, which marks it and blocks a repeated tap; the others are
    // enabled again.
    for (size_t i = 0; i < selectors_.size(); ++i) selectors_[i]->setEnabled(i != k);
}

// ---- weekend

std::string TurnamenListWnd::startText(int64_t epochSeconds) {
    // Uses the time zone set on the device. `tm_mon` counts months from 0, hence the + 1. A time
    // that cannot be converted gives an empty text.
    const std::time_t tt = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return {};
    return std::to_string(tm.tm_mon + 1) + "-" + std::to_string(tm.tm_mday) + " " + std::to_string(tm.tm_hour) + ":" +
           std::to_string(tm.tm_min);
}

bool TurnamenListWnd::inJoinWindow(int64_t countSec, int64_t secondsToStart) {
    // Either measure is enough to open the window. A start that has already passed gives a
    // negative number of seconds and so counts as open too.
    return countSec < kJoinWindowSeconds || secondsToStart < kJoinWindowSeconds;
}

void TurnamenListWnd::sendWeekendList() {
    // `handleDewaJudiData` comes here whenever a record is missing. Without this guard a reply
    // that still lacks one event would cause request after request.
    if (weekendAsked_) return;
    weekendAsked_ = true;
    LoadingActionLayer::show(kWaitSeconds, this);
    MainUICommand::instance().getMuList({{"type", 4}});
}

void TurnamenListWnd::handleDewaJudiData() {
    LoadingActionLayer::removeCurrent();
    const auto& dic = LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic;
    // An entry may be present but hold no record, so the pointer is tested along with the key;
    // `fillWeekendCard` dereferences it unchecked.
    const bool has1 = dic.count(kWeekendIds[0]) && dic.at(kWeekendIds[0]);
    const bool has2 = dic.count(kWeekendIds[1]) && dic.at(kWeekendIds[1]);
    // One missing event is enough to ask, yet the other is still drawn below without waiting for
    // the reply.
    if (!has1 || !has2) sendWeekendList();
    if (!has1 && !has2) return;
    if (has1) fillWeekendCard(1, kWeekendIds[0]);
    if (has2) fillWeekendCard(2, kWeekendIds[1]);
}

void TurnamenListWnd::fillWeekendCard(int n, int64_t muId) {
    const size_t k = static_cast<size_t>(n - 1);
    // Requires a record for `muId`: `at` throws on a missing key, and a null entry must not reach
    // this line.
    const auto& mu = *LobbyInfoModel::instance().lobbyInfo.weekendMatchInfoDic.at(muId);
    auto& texts = dewaTexts_[k];
    auto& card = *dewa_[k];
    if (texts.empty()) {
        // Reward banner, start label and time, players label and count, price, sign-up line.
        struct Place {
            float x, y, size;
            float ax;
            engine::Color3B color;
        };
        const std::array<Place, 7> places = {{{250, 338, 28, 0.5f, {255, 224, 138}},
                                              {40, 280, 24, 0, {200, 210, 224}},
                                              {460, 280, 24, 1, {255, 255, 255}},
                                              {40, 236, 24, 0, {200, 210, 224}},
                                              {460, 236, 24, 1, {255, 255, 255}},
                                              {40, 192, 24, 0, {200, 210, 224}},
                                              {460, 192, 24, 1, {255, 224, 138}}}};
        for (size_t i = 0; i < places.size(); ++i) {
            auto t = makeText("dewa" + std::to_string(n) + "txt" + std::to_string(i + 1), "", places[i].size,
                              {places[i].x, places[i].y}, places[i].color);
            // The anchor sets the side a text grows from: 0 starts the labels at x 40, 1 ends the
            // values at x 460, and 0.5 centres the banner.
            t->setAnchorPoint({places[i].ax, 0.5f});
            card.addChild(t, 2);
            texts.push_back(t);
        }
    }
    const int64_t start = mu.startTimeWillStart();
    texts[0]->setString(lang(LangConst::TOURNAMENT_RULE_REWARD));
    texts[1]->setString(lang(LangConst::LOBBY_MU_START_TIME));
    texts[2]->setString(startText(start));
    texts[3]->setString(lang(LangConst::GLOBAL_CANSAIRENSHU) + ":");
    texts[4]->setString(std::to_string(mu.regCnt));
    texts[5]->setString(lang(LangConst::TOURNAMENT_RULE_PRICE));
    texts[6]->setString(lang(LangConst::LOBBY_MU_REG));

    auto& reg = *reg_[k];
    auto& joinB = *join_[k];
    if (notStarted(mu.status)) {
        if (mu.isReg) {
            reg.setVisible(false);
            // Measured against the server's clock, so a wrong clock on the device does not open or
            // close the join button. With the start 600 seconds ahead of server time, `toStart` is
            // 600.
            const int64_t toStart = start - GlobalVars::instance().serverInfoModel.getServerTime();
            const bool open = inJoinWindow(mu.countSec, toStart);
            // Shown to the registered player, usable in the last minutes only.
            joinB.setEnabled(open);
            joinB.setVisible(true);
            btntxt_[k]->setString(lang(LangConst::LOBBY_HAS_REGED));
        } else {
            reg.setVisible(true);
            reg.setEnabled(true);
            btntxt_[k]->setString(lang(LangConst::LOBBY_MU_REG));
        }
    } else {
        reg.setEnabled(false);
        joinB.setVisible(false);
        btntxt_[k]->setString(lang(LangConst::LOBBY_UNDER_GOING));
    }
}

// The name ends in an underscore because `register` is a reserved word in C++.
void TurnamenListWnd::register_(int n) {
    if (n < 1 || n > 2) return;
    if (GlobalVars::instance().selfInfo->money < kWeekendMinChips) {
        notEnoughChips();
        return;
    }
    addLoadingActionLayer();
    MainUICommand::instance().regMu({{"mu_id", kWeekendIds[static_cast<size_t>(n - 1)]}});
    // Disabled as soon as the request is sent, so a second tap does not register twice.
    // `fillWeekendCard` enables it again if the event has not started and the player is still not
    // registered.
    reg_[static_cast<size_t>(n - 1)]->setEnabled(false);
}

// Checks only the card number; whether joining is possible yet is decided by `fillWeekendCard`,
// which enables the button.
void TurnamenListWnd::join(int n) {
    if (n < 1 || n > 2) return;
    MainUICommand::instance().joinMu({{"mu_id", kWeekendIds[static_cast<size_t>(n - 1)]}});
}
