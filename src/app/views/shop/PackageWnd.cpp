/*
 * Shows the player's stored items in two tabs and sends the requests to use, put on or take off
 * one of them. handleData sorts the stored records, copies those of the tab into rows_ and
 * rebuilds the list; fillRow draws a row and useRow acts on its button. A request is remembered by
 * the record's position in pendingUse_ or pendingEquip_, and useResult or equipResult accepts just
 * the answer for that position. Since rows_ holds copies, a change must reach both the stored
 * record and the row, or be followed by handleData.
 */
#include "app/views/shop/PackageWnd.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/scenes/MainScene.h"
#include "app/table/TblManager.h"
#include "app/table/rows/CardData.h"
#include "app/utils/CheckItemById.h"
#include "app/utils/StringTools.h"
#include "app/views/common/EmptyListMark.h"
#include "app/views/social/BroadCastInputLayer.h"
#include "app/views/shop/ShopItems.h"
#include "common/DownTip.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(PackageWnd, [](engine::Node* parent) { return PackageWnd::create(parent); });
// A use, put-on or take-off without a usable reply failed: said, nothing
// counted or flipped, the button free again.
REQUEST_LOST(PackageWnd, PackageWnd::WND_KEY.data(), URLConst::API_METHOD_USE_ITEM,
             [](PackageWnd& w) { w.requestFailed(false); });
// Putting on and taking off share one pending position, so a loss of either is handled alike.
REQUEST_LOST(PackageWnd, PackageWnd::WND_KEY.data(), URLConst::API_METHOD_EQUIP_ITEM,
             [](PackageWnd& w) { w.requestFailed(true); });
REQUEST_LOST(PackageWnd, PackageWnd::WND_KEY.data(), URLConst::API_METHOD_UNEQUIP_ITEM,
             [](PackageWnd& w) { w.requestFailed(true); });

namespace {

constexpr engine::Color3B kNormal{102, 62, 8};
// The selected tab's caption: darker than the others, so it reads as chosen on the gold marker.
constexpr engine::Color3B kHighlight{58, 32, 2};

// Table row of the record's item, or null if the table does not know it; such records are neither
// listed nor drawn.
std::shared_ptr<const ItemData> itemOf(const Value& rec) {
    return TblManager::instance().getRow<ItemData>(val::idKey(rec.value("item_id", Value())));
}

// Units left where each use spends one: num 5 with used_count 2 leaves 3.
int64_t left(const Value& rec) { return val::intOr(rec, "num", 0) - val::intOr(rec, "used_count", 0); }

// Uses left of an interaction pack: packs times uses per pack, less those spent.
int64_t usesLeft(const Value& rec, int base) {
    // used_count counts single uses here, not packs: 2 packs of 10 uses with 3 spent leave 2 * 10
    // - 3 = 17.
    return val::intOr(rec, "num", 0) * base - val::intOr(rec, "used_count", 0);
}

// Decides whether a record belongs to a tab: the first takes usable items, the second takes gifts
// of sub type 4 with status 2. Both need the item to be marked for show.
bool listed(const Value& rec, int tab) {
    auto item = itemOf(rec);
    if (!item) return false;
    if (tab == 1) {
        const int64_t id = val::intOr(rec, "item_id", 0);
        // Interaction packs are let through before left is asked, because it would mislead for
        // them: 2 packs of 10 with 13 uses spent give 2 - 13 = -11, although 7 uses remain. They
        // stay listed even when used up; other items disappear at 0.
        return item->_Type == "1" && item->_Show == "1" && (CheckItemById::getHudongPropBase(id) > 0 || left(rec) > 0);
    }
    return item->_Sub_Type == "4" && item->_Show == "1" && val::intOr(rec, "status", 0) == 2;
}

}  // namespace

PackageWnd::PackageWnd(Value) : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, LAYOUT, nullptr}) {
    setName("PackageWnd");
}

