/*
 * Lists goods and reward packs for sale and keeps the buttons that send an order in step with the
 * orders under way. onOpen loads props, gifts and the period once, then selectItem shows a tab:
 * reusable rows bound by fillRow for props and gifts, rows built by showPacks for the packs.
 * buyRow and buyPack send an order at once, while tapRow opens a page on top. ordersChanged sets
 * the existing buttons from shop::busy, and fillRow and showPacks make the same test when they set
 * up a button, so rows scrolled in later agree.
 */
#include "app/views/shop/NewShopWnd.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/ActivityConst.h"
#include "app/const/MainUIConst.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/table/TblManager.h"
#include "app/table/rows/RewardcenterData.h"
#include "app/utils/CheckItemById.h"
#include "app/utils/Date.h"
#include "app/views/shop/PresentWnd.h"
#include "app/views/common/RowText.h"
#include "app/views/shop/ShopVIPWnd.h"
#include "common/TabButtonBar.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(NewShopWnd, [](engine::Node* parent) { return NewShopWnd::create(parent); });
// A purchase or gift (its own, or its buy-or-give dialog's) without a usable
// reply failed: said with the item's name, the controls free again.
REQUEST_LOST(NewShopWnd, NewShopWnd::WND_KEY.data(), URLConst::API_METHOD_BUY_ITEM, [](NewShopWnd& w) {
    // The loss is handled first, because ordersChanged then asks shop::busy whether the buttons
    // may be pressed.
    shop::orderLost(URLConst::API_METHOD_BUY_ITEM, &w);
    w.ordersChanged();
});
REQUEST_LOST(NewShopWnd, NewShopWnd::WND_KEY.data(), URLConst::API_METHOD_GIVE_ITEM, [](NewShopWnd& w) {
    shop::orderLost(URLConst::API_METHOD_GIVE_ITEM, &w);
    w.ordersChanged();
});
// A lost player request gets no orderLost call; the buttons are just set again from the current
// state.
REQUEST_LOST(NewShopWnd, NewShopWnd::WND_KEY.data(), URLConst::API_METHOD_GET_PLAYER,
             [](NewShopWnd& w) { w.ordersChanged(); });

namespace {

constexpr engine::Size kRowSize{800, 90};
constexpr int kCloseZ = 5;
// Above the close button, so an opened page covers it.
constexpr int kPageZ = kCloseZ + 5;
constexpr float kCaptionWidth = 92;

// Local time minus UTC in seconds; without a wall clock the offset is 0 and local time counts as
// UTC.
int offsetSeconds() {
    auto& rt = engine::runtime();
    return rt.wall ? rt.wall->utcOffsetMinutes() * 60 : 0;
}

// Days since 1970-01-01 of a civil date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count to the year before, so the year starts in March and a leap day
    // falls at its end. 1970-01-01 becomes year 1969: era 4, yoe 369, doy 306, doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years too, which keeps yoe
    // within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within the year that starts in March. The unsigned sum wraps for months after February,
    // so March gives 3 - 3 = 0 and January 1 + 9 = 10.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

std::string shortDate(int64_t t) { return areaDate(t); }

engine::ButtonPtr priceButton(engine::Widget& row, float scale) {
    auto b = std::make_shared<engine::Button>("NewListWnd/shopwnd_list_buybtn_up.png",
                                              "NewListWnd/shopwnd_list_buybtn_down.png",
                                              "NewListWnd/shopwnd_list_buybtn_disabled.png");
    b->setTitleFontName("Arial");
    b->setTitleFontSize(18);
    // Inside the row's frame at its right end.
    const float w = row.getContentSize().width;
    // Takes the larger of 90 and half the button's width plus 14. On a row 800 wide, a button 200
    // wide sits at 800 - 114 = 686, and one 120 wide at 800 - 90 = 710, since 74 is less than 90.
    b->setPosition({w - std::max(90.0f, b->getContentSize().width / 2 + 14), row.getContentSize().height / 2});
    (void)scale;
    row.addChild(b, 3);
    return b;
}

}  // namespace

