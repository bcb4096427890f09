/*
 * Shows the treasure bowl event: its period, bonus and rules, the player's own rank and chips, and
 * a ranking list in pages. onOpen() builds the window, asks the server for data and at once draws
 * what the shared activity info already holds; the replies then call receiveSelfRank() and
 * receiveRankList() to draw again from that same info. The page buttons just move page_ and send a
 * request, so the rows change when the list arrives, not at the press.
 */
#include "app/views/activities/TreasureBowlWnd.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/const/ActivityConst.h"
#include "app/proxy/ActivityProxy.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/RoomScene.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/EventWndKit.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;

WND_CATALOGUE(TreasureBowlWnd, [](engine::Node* parent) {
    return TreasureBowlWnd::create(parent, Value{{"scale", getScaleH()}});
});
ACTIVITY_WND_METHOD(TreasureBowlWnd, "TreasureBowlWnd", receiveSelfRank,
                    [](TreasureBowlWnd& w, const Value&) { w.receiveSelfRank(); });
ACTIVITY_WND_METHOD(TreasureBowlWnd, "TreasureBowlWnd", receiveRankList, [](TreasureBowlWnd& w, const Value& a) {
    // The argument is the number of the page that arrived; anything that is not an integer is
    // ignored.
    if (auto page = engine::val::integer(a)) w.receiveRankList(static_cast<int>(*page));
});

namespace {
constexpr engine::Color3B kRuleRed{200, 40, 40};
constexpr engine::Color3B kRuleInk{90, 42, 16};
constexpr float kRowPitch = 27;
constexpr float kNameWidth = 125;
TreasureBowlInfo& bowl() { return ActivityInfoModel::instance().treasureBowlInfo; }
std::string text(std::string_view k) { return Lang::instance().parse(k); }
}  // namespace

TreasureBowlWnd::TreasureBowlWnd(Value params)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, LAYOUT, {}}),
      params_(std::move(params)),
      scale_(eventwnd::scaleOf(params_)) {
    setName("TreasureBowlWnd");
}

std::shared_ptr<TreasureBowlWnd> TreasureBowlWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<TreasureBowlWnd>(std::move(params));
    w->attachTo(parent, eventwnd::kWndZ);
    return w;
}

void TreasureBowlWnd::onOpen() {
    addDim();
    eventwnd::placeLayout(layout(), params_, scale_);
    auto bg = need<engine::Widget>("bg");
    up_ = need<engine::Button>("upButton");
    down_ = need<engine::Button>("downButton");
    play_ = need<engine::Button>("playButton");
    auto close = std::make_shared<engine::Button>("base_close_normal.png", "base_close_pressed.png");
    close->setName("closeButton");
    const engine::Size bs = bg->getContentSize();
    close->setPosition({bs.width - 12, bs.height - 12});
    bg->addChild(close, 5);
    onClick(close, [this] { dispose(); });
    onClick(up_, &TreasureBowlWnd::pageUp);
    onClick(down_, &TreasureBowlWnd::pageDown);
    onClick(play_, &TreasureBowlWnd::play);
    auto table = RoomScene::current();
    // A player who already has a seat, an index above 0, cannot use the quick seat button. Without
    // a current room it stays enabled.
    play_->setEnabled(!(table && table->mySeatIndex() > 0));

    // Opening, in order.
    setKeyText("timeLabel", LangConst::SHOP_REWARDS_TIME,
               {eventwnd::activityPeriod(std::string(ActivityConst::ACTIVITY_TREASURE_BOWL))});
    setKeyText("rankTitle", LangConst::ACTIVITY_TREASURE_BOWL);
    setText("bonusLabel", StringTools::partNum(BONUS));
    auto rulePanel = need<engine::Widget>("rulePanel");
    auto bonus = need<engine::Widget>("bonusLabel");
    auto rule0 = std::make_shared<engine::Text>(text(LangConst::ACTIVITY_TREASURE_RULE_0), "Tahoma", 14);
    rule0->setName("ruleTitle");
    rule0->setTextColor(kRuleRed);
    rule0->setAnchorPoint({0, 0.5f});
    rule0->setPosition({16, bonus->getPosition().y});
    rulePanel->addChild(rule0);
    std::string rules;
    // The keys are built from the number, so raising RULE_NUM needs a language entry for each
    // added rule.
    for (int i = 1; i <= RULE_NUM; ++i)
        rules += Lang::instance().parse("activity_treasure_rule_" + std::to_string(i)) + "\n";
    auto ruleText = std::make_shared<engine::Text>(rules, "Tahoma", 14);
    ruleText->setName("ruleText");
    ruleText->setTextAreaSize({290, 116});
    ruleText->setTextHorizontalAlignment(engine::TextHAlign::Left);
    ruleText->setTextVerticalAlignment(engine::TextVAlign::Top);
    ruleText->setTextColor(kRuleInk);
    // Anchored at its top left corner, the box hangs down from y 212 to 212 - 116 = 96, and longer
    // rules have to fit in that height.
    ruleText->setAnchorPoint({0, 1});
    ruleText->setPosition({16, 212});  // below the bowl picture
    rulePanel->addChild(ruleText);
    setKeyText("selfRankTitle", LangConst::GLOBAL_RANK);
    setKeyText("totalChipTitle", LangConst::GLOBAL_TOTAL_CHIP);
    setKeyText("currentChipTitle", LangConst::GLOBAL_CURRENT_CHIP);
    // Reads back the texts set just above and appends the colon, so it has to follow them.
    for (const char* t : {"selfRankTitle", "totalChipTitle", "currentChipTitle"}) setText(t, textOf(t) + ":");
    auto rankPanel = need<engine::Widget>("rankPanel");
    const engine::Size ps = rankPanel->getContentSize();
    // The rows are built once and refilled for whichever page is shown. They start hidden, so no
    // blank template shows before there is data.
    for (int k = 1; k <= RANK_BASE; ++k) {
        auto row = engine::LayoutLoader::instance().load(ROW_LAYOUT);
        row->setName("rankRow" + std::to_string(k));
        row->setAnchorPoint({0.5f, 0.5f});
        // Row centres lie 16, 43, 70 and so on below the panel's top edge.
        row->setPosition({ps.width / 2, ps.height - 16 - kRowPitch * static_cast<float>(k - 1)});
        row->setVisible(false);
        rankPanel->addChild(row);
        rows_[static_cast<size_t>(k - 1)] = {row, need<engine::Text>(*row, "playerRank"),
                                             need<engine::Text>(*row, "playerName"),
                                             need<engine::Text>(*row, "playerChip")};
    }
    // Registered before the requests go out, so the window can be found by its key when a reply
    // comes.
    registerKey();
    ActivityCommand::instance().getTreasureBowlData();
    // Shows the stored figures in the meantime; the reply calls this again.
    receiveSelfRank();
    ActivityCommand::instance().getTreasureBowlRank(Value{{"page", 0}});
    setPage(0);
    // Draws the first page from the stored list; if it holds none, the rows stay hidden.
    receiveRankList(0);
}