std::shared_ptr<PackageWnd> PackageWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<PackageWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void PackageWnd::onOpen() {
    addDim(150);
    const engine::Size win = engine::director().getWinSize();
    auto panel = need<engine::Widget>("packagePanel");
    panel->setPosition({win.width / 2, win.height / 2});
    // Shrinks to fit but never enlarges: a window of 960 by 640 gives 0.75 and about 0.89, so 0.75
    // is taken, while anything from 1280 by 720 up keeps 1.
    panel->setScale(std::min(1.0f, std::min(win.width / 1280.0f, win.height / 720.0f)));
    if (auto root = layout()) root->setContentSize(win);
    auto bar = need<engine::Widget>("slidebg");
    tabs_[0] = need<engine::Button>("slidebtn1");
    tabs_[1] = need<engine::Button>("slidebtn2");
    marker_ = need<engine::Widget>("slideitem");
    auto close = need<engine::Button>("closebtn");
    auto frame = need<engine::Widget>("pbg");
    const std::string_view keys[2] = {LangConst::GLOBAL_PROP, LangConst::GLOBAL_PACKAGE};
    for (int i = 0; i < 2; ++i) {
        auto t = std::make_shared<engine::Text>("", "Arial", 30);
        t->setName("tabLabel" + std::to_string(i + 1));
        t->setTextColor(kNormal);
        t->setPosition(tabs_[i]->getPosition());
        bar->addChild(t, 5);
        tabLabels_[i] = t;
        // The label is passed by name, so it is named and added to the bar before this call.
        setKeyText(t->getName(), keys[i]);
        onClick(tabs_[i], [this, i] { selectTab(i + 1); });
    }
    tabLabels_[0]->setTextColor(kHighlight);
    onClick(close, [this] { dispose(); });

    list_ = std::make_shared<engine::ListView>();
    list_->setName("packageList");
    list_->setContentSize(LIST_SIZE);
    list_->setAnchorPoint({0.5f, 0.5f});
    list_->setPosition({frame->getContentSize().width / 2, frame->getContentSize().height / 2});
    frame->addChild(list_);
    emptyMark_ = emptylist::attach(*list_, emptylist::kItems);
    std::weak_ptr<engine::Node> weak = weak_from_this();
    // Starts with no rows; handleData sets the real count once there are records to show.
    list_->setReusableRows(
        0, ROW_SIZE, [] { return std::make_shared<engine::Widget>(); },
        [weak](engine::Widget& row, size_t index) {
            if (auto w = std::static_pointer_cast<PackageWnd>(weak.lock())) w->fillRow(row, index);
        });
    scheduleWndTimer(0.2, [] { MainUICommand::instance().loadPackage(); });
}

void PackageWnd::selectTab(int tab) {
    // The lock holds until the marker has arrived, so a second tap during the slide is ignored and
    // two moves never run at once.
    if (tab == selected_ || lock_ || tab < 1 || tab > 2) return;
    lock_ = true;
    // selected_ changes at once, but tab_ and rows_ change together in handleData after the slide.
    // Until then the old rows stay on screen and their buttons still act for the old tab.
    selected_ = tab;
    for (int i = 0; i < 2; ++i) tabLabels_[i]->setTextColor(i + 1 == tab ? kHighlight : kNormal);
    std::weak_ptr<engine::Node> weak = weak_from_this();
    marker_->runAction(engine::seq(engine::moveTo(0.2, {tabs_[tab - 1]->getPositionX(), marker_->getPositionY()}),
                                   engine::callFunc([weak, tab] {
                                       auto w = std::static_pointer_cast<PackageWnd>(weak.lock());
                                       if (!w) return;
                                       w->lock_ = false;
                                       w->handleData(tab);
                                   })));
}

void PackageWnd::handleData(int tab) {
    tab_ = tab;
    rows_ = Value::array();
    // Buttons of the old rows must not be found under the new indexes; fillRow enters them again
    // as rows are drawn.
    rowButtons_.clear();
    Value& records = LobbyInfoModel::instance().lobbyInfo._packageInfo;
    if (records.is_array() && !records.empty()) {
        // Sorted in place: the stored list keeps the order.
        std::vector<Value> sorted(records.begin(), records.end());
        // A stable sort keeps records of the same item in their stored order, so they do not trade
        // places between rebuilds.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Value& a, const Value& b) {
            return val::intOr(a, "item_id", 0) < val::intOr(b, "item_id", 0);
        });
        // The stored array is emptied and refilled, so a pointer obtained from recordAt earlier
        // must not be used after this.
        records = Value::array();
        for (auto& r : sorted) records.push_back(std::move(r));
        for (const auto& r : records)
            if (r.is_object() && listed(r, tab)) rows_.push_back(r);
    }
    // With no records, or none for this tab, the count is 0 and the empty mark is updated to
    // match.
    list_->setReusableRows(
        rows_.size(), ROW_SIZE, [] { return std::make_shared<engine::Widget>(); },
        [this](engine::Widget& row, size_t index) { fillRow(row, index); });
    list_->jumpToTop();
    emptylist::update(emptyMark_.get(), rows_.size());
}