NewShopWnd::NewShopWnd(Value params, std::function<void()> closeCallBack)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, LAYOUT, nullptr}),
      params_(std::move(params)),
      closeCallBack_(std::move(closeCallBack)) {
    setName("NewShopWnd");
    // Anything but an object is replaced by an empty one, so the lookups of "scale" and "index" in
    // onOpen fall back to their defaults.
    if (!params_.is_object()) params_ = Value::object();
}

std::shared_ptr<NewShopWnd> NewShopWnd::create(engine::Node* parent, Value params,
                                               std::function<void()> closeCallBack) {
    auto w = makeWnd<NewShopWnd>(std::move(params), std::move(closeCallBack));
    w->attachTo(parent);
    return w;
}

// Day numbers times 86400 are midnights in UTC, so local noon is reached by adding 12 hours and
// taking off the offset: at UTC+2 that is 43200 - 7200 = 36000, or 10:00 UTC. The same current
// offset is used for both ends of the month.
std::pair<int64_t, int64_t> NewShopWnd::monthPeriod(int64_t now) {
    Date d(now);
    const int y = d.year(), m = d.month();
    const int64_t first = daysFromCivil(y, static_cast<unsigned>(m), 1);
    // The last day is found as the day before the first of the next month, which needs no month
    // lengths or leap years; December goes on to January of the next year.
    const int64_t next = m == 12 ? daysFromCivil(y + 1, 1, 1) : daysFromCivil(y, static_cast<unsigned>(m + 1), 1);
    const int64_t noon = 12 * 3600 - offsetSeconds();
    return {first * 86400 + noon, (next - 1) * 86400 + noon};
}

void NewShopWnd::onOpen() {
    const engine::Size win = engine::director().getWinSize();
    auto bg = std::make_shared<engine::ImageView>("NewListWnd/rankwnd_bg.jpg");
    bg->setName("shopBg");
    addChild(bg, -1);
    bg->setAnchorPoint({0, 0});
    bg->setPosition({0, 0});
    bg->setContentSize(win);
    scale_ = static_cast<float>(val::numOr(params_, "scale", getScaleH()));
    auto panel = need<engine::Widget>("shopPanel");
    panel->setAnchorPoint({0.5f, 0.5f});
    // The requested scale is capped so that a panel of 854 by 480 fits the window: at 1280 by 720
    // the ratios are about 1.499 and 1.5, so the cap is 1.499.
    panel->setScale(std::min(scale_, std::min(win.width / 854.0f, win.height / 480.0f)));
    panel->setPosition({win.width / 2, win.height / 2 - 10});
    if (auto root = layout()) root->setContentSize(win);
    auto close =
        std::make_shared<engine::Button>("NewListWnd/rankwnd_closebtn_up.png", "NewListWnd/rankwnd_closebtn_down.png");
    close->setName("closeButton");
    close->setPosition({46, win.height - 46});
    addChild(close, kCloseZ);
    onClick(close, [this] { dispose(); });
    addBackKeyEvent(shared_from_this(), [this] { dispose(); });

    itemList_ = need<engine::ListView>("itemList");
    packList_ = need<engine::ListView>("rewardsList");
    period_ = need<engine::Text>("rewardsTitle");
    // Both lists are loaded before the tab bar exists, because its callback, selectItem, reads
    // them.
    props_ = shop::listShopProps();
    gifts_ = shop::listShopGifts();
    auto bar = need<engine::Widget>("shopTabBar");
    tabBar_ = TabButtonBar::create(bar, [this] { selectItem(); });
    const Lang& lang = Lang::instance();
    tabBar_->setLabels({TabLabel{lang.parse(LangConst::GLOBAL_PROP), 20},
                        TabLabel{lang.parse(LangConst::SHOP_GIFT), 20},
                        TabLabel{lang.parse(LangConst::SHOP_PAKET), 20}});

    auto& g = GlobalVars::instance();
    // The activity's own times apply just while it is open; otherwise the period is the current
    // month's.
    if (const TempActivityInfo* act = g.getTempActivityInfoByKey(ActivityConst::ACTIVITY_REWARD_PACKAGE);
        act && g.isActivityOpen(ActivityConst::ACTIVITY_REWARD_PACKAGE)) {
        start_ = act->startTime;
        end_ = act->endTime;
    } else {
        std::tie(start_, end_) = monthPeriod(Date().timeStamp);
    }
    setKeyText("rewardsTitle", LangConst::SHOP_REWARDS_TIME, {shortDate(start_) + " - " + shortDate(end_)});
    // Must be known before a tab is selected, since showPacks reads it. The comparison is strict,
    // so the packs are still offered in the very second the period ends. The default period ends
    // at noon of the month's last day, so the packs are gone for the afternoon.
    over_ = end_ < g.serverInfoModel.getServerTime();

    const int index = static_cast<int>(val::intOr(params_, "index", MainUIConst::SHOP_CHANNEL_PROP));
    tabBar_->setSelectedIndex(index);
    // shown_ stays 0 until selectItem has run, so this shows the first tab if setting the index
    // did not call back, and avoids building it twice if it did.
    if (shown_ == 0) selectItem();
}

