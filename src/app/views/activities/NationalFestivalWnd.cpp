/*
 * Builds the festival window, a panel of six task rows with a hint sheet, and the smaller play
 * pop-up that row 4 opens. Taps go through tapRow, which sends the player to the purchase pages,
 * the pop-up, the shop or a quick seat. Both windows lean on the activity record: the main window
 * asks for fresh data as its last opening step, and the pop-up reads the hand count and reward
 * flag from it when built and again when tapped. Quick seating closes the main window before play
 * starts, so code that calls it must not use the window afterwards.
 */
#include "app/views/activities/NationalFestivalWnd.h"

#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/const/MainUIConst.h"
#include "app/proxy/ActivityProxy.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/scenes/MainScene.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/views/activities/EventWndKit.h"
#include "app/views/shop/NewShopWnd.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"

using engine::Value;

WND_CATALOGUE(NationalFestivalPlayPopup,
              [](engine::Node* parent) { return NationalFestivalPlayPopup::create(parent, getScaleH()); });
WND_CATALOGUE(NationalFestivalWnd, [](engine::Node* parent) {
    return NationalFestivalWnd::create(parent, Value{{"scale", getScaleH()}});
});
// The handler is empty, so a late reply changes the record but redraws nothing. A pop-up already
// open keeps its old count, and one opened after the reply shows the new one.
ACTIVITY_WND_METHOD(NationalFestivalWnd, "NationalFestivalWnd", handleData,
                    [](NationalFestivalWnd& w, const Value&) { w.handleData(); });

namespace {

constexpr const char* kPanel = "NationalFestivalWnd/nfw_bg.png";
constexpr engine::Color3B kInk{20, 20, 26};
constexpr engine::Color3B kRed{210, 40, 40};

std::string text(std::string_view k) { return Lang::instance().parse(k); }
// Returns a reference to the shared record, not a copy. A caller that keeps it sees whatever later
// replies write there.
NationalFestivalInfo& fest() { return ActivityInfoModel::instance().nationalFestivalInfo; }

std::shared_ptr<engine::Text> makeText(const std::string& name, const std::string& s, float size, engine::Color3B c) {
    auto t = std::make_shared<engine::Text>(s, "Tahoma", size);
    t->setName(name);
    t->setTextColor(c);
    return t;
}

std::shared_ptr<engine::Button> closeButton() {
    auto b = std::make_shared<engine::Button>("base_close_normal.png", "base_close_pressed.png");
    b->setName("closeButton");
    return b;
}

struct RowDef {
    std::string_view textKey;
    std::string_view buttonKey;
};
// The position in this table ties a row together: entry i supplies the text and caption of row i +
// 1, which also picks picture nfw_row_(i + 1).png and the case in tapRow. Entry 3, for example, is
// row 4, the play task, and opens the pop-up. Reordering entries means reordering the pictures and
// the switch as well.
constexpr std::array<RowDef, NationalFestivalWnd::ROW_NUM> kRows{{
    {LangConst::NATIONALFESTIVAL_ACTIVITY_RECHARGE_ITEM, LangConst::GLOBAL_RECHARGE_RIGHT_NOW},
    {LangConst::NATIONALFESTIVAL_ACTIVITY_RECHARGE_DAILY, LangConst::GLOBAL_RECHARGE_RIGHT_NOW},
    {LangConst::NATIONALFESTIVAL_ACTIVITY_RECHARGE_FEEDBACK, LangConst::GLOBAL_RECHARGE_RIGHT_NOW},
    {LangConst::NATIONALFESTIVAL_ACTIVITY_PLAY, LangConst::GLOBAL_RECEIVE},
    {LangConst::NATIONALFESTIVAL_ACTIVITY_ITEM, LangConst::GLOBAL_GOTOMALL},
    {LangConst::NATIONALFESTIVAL_ACTIVITY_SPECIAL_HOLECARDS, LangConst::GLOBAL_FAST_BEGIN},
}};

// The quick seat of the festival: only from the lobby, after the window closed.
bool festivalQuickSeat() {
    // Without a main scene there is nobody to ask for a seat, so it gives up before closing
    // anything and the window stays open.
    if (!MainScene::current()) return false;
    // The window is looked up by key because the pop-up calls this too and holds no pointer to it.
    // If none is registered, play simply starts.
    if (auto w = WndManager::instance().get<NationalFestivalWnd>(std::string(NationalFestivalWnd::WND_KEY)))
        w->dispose();
    MainScene::current()->playNow();
    return true;
}

}  // namespace