void PackageWnd::fillRow(engine::Widget& row, size_t index) {
    // Rows are plain widgets filled from scratch each time, so nothing of an earlier item remains,
    // not even when the index is out of range.
    row.removeAllChildren();
    if (index >= rows_.size()) return;
    const Value& rec = rows_[index];
    auto item = itemOf(rec);
    if (!item) return;
    const int64_t id = val::intOr(rec, "item_id", 0);
    const std::string n = std::to_string(index);
    row.setContentSize(ROW_SIZE);
    shop::addPicture(row, id, tab_ == 1 ? "prop" : "gift", {80, ROW_SIZE.height / 2}, 100);
    auto text = std::make_shared<engine::Text>(item->_Name.str() + "\n" + item->_Desc.str(), "Arial", 18);
    text->setName("itemText");
    text->setTextAreaSize({400, 100});
    text->setTextVerticalAlignment(engine::TextVAlign::Center);
    text->setAnchorPoint({0, 0.5f});
    text->setPosition({150, ROW_SIZE.height / 2});
    row.addChild(text);
    auto line = std::make_shared<engine::Sprite>("selfinfo/package/sline.png");
    line->setPosition({ROW_SIZE.width / 2, 2});
    row.addChild(line);
    auto btn = std::make_shared<engine::Button>("selfinfo/package/sbtn1.png", "selfinfo/package/sbtn2.png",
                                                "selfinfo/package/sbtn3.png");
    btn->setName("usebtn_" + n);
    btn->setPosition({620, ROW_SIZE.height / 2});
    btn->setTitleFontName("Arial");
    btn->setTitleFontSize(18);
    row.addChild(btn, 2);
    // Kept by index so that the button can be switched off or relabelled without redrawing the
    // row. The reference is weak, as the list may drop or refill the row first.
    rowButtons_[index] = btn;
    const Lang& lang = Lang::instance();
    if (tab_ == 1) {
        btn->setTitleText(CheckItemById::isTyphon(id)
                              ? lang.parse(LangConst::GLOBAL_USE) + ": " + std::to_string(left(rec))
                              : lang.parse(LangConst::GLOBAL_USE));
        if (const int base = CheckItemById::getHudongPropBase(id); base > 0) {
            const int64_t uses = usesLeft(rec, base);
            auto count = std::make_shared<engine::Text>(std::to_string(uses), "Arial", 30);
            count->setName("usesLeft_" + n);
            count->setPosition(btn->getPosition());
            row.addChild(count, 3);
            // While uses remain, their number takes the button's place; at 0 or less the button
            // shows again. With 2 packs of 10, 19 spent uses show 1 and hide the button, 20 bring
            // it back.
            btn->setVisible(uses <= 0);
        }
        // A row redrawn while its request is still out keeps its button off; other rows stay
        // enabled.
        btn->setEnabled(!pendingUse_ || *pendingUse_ != val::intOr(rec, "pos", -1));
    } else {
        btn->setTitleText(
            lang.parse(val::intOr(rec, "is_equip", 0) == 0 ? LangConst::GLOBAL_EQUIP : LangConst::GLOBAL_UNEQUIP));
        btn->setEnabled(!pendingEquip_ || *pendingEquip_ != val::intOr(rec, "pos", -1));
    }
    std::weak_ptr<engine::Node> weak = weak_from_this();
    btn->addClickEventListener([weak, index](engine::Widget*) {
        if (auto w = std::static_pointer_cast<PackageWnd>(weak.lock())) w->useRow(index);
    });
}

// Finds a stored record by its position and returns a pointer into the stored array, so writing
// through it changes the shared data. Null if the record has gone since the request.
Value* PackageWnd::recordAt(int64_t pos) {
    Value& records = LobbyInfoModel::instance().lobbyInfo._packageInfo;
    if (!records.is_array()) return nullptr;
    for (auto& r : records)
        if (r.is_object() && val::intOr(r, "pos", -1) == pos) return &r;
    return nullptr;
}