// Hides both lists and the period line first, then shows what the tab needs, so nothing of the
// previous tab stays on screen. Choosing a tab again rebuilds it from the top.
void NewShopWnd::selectItem() {
    shown_ = tabBar_ ? tabBar_->getSelectedIndex() : MainUIConst::SHOP_CHANNEL_PROP;
    itemList_->setVisible(false);
    packList_->setVisible(false);
    period_->setVisible(false);
    if (shown_ == MainUIConst::SHOP_CHANNEL_REWARDS) {
        showPacks();
        return;
    }
    itemList_->setVisible(true);
    std::weak_ptr<engine::Node> weak = weak_from_this();
    // The row callbacks hold the window weakly, so the list does not keep its own window alive.
    // The first one builds a row with its handlers, the second binds an item to it and may do so
    // many times for one row.
    itemList_->setReusableRows(
        items(shown_).size(), kRowSize,
        [weak]() -> engine::WidgetPtr {
            auto row = engine::LayoutLoader::instance().load(ROW_LAYOUT);
            auto w = std::static_pointer_cast<NewShopWnd>(weak.lock());
            // An empty widget stands in when the layout fails to load or the window is gone, so
            // the list still gets a row.
            if (!row || !w) return std::make_shared<engine::Widget>();
            auto b = priceButton(*row, w->scale_);
            b->setName("pricebtn");
            // The handler reads the row's tag at the moment of the tap. fillRow rewrites that tag,
            // so a reused row buys the item it shows now and not the one it was built with. The
            // row is held as a plain pointer because the button is its child; a shared one would
            // form a cycle.
            b->addClickEventListener([weak, r = row.get()](engine::Widget*) {
                if (auto s = std::static_pointer_cast<NewShopWnd>(weak.lock()))
                    s->buyRow(static_cast<size_t>(r->getTag()));
            });
            // The row takes its own taps, so one on the price button only buys.
            row->setTouchEnabled(true);
            row->addClickEventListener([weak, r = row.get()](engine::Widget*) {
                if (auto s = std::static_pointer_cast<NewShopWnd>(weak.lock()))
                    s->tapRow(static_cast<size_t>(r->getTag()));
            });
            return row;
        },
        [weak](engine::Widget& row, size_t index) {
            if (auto w = std::static_pointer_cast<NewShopWnd>(weak.lock())) w->fillRow(row, index);
        });
    itemList_->jumpToTop();
}