void TreasureBowlWnd::receiveSelfRank() {
    const auto& b = bowl();
    // Rank 0 stands for a player outside the ranking and is shown as beyond 999.
    setText("selfRankLabel", b.selfRank == 0 ? ">999" : std::to_string(b.selfRank));
    setText("totalChipLabel", StringTools::partNum(b.totalChip));
    setText("currentChipLabel", StringTools::partNum(b.currentChip));
}

void TreasureBowlWnd::setPage(int value) {
    // The upper bound is included, so TOTAL_PAGE is the index of the last page and there are
    // TOTAL_PAGE + 1 pages. At either end the button that would lead further is disabled.
    page_ = std::clamp(value, 0, TOTAL_PAGE);
    up_->setEnabled(page_ > 0);
    down_->setEnabled(page_ < TOTAL_PAGE);
}

void TreasureBowlWnd::pageUp() {
    // Set first, so the request carries the clamped page and not a number below 0.
    setPage(page_ - 1);
    ActivityCommand::instance().getTreasureBowlRank(Value{{"page", page_}});
}

void TreasureBowlWnd::pageDown() {
    setPage(page_ + 1);
    ActivityCommand::instance().getTreasureBowlRank(Value{{"page", page_}});
}

void TreasureBowlWnd::receiveRankList(int page) {
    const auto& pages = bowl().rankList;
    auto it = pages.find(std::to_string(page));
    for (int k = 1; k <= RANK_BASE; ++k) {
        auto& row = rows_[static_cast<size_t>(k - 1)];
        // Ranks run on across pages: page 0 starts at 1 and page 1 at RANK_BASE + 1.
        row.rank->setString(std::to_string(page * RANK_BASE + k));
        // Pages and entries are both looked up by number as text, and entries count from 0, so row
        // 1 reads entry "0". A missing page or entry hides the row, which also clears what the
        // previous page left there.
        const Value* entry = it != pages.end() ? engine::val::field(it->second, std::to_string(k - 1)) : nullptr;
        if (!entry || !entry->is_object()) {
            row.node->setVisible(false);
            continue;
        }
        eventwnd::setFittedText(*row.name, engine::val::textOr(*entry, "player_name"), kNameWidth);
        row.chip->setString(StringTools::partNum(engine::val::intOr(*entry, "chips", 0)));
        row.node->setVisible(true);
    }
}

void TreasureBowlWnd::play() {
    // Keeps the window alive past dispose(), which runs first so that it is closed before the
    // search for a seat begins.
    auto keep = shared_from_this();
    dispose();
    eventwnd::quickSeat();
}