void PackageWnd::useRow(size_t index) {
    if (index >= rows_.size()) return;
    Value& rec = rows_[index];
    const int64_t id = val::intOr(rec, "item_id", 0);
    const int64_t pos = val::intOr(rec, "pos", 0);
    if (tab_ == 2) {
        // One change at a time; the label and the record follow the server's word.
        if (requestPending(URLConst::API_METHOD_EQUIP_ITEM) || requestPending(URLConst::API_METHOD_UNEQUIP_ITEM))
            return;
        // The button means the opposite of the present state: is_equip 0 asks to put on, anything
        // else to take off.
        const bool wear = val::intOr(rec, "is_equip", 0) == 0;
        beginRequest(wear ? URLConst::API_METHOD_EQUIP_ITEM : URLConst::API_METHOD_UNEQUIP_ITEM);
        // Noted before the command goes out, because equipResult ignores an answer whose position
        // is not pending.
        pendingEquip_ = pos;
        if (wear) MainUICommand::instance().equipGift({{"pos", pos}});
        else MainUICommand::instance().unequipGift({{"pos", pos}});
        if (auto b = rowButtons_[index].lock()) b->setEnabled(false);
        return;
    }
    // This card is not spent here: it leads to a page of the lobby and sends no request. Without a
    // lobby the window stays open. The lobby is fetched before dispose, so nothing of the window
    // is needed afterwards.
    if (CheckItemById::isWeekendMatchCard(id)) {
        auto lobby = MainScene::current();
        if (!lobby) return;
        dispose();
        lobby->openWeekendMatchPage();
        return;
    }
    // The text is entered in a layer on the running scene, so it outlives this window, which
    // closes without sending a use request.
    if (CheckItemById::isTyphon(id)) {
        if (auto scene = engine::director().getRunningScene()) BroadCastInputLayer::create(scene.get());
        dispose();
        return;
    }
    if (CheckItemById::isReliefCard(id)) {
        auto card = TblManager::instance().getRow<CardData>(std::to_string(id));
        const int64_t limit = card ? card->_Chips_Limit.intOr(0) : 0;
        // The card works strictly below its limit: with a limit of 5000, a balance of 5000 is
        // refused and 4999 passes. A card missing from the table has limit 0, so any balance from
        // 0 up is refused.
        if (GlobalVars::instance().selfInfo->money >= limit) {
            DOWNTIP::show(Lang::instance().parse(LangConst::DETAIL_CANT_USE_RELIEF_CARD, {StringTools::partNum(limit)}),
                          5, this);
            return;
        }
    }
    // One use at a time. The pending test comes first, so that no request is begun while an
    // earlier one is still waiting.
    if (pendingUse_ || !beginRequest(URLConst::API_METHOD_USE_ITEM)) return;
    pendingUse_ = pos;
    MainUICommand::instance().useItem({{"pos", pos}});
    if (auto b = rowButtons_[index].lock()) b->setEnabled(false);
}

void PackageWnd::useResult(int64_t pos, bool ok) {
    // Answers for another position, or arriving after the request was already settled, change
    // nothing.
    if (!pendingUse_ || *pendingUse_ != pos) return;
    // Cleared before handleData, since fillRow keeps the button off as long as the position is
    // pending.
    pendingUse_.reset();
    Value* rec = recordAt(pos);
    if (!ok) {
        auto item = rec ? itemOf(*rec) : nullptr;
        DOWNTIP::show(Lang::instance().parse(LangConst::SHOP_USE_FAILED, {item ? item->_Name.str() : std::string()}), 5,
                      this);
    } else if (rec) {
        (*rec)["used_count"] = val::intOr(*rec, "used_count", 0) + 1;
    }
    // Rebuilds the whole list, because a used-up item has to leave it; this also returns it to the
    // top.
    handleData(tab_);
}

void PackageWnd::equipResult(int64_t pos, bool wear, bool ok) {
    if (!pendingEquip_ || *pendingEquip_ != pos) return;
    pendingEquip_.reset();
    Value* stored = recordAt(pos);
    if (ok) {
        if (stored) (*stored)["is_equip"] = wear ? 1 : 0;
        // The displayed copy is changed along with the stored record, as the list is not rebuilt
        // here and the label below is read from rows_.
        for (auto& r : rows_)
            if (val::intOr(r, "pos", -1) == pos) r["is_equip"] = wear ? 1 : 0;
    } else {
        auto item = stored ? itemOf(*stored) : nullptr;
        DOWNTIP::show(Lang::instance().parse(LangConst::SHOP_USE_FAILED, {item ? item->_Name.str() : std::string()}), 5,
                      this);
    }
    // Only the rows in view are drawn again; the list keeps its place.
    for (const auto& [index, weak] : rowButtons_) {
        auto b = weak.lock();
        // Skips rows that are gone, and all of them if the player has moved to the other tab
        // meanwhile. The stored flag then shows when handleData next builds the gift tab.
        if (!b || index >= rows_.size() || tab_ != 2) continue;
        const Value& r = rows_[index];
        if (val::intOr(r, "pos", -1) != pos) continue;
        b->setEnabled(true);
        b->setTitleText(Lang::instance().parse(val::intOr(r, "is_equip", 0) == 0 ? LangConst::GLOBAL_EQUIP
                                                                                 : LangConst::GLOBAL_UNEQUIP));
    }
}

// Settles a lost request as a failed answer for the pending position, so a message is shown and
// the button comes back on. With nothing pending it does nothing.
void PackageWnd::requestFailed(bool equip) {
    if (!equip && pendingUse_) useResult(*pendingUse_, false);
    if (equip && pendingEquip_) {
        const int64_t pos = *pendingEquip_;
        Value* stored = recordAt(pos);
        // The stored flag changes just on success, so the direction asked for is its opposite:
        // is_equip 0 means putting on was requested. A record that has gone counts as not worn.
        equipResult(pos, !(stored && val::intOr(*stored, "is_equip", 0) != 0), false);
    }
}