// Binds an item to a new or reused row, so everything that depends on the item is set again here:
// tag, picture, price, texts and names. An index past the end leaves the row as it is.
void NewShopWnd::fillRow(engine::Widget& row, size_t index) {
    const auto& rows = items(shown_);
    if (index >= rows.size()) return;
    const ItemData& item = *rows[index];
    row.setTag(static_cast<int>(index));
    const int64_t id = item._Id.toInt().value_or(0);
    if (auto pic = row.findAs<engine::ImageView>("pic")) {
        // A reused row drops the animation of the item it showed before.
        std::vector<engine::NodePtr> old;
        for (auto& c : pic->getChildren())
            if (c->getName() == "pic") old.push_back(c);
        for (auto& c : old) c->removeFromParent(true);
        // Animated gifts get a plain texture on the picture itself and the animation as a child;
        // the others need just a texture.
        if (shown_ == MainUIConst::SHOP_CHANNEL_GIFT && CheckItemById::isGAFSprite(id)) {
            pic->loadTexture("sprite80.png");
            shop::addPicture(*pic, id, "gift", {pic->getContentSize().width / 2, pic->getContentSize().height / 2}, 70);
        } else {
            pic->loadTexture(shop::pictureFile(id, shown_ == MainUIConst::SHOP_CHANNEL_GIFT ? "gift" : "prop"));
        }
    }
    float buyLeft = row.getContentSize().width;
    // Matched by prefix, because the button is called "pricebtn" on a new row but "pricebtn_7" on
    // one that last showed item 7. The new name carries the index under which ordersChanged looks
    // it up. buyLeft keeps the full row width if no button is found.
    for (auto& c : row.getChildren())
        if (c->getName().rfind("pricebtn", 0) == 0) {
            c->setName("pricebtn_" + std::to_string(index));
            if (auto b = std::dynamic_pointer_cast<engine::Button>(c)) {
                b->setTitleText(shop::priceLabel(item));
                b->setEnabled(!shop::busy(*this));
            }
            buyLeft = c->getBoundingBox().minX();
        }
    // Name and description end short of the price button, cut with "...".
    for (auto [name, text] : {std::pair{"itemName", item._Name.str()}, std::pair{"itemDesc", item._Desc.str()}})
        if (auto t = row.findAs<engine::Text>(name)) row_text::setFitting(*t, text, buyLeft - t->getPositionX() - 12);
    row.setName("shopRow_" + std::to_string(index));
}

void NewShopWnd::buyRow(size_t index) {
    const auto& rows = items(shown_);
    if (index >= rows.size()) return;
    // The buttons are set again just when buyOne reports true; otherwise they stay as they were.
    if (shop::buyOne(*rows[index], *this)) ordersChanged();
}

// While an order is out (its own or its dialog's) no control that sends one
// takes a press, and the price buttons show it.
void NewShopWnd::ordersChanged() {
    const bool free = !shop::busy(*this);
    // Rows without a widget are skipped; fillRow sets their button when they come into view.
    for (size_t i = 0; i < itemList_->getRowCount(); ++i)
        if (auto row = itemList_->rowForIndex(i))
            if (auto b = row->findAs<engine::Button>("pricebtn_" + std::to_string(i))) b->setEnabled(free);
    for (int i = 1; i <= 3; ++i)
        if (auto& b = packBtns_[i - 1]) b->setEnabled(free && shop::canBuySpree(i));
}

// The order of the tests matters. A running order blocks every tap, a VIP card then opens its page
// whatever the balance, and the remaining items need the lobby window and enough balance before
// the dialog is made.
void NewShopWnd::tapRow(size_t index) {
    const auto& rows = items(shown_);
    if (index >= rows.size()) return;
    const ItemData& item = *rows[index];
    const int64_t id = item._Id.toInt().value_or(0);
    if (shop::busy(*this)) return;
    // The pages open over the whole shop, its close button included.
    if (const int vip = CheckItemById::isVIPCard(id); vip > 0) {
        ShopVIPWnd::create(nullptr, {{"scale", scale_}, {"vipType", vip}})->attachTo(this, kPageZ);
        return;
    }
    if (!WndManager::instance().hasWnd("lobbywnd")) return;
    if (!shop::canPay(item)) {
        shop::shortBalanceTip(shop::buyType(item), this);
        return;
    }
    // Created without a parent, so it can be asked whether it refused before it is attached; a
    // refused dialog never gets onto the shop.
    if (auto dialog = PresentWnd::create(nullptr, {{"scale", scale_}, {"itemId", id}, {"channel", shown_}});
        !dialog->refused())
        dialog->attachTo(this, kPageZ);
}