// scale_ is worked out from params_, not from the argument, which has already been moved from.
// This relies on params_ being declared before scale_ in the class, since members are initialised
// in declaration order.
NationalFestivalWnd::NationalFestivalWnd(Value params)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, {}, {}}),
      params_(std::move(params)),
      scale_(eventwnd::scaleOf(params_)) {
    setName("NationalFestivalWnd");
}

std::shared_ptr<NationalFestivalWnd> NationalFestivalWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<NationalFestivalWnd>(std::move(params));
    w->attachTo(parent, eventwnd::kWndZ);
    return w;
}

// Only the panel is scaled and centred on the screen. The rest hangs from it and is placed in the
// panel's own units through ps, so the layout numbers hold at whatever scale was passed in.
void NationalFestivalWnd::onOpen() {
    addDim();
    coverWindowsBelow();
    auto panel = std::make_shared<engine::ImageView>(kPanel);
    panel->setName("nfwPanel");
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(screen::centre());
    panel->setScale(scale_);
    addChild(panel);
    panel_ = panel;
    const engine::Size ps = panel->getContentSize();

    auto close = closeButton();
    close->setPosition({ps.width - 14, ps.height - 14});
    panel->addChild(close, 5);
    onClick(close, [this] { dispose(); });

    auto title = makeText("nfwTitle", text(LangConst::NATIONALFESTIVAL_TITLE), 18, {255, 224, 138});
    title->setPosition({ps.width / 2 + 14, ps.height - 30});
    panel->addChild(title);
    auto icon = std::make_shared<engine::Sprite>("NationalFestivalWnd/nfw_icon_1.png");
    icon->setName("nfwTitleIcon");
    // The icon sits 26 units left of the title's left edge. That edge depends on the width of the
    // translated text, so the title must have its string and position first.
    icon->setPosition({title->getPosition().x - title->getContentSize().width / 2 - 26, title->getPosition().y});
    panel->addChild(icon);
    // The dates are constants of NationalFestivalInfo, so the label is right at once and needs no
    // reply from the server.
    auto period = makeText(
        "periodLabel",
        Lang::instance().parse(LangConst::SHOP_REWARDS_TIME, {eventwnd::periodText(NationalFestivalInfo::START_TIME,
                                                                                   NationalFestivalInfo::END_TIME)}),
        18, {255, 255, 255});
    period->setPosition({ps.width / 2, ps.height - 62});
    panel->addChild(period);

    const float top = ps.height - 112;
    for (int i = 0; i < ROW_NUM; ++i) {
        // Rows are counted down from the top: row 1 lies at ps.height - 112 and, with a pitch of
        // 55, row 6 lies 275 units lower.
        const float y = top - ROW_PITCH * static_cast<float>(i);
        auto bg = std::make_shared<engine::ImageView>("NationalFestivalWnd/nfw_subbg.png");
        bg->setName("nfwRow" + std::to_string(i + 1));
        bg->setPosition({ps.width / 2, y});
        panel->addChild(bg);
        const engine::Size rs = bg->getContentSize();
        auto ri = std::make_shared<engine::Sprite>("NationalFestivalWnd/nfw_row_" + std::to_string(i + 1) + ".png");
        ri->setName("nfwRowIcon");
        ri->setPosition({24, rs.height / 2});
        bg->addChild(ri);
        auto t = makeText("rowText" + std::to_string(i + 1), text(kRows[static_cast<size_t>(i)].textKey), 14, kInk);
        // The fixed box lets a long translation wrap inside the row. With the anchor on its left
        // edge the text starts at x 44, just right of the icon, and runs to 464 at most.
        t->setTextAreaSize({420, 48});
        t->setTextHorizontalAlignment(engine::TextHAlign::Left);
        t->setTextVerticalAlignment(engine::TextVAlign::Center);
        t->setAnchorPoint({0, 0.5f});
        t->setPosition({44, rs.height / 2});
        bg->addChild(t);
        auto b = std::make_shared<engine::Button>("NationalFestivalWnd/nfw_btn_up.png",
                                                  "NationalFestivalWnd/nfw_btn_down.png");
        b->setName("rowButton" + std::to_string(i + 1));
        b->setTitleText(text(kRows[static_cast<size_t>(i)].buttonKey));
        b->setTitleFontSize(16);
        b->setPosition({rs.width - 64, rs.height / 2});
        bg->addChild(b);
        rows_[static_cast<size_t>(i)] = b;
        // i is captured by value, since the loop variable is gone by the time of a tap. The + 1
        // turns the array index into the 1-based row number tapRow expects.
        onClick(b, [this, i] { tapRow(i + 1); });
    }

    auto hintBtn = std::make_shared<engine::Button>("NationalFestivalWnd/nfw_hintbtn.png");
    hintBtn->setName("hintButton");
    hintBtn->setPosition({34, ps.height - 34});
    // The hint and close buttons stand at 5, above the hint sheet at 4, so both stay within reach
    // while the sheet is open. The rows were added without an order and lie below it.
    panel->addChild(hintBtn, 5);
    onClick(hintBtn, &NationalFestivalWnd::toggleHint);
    auto hint = std::make_shared<engine::ImageView>("NationalFestivalWnd/nfw_hintbg.png");
    hint->setName("hintPanel");
    hint->setPosition({ps.width / 2, ps.height / 2 - 10});
    hint->setVisible(false);
    panel->addChild(hint, 4);
    std::string lines;
    const std::array<std::string_view, 5> keys{LangConst::NATIONALFESTIVAL_HINT_1, LangConst::NATIONALFESTIVAL_HINT_2,
                                               LangConst::NATIONALFESTIVAL_HINT_3, LangConst::NATIONALFESTIVAL_HINT_4,
                                               LangConst::NATIONALFESTIVAL_HINT_5};
    // Joins the rules as numbered lines, with a break before each one but the first: "1. ...",
    // then "2. ..." on the next line. The numbers come from the order of keys, not from the
    // translations.
    for (size_t n = 0; n < keys.size(); ++n) lines += (n ? "\n" : "") + std::to_string(n + 1) + ". " + text(keys[n]);
    auto ht = makeText("hintText", lines, 14, {255, 255, 255});
    ht->setTextAreaSize({470, 330});
    ht->setTextHorizontalAlignment(engine::TextHAlign::Left);
    ht->setTextVerticalAlignment(engine::TextVAlign::Top);
    ht->setPosition({hint->getContentSize().width / 2, hint->getContentSize().height / 2});
    hint->addChild(ht);
    hint_ = hint;

    // The back key handler holds the window weakly. A strong pointer stored there could keep the
    // window alive after it closed; with this one a late key press finds nothing and does nothing.
    std::weak_ptr<Node> weak = weak_from_this();
    addBackKeyEvent(shared_from_this(), [weak] {
        if (auto s = std::static_pointer_cast<NationalFestivalWnd>(weak.lock())) s->dispose();
    });
    registerKey();
    ActivityCommand::instance().getNationalFestivalData();
}

