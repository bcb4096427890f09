/*
 * Shows a received broadcast as a strip and lets the player follow or answer its sender. create()
 * turns away blank labels and, given a parent, finds the strip a free slot by looking through the
 * parent's children, so no separate list of banners is kept. onOpen() fits the label beside the
 * buttons and starts the timer that leads to slideOut(). A tap on the strip or trace() closes it
 * at once, while reply() closes it only if the player owns a loudspeaker.
 */
#include "app/views/social/BroadCastTopLabel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/MainUIConst.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ProxyUtil.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/StringTools.h"
#include "app/utils/Utf8.h"
#include "app/views/social/BroadCastInputLayer.h"
#include "app/views/shop/ShopItems.h"
#include "common/Alert.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(BroadCastTopLabel, [](engine::Node* parent) {
    return BroadCastTopLabel::create(
        parent, {{"playerName", "Budi"}, {"label", "[Budi] halo semua"}, {"roomId", 2001}, {"time", 15}});
});

namespace {
constexpr engine::Color3B kBannerOrange{255, 170, 60};
constexpr float kTextLeft = 15;
}  // namespace

// Lengths are in bytes, so text in multi-byte characters shrinks sooner than its character count
// suggests.
BroadCastTopLabel::Shown BroadCastTopLabel::shownLabel(const std::string& label) {
    Shown s{label, 20, {}};
    if (s.text.size() > MAX_CHAR) s.text = std::string(utf8Prefix(s.text, MAX_CHAR - 3)) + "...";
    // Taken after the cut and before the split, so it carries the dots but no added line break.
    s.unsplit = s.text;
    const size_t n = s.text.size();
    if (n <= SINGLE_MAX_CHAR) return s;
    // Two points are lost for each full 6 bytes over 48: 53 bytes keep 20, 54 give 18, and 72 to
    // 77 give 12. From 78 bytes on the result would be 10, so the two-line form is used.
    const int size = 20 - 2 * static_cast<int>((n - SINGLE_MAX_CHAR) / 6);
    if (size >= 12) {
        s.fontSize = size;
        return s;
    }
    s.fontSize = 16;
    // The middle is moved back to a character boundary, so the first line can be the shorter one:
    // 101 plain letters split into 50 and 51.
    const size_t half = utf8Prefix(s.text, n / 2).size();
    s.text = s.text.substr(0, half) + "\n" + s.text.substr(half);
    return s;
}

// Parameters that are not an object are replaced by an empty one, so the later lookups by name
// find an object and use their defaults.
BroadCastTopLabel::BroadCastTopLabel(Value params)
    : Wnd({}, WndParams{nullptr, 70, 1, false, LAYOUT, {}}),
      params_(params.is_object() ? std::move(params) : Value::object()) {
    setName("BroadCastTopLabel");
}

std::shared_ptr<BroadCastTopLabel> BroadCastTopLabel::create(engine::Node* parent, Value params) {
    // A banner with nothing to say opens nothing.
    const std::string text = val::textOr(params, "label");
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return nullptr;
    auto w = makeWnd<BroadCastTopLabel>(std::move(params));
    // Without a parent no place is chosen: the strip keeps slot 0 and adding it is left to the
    // caller.
    if (parent && !w->getParent()) {
        // The lowest free place under the banners already shown; with all of
        // them taken the oldest goes at once, so no two strips overlap.
        std::vector<std::shared_ptr<BroadCastTopLabel>> shown;
        // Strips are all added here with the same order, 70, so their sequence among the children
        // is taken as their age, oldest first.
        for (const auto& c : parent->getChildren())
            if (auto b = std::dynamic_pointer_cast<BroadCastTopLabel>(c); b && b != w) shown.push_back(b);
        if (shown.size() >= static_cast<size_t>(MAX_SHOWN)) {
            // Held in a local pointer so that it outlives the erase. It leaves the vector before
            // the search below, which makes its slot free for the new strip.
            auto oldest = shown.front();
            shown.erase(shown.begin());
            oldest->dispose();
        }
        // Finds the smallest unused number: with slots 0 and 2 taken the new strip gets 1. With
        // two strips left, the search ends at 2 at the latest.
        int slot = 0;
        while (std::any_of(shown.begin(), shown.end(), [slot](const auto& b) { return b->slot() == slot; })) ++slot;
        w->slot_ = slot;
        // One slot is one drawn strip height: a root 40 high at scale 1.5 moves down 60 per slot,
        // so slot 2 lies 120 below slot 0.
        if (auto root = w->layout())
            root->setPositionY(root->getPositionY() -
                               static_cast<float>(slot) * root->getContentSize().height * LAYOUT_SCALE);
        parent->addChild(w, 70);
    }
    return w;
}