void NewShopWnd::showPacks() {
    packList_->setVisible(true);
    period_->setVisible(true);
    packList_->removeAllItems();
    // The old rows are gone, so their buttons are let go as well; otherwise ordersChanged would go
    // on setting buttons that are no longer shown.
    for (auto& b : packBtns_) b.reset();
    // After the period the list is hidden, but the line with its dates stays visible.
    if (over_) {
        packList_->setVisible(false);
        return;
    }
    auto& tbl = TblManager::instance();
    for (int i = 1; i <= 3; ++i) {
        auto pack = shop::spreePack(i);
        auto row = engine::LayoutLoader::instance().load(PACK_LAYOUT);
        // A pack without data or layout is left out; the others keep their own position number for
        // picture, name and purchase.
        if (!pack || !row) continue;
        row->setName("packRow_" + std::to_string(i));
        if (auto icon = row->findAs<engine::ImageView>("icon"))
            icon->loadTexture("NewListWnd/shopwnd_rewardsicon_" + std::to_string(i) + ".png");
        if (auto t = row->findAs<engine::Text>("titleLabel")) t->setString(pack->title);
        if (auto t = row->findAs<engine::Text>("hintLabel")) t->setString(pack->hint);
        // Next free picture slot, shared by goods and fragments: two goods and one fragment take
        // item_1 to item_3, and the loop after them hides item_4.
        int n = 1;
        auto fill = [&](const std::string& image, const std::string& name, int64_t count) {
            auto pic = row->findAs<engine::ImageView>("item_" + std::to_string(n++));
            // Without a slot in the layout, the entry is not drawn.
            if (!pic) return;
            pic->setVisible(true);
            pic->loadTexture(image);
            // One line: a long name gives way, its count stays beside it.
            auto cap = std::make_shared<engine::Text>("", "Arial", 11);
            cap->setName("caption");
            // The text is fitted to 88 inside an area of 92, which leaves a little room so that it
            // does not wrap.
            row_text::setFitting(*cap, name, kCaptionWidth - 4, " x " + std::to_string(count));
            cap->setTextAreaSize({kCaptionWidth, 30});
            cap->setTextHorizontalAlignment(engine::TextHAlign::Center);
            cap->setPosition({pic->getPositionX(), pic->getPositionY() - 40});
            row->addChild(cap, 3);
        };
        for (const auto& e : pack->items) {
            // Goods missing from the table still show their picture and count, with an empty name.
            auto it = tbl.getRow<ItemData>(std::to_string(e.id));
            fill(shop::pictureFile(e.id, "prop"), it ? it->_Name.str() : std::string(), e.count);
        }
        for (const auto& e : pack->fragments) {
            auto rc = tbl.getRow<RewardcenterData>(std::to_string(e.id));
            fill("RewardCenter/Fragment_" + std::to_string(e.id) + ".png", rc ? rc->_Name.str() : std::string(),
                 e.count);
        }
        for (; n <= 4; ++n)
            if (auto pic = row->findByName("item_" + std::to_string(n))) pic->setVisible(false);
        auto b = priceButton(*row, scale_);
        b->setName("packbtn_" + std::to_string(i));
        b->setTitleText(std::to_string(pack->price) + " " + shop::currencyText(shop::GOLD));
        b->setEnabled(!shop::busy(*this) && shop::canBuySpree(i));
        // The position is captured by value, as the loop variable is gone by the time of the
        // click.
        onClick(b, [this, i] { buyPack(i); });
        packBtns_[i - 1] = b;
        packList_->pushBackCustomItem(row);
    }
    packList_->refreshView();
}

void NewShopWnd::buyPack(int position) {
    // Positions run from 1 to 3. The range is tested first, since the array access below relies on
    // it, and nothing changes if buySpree turns the order down.
    if (position < 1 || position > 3 || !shop::buySpree(position, *this)) return;
    if (auto& b = packBtns_[position - 1]) b->setEnabled(false);
    ordersChanged();
}

void NewShopWnd::dispose() {
    // The VIP page goes first, while the shop it was attached to is still there, and its key is
    // cleared even if no such page was found.
    if (auto vip = WndManager::instance().get<ShopVIPWnd>(std::string(ShopVIPWnd::WND_KEY))) vip->dispose();
    WndManager::instance().removeWnd(std::string(ShopVIPWnd::WND_KEY));
    // Moved to a local before the base class disposes of the window, so the call below touches no
    // member of a window that may be gone. With the member emptied, a second dispose does not call
    // it again.
    auto cb = std::move(closeCallBack_);
    closeCallBack_ = nullptr;
    Wnd::dispose();
    if (cb) cb();
}