bool NationalFestivalWnd::hintShown() const { return hint_->isVisible(); }

std::string NationalFestivalWnd::hintText() const {
    auto t = hint_->findAs<engine::Text>("hintText");
    return t ? t->getString() : "";
}

void NationalFestivalWnd::toggleHint() { hint_->setVisible(!hint_->isVisible()); }

// Row numbers run from 1 to 6 in the order of kRows, and others are ignored. The first three rows
// differ only in their text and share one purchase entry.
void NationalFestivalWnd::tapRow(int row) {
    switch (row) {
        case 1:
        case 2:
        case 3: PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase()); break;
        case 4: openPlayPopup(); break;
        case 5:
            // Over the event windows, which stand high; the purchase pages stand higher still.
            NewShopWnd::create(engine::director().getRunningScene().get(),
                               Value{{"scale", getScaleH()}, {"index", MainUIConst::SHOP_CHANNEL_GIFT}})
                ->setLocalZOrder(eventwnd::kWndZ + 1);
            break;
        // This disposes of the very window whose method is running, so nothing after it may touch
        // a member.
        case 6: festivalQuickSeat(); break;
        default: break;
    }
}

// The pop-up becomes a child of this window and takes over its scale. A new one is built at each
// call, which is how it picks up the current record.
std::shared_ptr<NationalFestivalPlayPopup> NationalFestivalWnd::openPlayPopup() {
    return NationalFestivalPlayPopup::create(this, scale_);
}

// ---------------------------------------------------------------- play pop-up

NationalFestivalPlayPopup::NationalFestivalPlayPopup(float scale)
    : Wnd({}, WndParams{nullptr, 0, 1, false, {}, {}}), scale_(scale) {
    setName("NationalFestivalPlayPopup");
}