void BroadCastTopLabel::onOpen() {
    const auto win = engine::director().getWinSize();
    auto root = layout();
    bg_ = need<engine::ImageView>("bg");
    trace_ = need<engine::Button>("traceButton");
    reply_ = need<engine::Button>("replyButton");
    if (root) {
        root->setScale(LAYOUT_SCALE);
        root->setAnchorPoint({0.5f, 1});
        root->setPosition({win.width / 2, win.height});
    }
    // From one strip height above its place down into it.
    const float h = bg_->getContentSize().height;
    // Only bg_ is moved, inside the root, so the slide does not disturb the slot offset that
    // create() puts on the root.
    bg_->setPositionY(bg_->getPositionY() + h);
    bg_->runAction(engine::moveBy(SLIDE, {0, -h}));

    const Shown shown = shownLabel(val::textOr(params_, "label"));
    // Uses the unsplit text because the area below wraps by itself; a fixed line break would add a
    // second, unrelated one.
    label_ = std::make_shared<engine::Text>(shown.unsplit, "Arial", static_cast<float>(shown.fontSize));
    label_->setName("broadcasttext");
    label_->setTextColor(kBannerOrange);
    label_->setTextHorizontalAlignment(engine::TextHAlign::Left);
    label_->setTextVerticalAlignment(engine::TextVAlign::Center);
    label_->setAnchorPoint({0, 0.5f});
    // The text's box runs from the strip's left edge to the trace button and
    // fills the strip's height, so it wraps by width and never leaves it.
    const float strip = bg_->getContentSize().height;
    // Leaves a gap of 8 before the button: with its centre at 400 and a width of 80, the box is
    // 400 - 40 - 8 - 15 = 337 wide. A negative result is raised to 0 below.
    const float boxW = trace_->getPositionX() - trace_->getContentSize().width / 2 - 8 - kTextLeft;
    label_->setPosition({kTextLeft, strip / 2});
    // Rasterised at the size the strip is drawn at.
    label_->setScale(1 / LAYOUT_SCALE);
    // Font size and area grow by the factor that the label's own scale takes away: size 18 is
    // rasterised at 27 and again measures 18 within the strip. The three must change together.
    label_->setFontSize(shown.fontSize * LAYOUT_SCALE);
    label_->setTextAreaSize({std::max(0.0f, boxW) * LAYOUT_SCALE, (strip - 4) * LAYOUT_SCALE});
    bg_->addChild(label_, 1);

    setKeyText("traceButton", LangConst::GLOBAL_TRACE);
    setKeyText("replyButton", LangConst::GLOBAL_REPLY);
    const int64_t roomId = val::intOr(params_, "roomId", 0);
    trace_->setEnabled(roomId > 0);
    const std::string service = Lang::instance().parse(LangConst::GLOBAL_SERVICE_NOTICE);
    // A service notice is known only by its sender name matching the translated caption, and it
    // gets no reply button.
    reply_->setEnabled(val::textOr(params_, "playerName") != service);
    onClick(trace_, &BroadCastTopLabel::trace);
    onClick(reply_, &BroadCastTopLabel::reply);

    // A touch that ends on the strip, beside its buttons, closes the banner.
    bg_->setTouchEnabled(true);
    std::weak_ptr<Node> weak = weak_from_this();
    bg_->addClickEventListener([weak](engine::Widget*) {
        if (auto self = std::static_pointer_cast<BroadCastTopLabel>(weak.lock())) self->dispose();
    });

    double time = val::numOr(params_, "time", DEFAULT_TIME);
    // Written as a negation so that NaN takes the default too, along with zero and negative times.
    if (!(time > 0)) time = DEFAULT_TIME;
    scheduleWndTimer(time, [this] { slideOut(); });
}

// leaving_ makes a second call do nothing. Stopping the running actions first matters because both
// slides are relative moves, and an unfinished slide in would add to the slide out.
void BroadCastTopLabel::slideOut() {
    if (leaving_) return;
    leaving_ = true;
    std::weak_ptr<Node> weak = weak_from_this();
    bg_->stopAllActions();
    bg_->runAction(engine::seq(engine::easeInOut(engine::moveBy(SLIDE, {0, bg_->getContentSize().height})),
                               engine::callFunc([weak] {
                                   if (auto self = std::static_pointer_cast<BroadCastTopLabel>(weak.lock()))
                                       self->dispose();
                               })));
}

// Checks the room id again because it can be called without the button. The strip closes even when
// there is no room to enter.
void BroadCastTopLabel::trace() {
    const int64_t roomId = val::intOr(params_, "roomId", 0);
    if (roomId > 0) MainUICommand::instance().enterRoom(roomId, false, 1);
    dispose();
}

// With a loudspeaker in hand the input box opens with a prefix such as "@Budi: " and the strip
// closes. Otherwise a purchase is offered and the strip is not closed here. Needs selfInfo to be
// set.
void BroadCastTopLabel::reply() {
    auto& own = *GlobalVars::instance().selfInfo;
    if (own.typhonCnt > 0) {
        BroadCastInputLayer::create(proxyutil::runningScene(),
                                    {{"prefix", "@" + val::textOr(params_, "playerName") + ": "}});
        dispose();
        return;
    }
    Alert::closeCurrent();
    auto& lang = Lang::instance();
    // If the item table has no such row, the offer is still shown, with empty name and price and
    // gold as the currency.
    auto item = proxyutil::row<ItemData>(val::idKey(MainUIConst::ITEM_TYPHON));
    const std::string name = item ? item->_Name.str() : std::string();
    // The price in the item's own currency (the loudspeaker is sold for gold).
    const std::string cost = item ? shop::priceLabel(*item) : std::string();
    const int buyType = item ? shop::buyType(*item) : shop::GOLD;
    AlertParams p;
    p.text = lang.parse(LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {name}) + "\n" +
             lang.parse(LangConst::SHOP_BUY_ITEM_RIGHT_NOW, {cost, name});
    p.btntext1 = lang.parse(LangConst::GLOBAL_CANCEL);
    p.btntext2 = lang.parse(LangConst::GLOBAL_CONFIRM);
    // Holds the currency by value, so confirming needs neither the banner nor the table row to be
    // still there.
    p.listener2 = [buyType] {
        MainUICommand::instance().buyItem(
            {{"item_id", MainUIConst::ITEM_TYPHON}, {"buy_type", buyType}, {"number", 1}});
    };
    Alert::show(std::move(p), this);
}