std::shared_ptr<NationalFestivalPlayPopup> NationalFestivalPlayPopup::create(engine::Node* parent, float scale) {
    auto w = makeWnd<NationalFestivalPlayPopup>(scale);
    w->attachTo(parent, 10);
    return w;
}

// Takes a snapshot of the record: message, count and left caption are set here and not updated
// later. With a goal of 50, a count of 49 gives the "less" message, "49/50" and the fast-begin
// caption, while 50 gives the "reached" message and the receive caption. The count is not capped,
// so 63 hands read "63/50".
void NationalFestivalPlayPopup::onOpen() {
    const float scale = scale_;
    auto bg = std::make_shared<engine::ImageView>("NationalFestivalWnd/nfw_popbg.png");
    bg->setName("popBg");
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(screen::centre());
    bg->setScale(scale);
    addChild(bg);
    const engine::Size s = bg->getContentSize();
    const auto& f = fest();
    const bool reached = f.count >= NationalFestivalInfo::PLAY_CARDS_TIMES;

    close_ = closeButton();
    close_->setPosition({s.width - 12, s.height - 12});
    bg->addChild(close_, 3);
    auto chip = std::make_shared<engine::Sprite>("NationalFestivalWnd/nfw_chip_icon.png");
    chip->setName("popChip");
    chip->setPosition({s.width / 4, s.height / 2 + 24});
    bg->addChild(chip);
    message_ = makeText(
        "popMessage",
        text(reached ? LangConst::NATIONALFESTIVAL_PLAY_REACH_TIMES : LangConst::NATIONALFESTIVAL_PLAY_LESS_TIMES), 24,
        {255, 255, 255});
    message_->setTextAreaSize({310, 130});
    message_->setTextVerticalAlignment(engine::TextVAlign::Center);
    message_->setPosition({s.width * 0.62f, s.height / 2 + 40});
    // Scaling shrinks the box as well as the letters: 310 by 130 takes up about 217 by 91 on the
    // background. Change the two together, or the message will wrap differently.
    message_->setScale(0.7f);
    bg->addChild(message_);
    count_ = makeText("popCount",
                      std::to_string(f.count) + "/" + std::to_string(NationalFestivalInfo::PLAY_CARDS_TIMES), 30, kRed);
    count_->setPosition({s.width / 4, s.height / 2 - 40});
    bg->addChild(count_);
    const char* up = "Activity/TokenWheelWnd/tokenwheelwnd_btn_up.png";
    const char* down = "Activity/TokenWheelWnd/tokenwheelwnd_btn_down.png";
    const char* off = "Activity/TokenWheelWnd/tokenwheelwnd_btn_disabeld.png";
    left_ = std::make_shared<engine::Button>(up, down, off);
    left_->setName("popLeft");
    left_->setTitleText(text(reached ? LangConst::GLOBAL_RECEIVE : LangConst::GLOBAL_FAST_BEGIN));
    left_->setTitleFontSize(22);
    left_->setPosition({s.width / 4, 40});
    // Any reward value other than 0 greys the button from the start, whatever the count.
    left_->setEnabled(f.reward == 0);
    bg->addChild(left_);
    right_ = std::make_shared<engine::Button>(up, down, off);
    right_->setName("popRight");
    right_->setTitleText(text(LangConst::GLOBAL_EXIT));
    right_->setTitleFontSize(22);
    right_->setPosition({s.width * 3 / 4, 40});
    bg->addChild(right_);
    onClick(left_, &NationalFestivalPlayPopup::tapLeft);
    onClick(right_, [this] { dispose(); });
    onClick(close_, [this] { dispose(); });
}

std::string NationalFestivalPlayPopup::message() const { return message_->getString(); }
std::string NationalFestivalPlayPopup::countText() const { return count_->getString(); }

// Decides by the record as it is now, not by the caption chosen at opening. If the count reached
// the goal in between, the tap claims the reward although the button still offers a quick start.
void NationalFestivalPlayPopup::tapLeft() {
    const auto& f = fest();
    // Closing the festival window through the quick seat can release this pop-up, its child, in
    // the middle of the call. The extra owner keeps it alive until the method returns.
    auto keep = shared_from_this();
    // Disabled before the request goes out, so a second tap cannot send the claim again while the
    // reply is on its way.
    left_->setEnabled(false);
    if (f.count >= NationalFestivalInfo::PLAY_CARDS_TIMES && f.reward == 0)
        ActivityCommand::instance().getNationalFestivalReward();
    else festivalQuickSeat();
}
