/*
 * Draws the shop's three pages and turns presses on them into orders. selectTab sets state_, which
 * decides both the page that is built and the list that later row presses are looked up in. Row
 * and pack buttons order through shop::buyOne and shop::buySpree, the popup through confirm; when
 * an order goes out, each path ends in ordersChanged, which sets the buttons from shop::busy. Lost
 * requests reach the same method through the REQUEST_LOST handlers. The popup keeps its own item,
 * number and recipient, so it does not depend on the row that opened it.
 */
#include "app/views/shop/ShopWnd.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/table/TblManager.h"
#include "app/table/rows/RewardcenterData.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/EventWndKit.h"
#include "app/views/common/RowText.h"
#include "common/LoadingActionLayer.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

using engine::Value;

WND_CATALOGUE(ShopWnd, [](engine::Node* parent) { return ShopWnd::create(parent); });
// A purchase or gift without a usable reply failed: said with the item's
// name, a pack's flag back, the controls free again.
REQUEST_LOST(ShopWnd, ShopWnd::WND_KEY.data(), URLConst::API_METHOD_BUY_ITEM, [](ShopWnd& w) {
    // orderLost comes before ordersChanged, because the buttons are then set from whatever
    // shop::busy reports after it.
    shop::orderLost(URLConst::API_METHOD_BUY_ITEM, &w);
    w.ordersChanged();
});
REQUEST_LOST(ShopWnd, ShopWnd::WND_KEY.data(), URLConst::API_METHOD_GIVE_ITEM, [](ShopWnd& w) {
    shop::orderLost(URLConst::API_METHOD_GIVE_ITEM, &w);
    w.ordersChanged();
});
// Nothing is given up through orderLost here; the buttons are only set again from the current
// state.
REQUEST_LOST(ShopWnd, ShopWnd::WND_KEY.data(), URLConst::API_METHOD_GET_PLAYER, [](ShopWnd& w) { w.ordersChanged(); });

namespace {

// The pack rows share this width but take their height from paketPanel.
constexpr engine::Size kRowSize{1000, 126};
// A row's texts start at kTextX; its price button stands centred at kBuyX.
constexpr float kTextX = 180;
constexpr float kBuyX = 860;
constexpr float kTextGap = 16;
constexpr float kSlotCaptionWidth = 140;
constexpr engine::Color3B kTabOn{60, 36, 6};
constexpr engine::Color3B kTabOff{240, 226, 190};

// selfInfo has to exist before the window opens, since onOpen already reads the player's name
// through it in clearFriendData.
PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }

// With the default anchor, pos is the left end of the text at half its height; captions that must
// be centred on a point pass {0.5, 0.5} instead.
std::shared_ptr<engine::Text> text(engine::Node& parent, const std::string& name, const std::string& s, float size,
                                   engine::Vec2 pos, engine::Vec2 anchor = {0, 0.5f}) {
    auto t = std::make_shared<engine::Text>(s, "Arial", size);
    t->setName(name);
    t->setAnchorPoint(anchor);
    t->setPosition(pos);
    parent.addChild(t, 2);
    return t;
}

engine::ButtonPtr buyButton(engine::Node& parent, engine::Vec2 pos) {
    auto b = std::make_shared<engine::Button>("shopwnd/buybtn1.png", "shopwnd/buybtn2.png", "shopwnd/buybtn3.png");
    b->setPosition(pos);
    b->setTitleFontName("Arial");
    b->setTitleFontSize(22);
    parent.addChild(b, 2);
    return b;
}

}  // namespace

ShopWnd::ShopWnd(Value) : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, LAYOUT, nullptr}) {
    setName("ShopWnd");
}

std::shared_ptr<ShopWnd> ShopWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<ShopWnd>(std::move(params));
    // Above everything a table draws: the seat badge and the liveness window
    // open it at the table too.
    w->attachTo(parent, eventwnd::kWndZ);
    return w;
}

void ShopWnd::onOpen() {
    // The background goes on the window at z -1, behind the layout, and takes the full window size
    // so that no edge shows around the fitted panel.
    auto bg = std::make_shared<engine::ImageView>("common/mainBg.jpg");
    bg->setName("shopbg");
    bg->setAnchorPoint({0, 0});
    bg->setContentSize(engine::director().getWinSize());
    addChild(bg, -1);
    auto panel = need<engine::Widget>("panel");
    // The offset below divides by the panel's scale, so the fitting has to come first.
    shop::fitPanel(*panel);
    // On a taller screen the title bar keeps to the top edge.
    const float dy = (engine::director().getWinSize().height / panel->getScale() - 720) / 2;
    // In a window 800 high with a panel scale of 1, dy is (800 - 720) / 2 = 40 and the three nodes
    // rise by 40; at 720 they stay where they are.
    for (const char* n : {"decorator", "title", "closebtn"}) {
        auto node = need<engine::Node>(n);
        node->setPositionY(node->getPositionY() + dy);
    }

    close_ = need<engine::Button>("closebtn");
    itemList_ = need<engine::ListView>("itemList");
    paketPanel_ = need<engine::Widget>("paketPanel");
    slideItem_ = need<engine::Widget>("slideitem");
    const std::string_view tabKeys[3] = {LangConst::SHOP_BEST_SELLER, LangConst::SHOP_GIFT, LangConst::SHOP_PAKET};
    // Layout names, state_ and selectTab count the tabs from 1, the arrays from 0, hence the i + 1
    // here and the tab - 1 in selectTab.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        tabs_[i] = need<engine::Button>("tabbtn" + n);
        tabLabels_[i] = need<engine::Text>("tabLabel" + n);
        setKeyText("tabLabel" + n, tabKeys[i]);
        onClick(tabs_[i], [this, i] { selectTab(i + 1); });
    }
    setKeyText("title", LangConst::GAMESETTING_SHOP);
    onClick(close_, [this] { dispose(); });

    smallWnd_ = need<engine::Widget>("smallWnd");
    smallClose_ = need<engine::Button>("smallClose");
    minus_ = need<engine::Button>("minusbtn");
    plus_ = need<engine::Button>("plusbtn");
    cancel_ = need<engine::Button>("cancelbtn");
    confirm_ = need<engine::Button>("confirmbtn");
    listBtn_ = need<engine::Button>("listbtn");
    numLabel_ = need<engine::Text>("numLabel");
    priceLabel_ = need<engine::Text>("priceLabel");
    priceIcon_ = need<engine::ImageView>("priceIcon");
    playerName_ = need<engine::Text>("playerName");
    itemName_ = need<engine::Text>("itemName");
    picBox_ = need<engine::Node>("itemPicBox");
    friendBg_ = need<engine::Widget>("friendBg");
    friendList_ = need<engine::ListView>("friendList");
    auto headBox = need<engine::Node>("headBox");
    avatar_ = shop::addAvatar(*headBox, "headImg", {0, 0}, 110);
    setKeyText("cancelbtn", LangConst::GLOBAL_CANCEL);
    setKeyText("confirmbtn", LangConst::GLOBAL_CONFIRM);
    // Closing with this button also sets the recipient back to the player, while Cancel only hides
    // the popup and leaves a chosen friend in place for the next opening.
    onClick(smallClose_, [this] {
        hideSmall();
        clearFriendData();
    });
    onClick(cancel_, &ShopWnd::hideSmall);
    onClick(confirm_, &ShopWnd::confirm);
    onClick(minus_, [this] { changeNum(-1); });
    onClick(plus_, [this] { changeNum(1); });
    onClick(listBtn_, &ShopWnd::toggleFriendList);

    // selectData: once, from the tables.
    allData_[0] = shop::bestSellers();
    allData_[1] = shop::wearableGifts();
    smallWnd_->setVisible(false);
    clearFriendData();
    // Comes last because it builds the first page at once and needs the item lists, the tabs and
    // both page containers to be set.
    selectTab(1);
}

void ShopWnd::markTabs() {
    for (int i = 0; i < 3; ++i) tabLabels_[i]->setTextColor(i + 1 == state_ ? kTabOn : kTabOff);
}

void ShopWnd::selectTab(int tab) {
    // The tab already shown is refused too, so pressing it again does not rebuild the page or
    // throw the list back to its top.
    if (lock_ || tab == state_ || tab < 1 || tab > 3) return;
    const bool first = state_ == 0;
    // Has to be set before the page is built: markTabs colours by it and fillRow picks its list
    // and picture kind by it.
    state_ = tab;
    markTabs();
    if (tab == 3) handlePaket();
    else handleItemData(tab);
    const engine::Vec2 to{tabs_[tab - 1]->getPositionX(), slideItem_->getPositionY()};
    // state_ is 0 only before the first selection, when the highlight is put straight under the
    // tab without a slide and lock_ is left alone.
    if (first) {
        slideItem_->setPosition(to);
        return;
    }
    lock_ = true;
    // The action may finish after the window is gone, so it holds a weak pointer and releases the
    // lock only if the window still exists.
    std::weak_ptr<engine::Node> weak = weak_from_this();
    slideItem_->runAction(engine::seq(engine::moveTo(0.2, to), engine::callFunc([weak] {
                                          if (auto w = std::static_pointer_cast<ShopWnd>(weak.lock())) w->lock_ = false;
                                      })));
}

void ShopWnd::handleItemData(int tab) {
    auto cover = LoadingActionLayer::show(3, this);
    paketPanel_->setVisible(false);
    itemList_->setVisible(true);
    std::weak_ptr<engine::Node> weak = weak_from_this();
    // Rows are reused while scrolling, so the first function builds a bare row with its listeners
    // and the second fills it for an index. Anything that depends on the item belongs in fillRow,
    // or a reused row would keep showing its former item.
    itemList_->setReusableRows(
        list(tab).size(), kRowSize,
        [weak]() -> engine::WidgetPtr {
            auto row = std::make_shared<engine::Widget>();
            row->setContentSize(kRowSize);
            auto bg = std::make_shared<engine::ImageView>("shopwnd/itemlistdi.png");
            bg->setPosition({kRowSize.width / 2, kRowSize.height / 2});
            bg->setScale9Enabled(true);
            bg->setCapInsets(24, 24, 24, 24);
            bg->setContentSize({kRowSize.width - 10, kRowSize.height - 6});
            row->addChild(bg, 0);
            auto pic = std::make_shared<engine::Button>("shopwnd/itemframe.png", "shopwnd/itemframe.png");
            pic->setName("picbtn");
            pic->setPosition({90, kRowSize.height / 2});
            row->addChild(pic, 1);
            // Clear of the row's rim above and below.
            pic->setScale(0.8f);
            text(*row, "itemName", "", 26, {kTextX, 84});
            auto desc = text(*row, "itemDesc", "", 20, {kTextX, 42});
            desc->setTextColor({200, 210, 224});
            auto buy = buyButton(*row, {kBuyX, kRowSize.height / 2});
            buy->setName("buybtn");
            // The row's tag is read at the press, not when the listener is made, because the same
            // row stands for different indices over time. The row is captured as a plain pointer:
            // it owns this button, and a shared pointer in the button's listener would keep the
            // row alive for good.
            pic->addClickEventListener([weak, row = row.get()](engine::Widget*) {
                if (auto w = std::static_pointer_cast<ShopWnd>(weak.lock()))
                    w->openDetail(static_cast<size_t>(row->getTag()));
            });
            buy->addClickEventListener([weak, row = row.get()](engine::Widget*) {
                if (auto w = std::static_pointer_cast<ShopWnd>(weak.lock()))
                    w->buyRow(static_cast<size_t>(row->getTag()));
            });
            return row;
        },
        [weak](engine::Widget& row, size_t index) {
            if (auto w = std::static_pointer_cast<ShopWnd>(weak.lock())) w->fillRow(row, index);
        });
    itemList_->jumpToTop();
    if (cover) cover->dispose();
}

void ShopWnd::fillRow(engine::Widget& row, size_t index) {
    const auto& rows = list(state_);
    // Ends the fill before the list is read out of range; the row then keeps its former content
    // and tag.
    if (index >= rows.size()) return;
    const ItemData& item = *rows[index];
    // Both press listeners find their item through this tag, so it must be renewed on each fill.
    row.setTag(static_cast<int>(index));
    const int64_t id = item._Id.toInt().value_or(0);
    // A reused row drops the picture of the item it showed before.
    std::vector<engine::NodePtr> old;
    for (auto& c : row.getChildren())
        if (c->getName() == "pic") old.push_back(c);
    // Removal waits until the loop above is done, so the child list is not changed while it is
    // being walked.
    for (auto& c : old) c->removeFromParent(true);
    auto picture = shop::addPicture(row, id, state_ == 1 ? "prop" : "gift", {90, kRowSize.height / 2}, 84);
    // Lifts the picture over the frame button at 1 and the texts at 2.
    picture->setLocalZOrder(3);
    float buyLeft = kBuyX;
    for (auto& c : row.getChildren()) {
        const std::string& n = c->getName();
        // Matched by prefix, because a reused row already carries a number: "picbtn_2" becomes
        // "picbtn_9" when the row moves on to index 9. ordersChanged relies on the numbered names
        // to find a row's price button.
        if (n.rfind("picbtn", 0) == 0) c->setName("picbtn_" + std::to_string(index));
        if (n.rfind("buybtn", 0) == 0) {
            c->setName("buybtn_" + std::to_string(index));
            if (auto b = std::dynamic_pointer_cast<engine::Button>(c)) {
                b->setTitleText(shop::priceLabel(item));
                // A row scrolled into view while an order is out must start disabled, as
                // ordersChanged only reaches the rows that exist when it runs.
                b->setEnabled(!shop::busy(*this));
            }
            // Read after the title is set, so the edge belongs to the button as it is shown. A
            // button 160 wide centred at 860 starts at 780, which leaves the texts 780 - 180 - 16
            // = 584.
            buyLeft = c->getBoundingBox().minX();
        }
    }
    // Name and description end short of the price button, cut with "...".
    const float textWidth = buyLeft - kTextX - kTextGap;
    if (auto t = row.findAs<engine::Text>("itemName")) row_text::setFitting(*t, item._Name.str(), textWidth);
    if (auto t = row.findAs<engine::Text>("itemDesc")) row_text::setFitting(*t, item._Desc.str(), textWidth);
}

void ShopWnd::buyRow(size_t index) {
    const auto& rows = list(state_);
    // list(3) falls back to the best sellers, so without the check on state_ a call made on the
    // pack page would buy an item that is not shown.
    if (state_ == 3 || index >= rows.size()) return;
    if (shop::buyOne(*rows[index], *this)) ordersChanged();
}

// While an order is out no control that sends one takes a press: the row
// buttons, the popup's confirm and the pack buttons show it.
void ShopWnd::ordersChanged() {
    const bool free = !shop::busy(*this);
    confirm_->setEnabled(free);
    // Only the page in view is updated. The other one is rebuilt when its tab is selected and
    // reads shop::busy again then.
    if (state_ == 3) {
        for (int i = 1; i <= 3; ++i) {
            auto pack = shop::spreePack(i);
            // A pack that shop::spreePack does not return has no button either, so both are
            // checked. Besides the order, the balance and canBuySpree are asked again, so a pack
            // just bought or no longer affordable is not switched back on.
            if (auto& b = paketBtns_[i - 1]; b && pack)
                b->setEnabled(free && self().yuanbao >= pack->price && shop::canBuySpree(i));
        }
        return;
    }
    for (size_t i = 0; i < itemList_->getRowCount(); ++i)
        if (auto row = itemList_->rowForIndex(i))
            if (auto b = row->findAs<engine::Button>("buybtn_" + std::to_string(i))) b->setEnabled(free);
}

void ShopWnd::openDetail(size_t index) {
    const auto& rows = list(state_);
    if (state_ == 3 || index >= rows.size()) return;
    // The item itself is kept rather than its index, so confirm still orders the right one
    // whatever list state_ points to by then.
    selectItem_ = rows[index];
    fileType_ = state_ == 1 ? "prop" : "gift";
    updateSmallBg();
    smallWnd_->setVisible(true);
}

void ShopWnd::updateSmallBg() {
    if (!selectItem_) return;
    // Each opening starts again at one unit; the recipient is not touched here.
    itemNum_ = 1;
    const ItemData& item = *selectItem_;
    priceIcon_->loadTexture(shop::buyType(item) == shop::CHIPS ? "common/chips.png" : "common/gold.png");
    // The picture of the item shown before has to go first, or the two would lie on top of each
    // other in picBox_.
    if (sprite_) sprite_->removeFromParent(true);
    sprite_ = shop::addPicture(*picBox_, item._Id.toInt().value_or(0), fileType_, {0, 0}, 150);
    itemName_->setString(item._Name.str());
    updatePrice();
}

void ShopWnd::changeNum(int delta) {
    const int next = itemNum_ + delta;
    // A step out of the range 1 to MAX_NUM changes nothing: at 100, plus would give 101 and is
    // dropped. updatePrice also greys out the button at either end.
    if (next < 1 || next > MAX_NUM) return;
    itemNum_ = next;
    updatePrice();
}

void ShopWnd::updatePrice() {
    numLabel_->setString(std::to_string(itemNum_));
    if (selectItem_) priceLabel_->setString(shop::totalText(*selectItem_, itemNum_));
    minus_->setEnabled(itemNum_ > 1);
    plus_->setEnabled(itemNum_ < MAX_NUM);
}

void ShopWnd::confirm() {
    if (!selectItem_) return;
    const ItemData& item = *selectItem_;
    const int type = shop::buyType(item);
    // The balance is checked for the whole quantity before beginOrder, so a purchase the player
    // cannot pay for never opens an order.
    if (!shop::canPay(item, itemNum_)) {
        shop::shortBalanceTip(type, this);
        return;
    }
    const int64_t id = item._Id.toInt().value_or(0);
    // No recipient and the player's own id both mean a purchase for oneself; any other id makes it
    // a gift.
    if (!toPlayer_ || *toPlayer_ == self().playerId) {
        // A refusal from beginOrder ends the call before anything is sent. Once it has accepted,
        // the request must follow.
        if (!shop::beginOrder(*this, URLConst::API_METHOD_BUY_ITEM, id)) return;
        // The two commands spell their keys differently, item_id and buy_type here but itemId and
        // buyType for a gift, so one table cannot serve both.
        MainUICommand::instance().buyItem({{"item_id", id}, {"buy_type", type}, {"number", itemNum_}});
    } else {
        if (!shop::beginOrder(*this, URLConst::API_METHOD_GIVE_ITEM, id)) return;
        MainUICommand::instance().giveItem(
            {{"playerId", *toPlayer_}, {"itemId", id}, {"buyType", type}, {"number", itemNum_}});
    }
    ordersChanged();
}

void ShopWnd::hideSmall() {
    smallWnd_->setVisible(false);
    friendBg_->setVisible(false);
}

void ShopWnd::clearFriendData() {
    friendBg_->setVisible(false);
    // An empty recipient stands for the player, which is why the own name and avatar are shown
    // along with it.
    toPlayer_.reset();
    playerName_->setString(shop::clipName(self().playerName, 16));
    shop::setAvatar(avatar_, self().userId);
}

void ShopWnd::toggleFriendList() {
    if (friendBg_->isVisible()) friendBg_->setVisible(false);
    else showFriendList();
}

void ShopWnd::showFriendList() {
    // The list is filled afresh on each showing, so changes in the lobby's friend list appear the
    // next time it is opened.
    friendList_->removeAllItems();
    const float w = friendList_->getContentSize().width;
    int n = 0;
    for (const auto& f : LobbyInfoModel::instance().lobbyInfo._friendList) {
        // A record without a real player (id 0 or below) cannot receive a gift.
        if (!f || f->playerName.empty() || f->userId.empty() || f->playerId <= 0) continue;
        auto row = std::make_shared<engine::Button>("shopwnd/line2.png", "shopwnd/line2.png");
        // n counts only the friends that were accepted, so the names run friend_0, friend_1 and so
        // on without gaps.
        row->setName("friend_" + std::to_string(n++));
        row->setScale9Enabled(true);
        row->setContentSize({w, 44});
        // One line: a long name ends with "..." inside the row.
        auto label = text(*row, "friendName", "", 20, {8, 22});
        row_text::setFitting(*label, f->playerName, w - 16);
        std::weak_ptr<engine::Node> weak = weak_from_this();
        const int64_t pid = f->playerId;
        // The listener takes copies, so a press still works if the lobby has replaced its friend
        // records in the meantime.
        const std::string name = f->playerName, uid = f->userId;
        row->addClickEventListener([weak, pid, name, uid](engine::Widget*) {
            if (auto s = std::static_pointer_cast<ShopWnd>(weak.lock())) s->choosePlayer(pid, name, uid);
        });
        friendList_->pushBackCustomItem(row);
    }
    friendList_->refreshView();
    friendBg_->setVisible(true);
}

void ShopWnd::choosePlayer(int64_t playerId, const std::string& name, const std::string& userId) {
    toPlayer_ = playerId;
    playerName_->setString(shop::clipName(name, 16));
    shop::setAvatar(avatar_, userId);
    friendBg_->setVisible(false);
}

void ShopWnd::handlePaket() {
    itemList_->setVisible(false);
    paketPanel_->setVisible(true);
    paketPanel_->removeAllChildren();
    // The old buttons left the panel with its children. Dropping them here keeps ordersChanged
    // from working on a button that is no longer shown when a pack is missing this time.
    for (auto& b : paketBtns_) b.reset();
    static const char* flags[3] = {"super", "hot", "best"};
    const float h = paketPanel_->getContentSize().height / 3;
    auto& tbl = TblManager::instance();
    for (int i = 1; i <= 3; ++i) {
        auto pack = shop::spreePack(i);
        if (!pack) continue;
        auto row = std::make_shared<engine::Widget>();
        row->setName("paket_" + std::to_string(i));
        row->setContentSize({kRowSize.width, h});
        row->setAnchorPoint({0, 0});
        // Pack 1 stands on top: with a panel 480 high h is 160, so the packs start at 320, 160 and
        // 0. A missing pack leaves its strip empty and the others do not move up.
        row->setPosition({0, h * static_cast<float>(3 - i)});
        paketPanel_->addChild(row);
        auto bg = std::make_shared<engine::ImageView>("shopwnd/itemlistdi.png");
        bg->setPosition({kRowSize.width / 2, h / 2});
        bg->setScale9Enabled(true);
        bg->setCapInsets(24, 24, 24, 24);
        bg->setContentSize({kRowSize.width - 10, h - 8});
        row->addChild(bg, 0);
        auto flag = std::make_shared<engine::Sprite>(std::string("shopwnd/") + flags[i - 1] + ".png");
        flag->setPosition({50, h - 36});
        row->addChild(flag, 3);
        // Three slots: the pack's items, then a fragment, joined by "+".
        struct Slot {
            std::string image, name, count;
        };
        std::vector<Slot> slots;
        for (const auto& e : pack->items) {
            // An item without a table row keeps its slot with an empty name, so its picture and
            // count still show.
            auto it = tbl.getRow<ItemData>(std::to_string(e.id));
            slots.push_back({shop::pictureFile(e.id, "prop"), it ? it->_Name.str() : std::string(),
                             " x " + std::to_string(e.count)});
        }
        for (const auto& e : pack->fragments) {
            auto rc = tbl.getRow<RewardcenterData>(std::to_string(e.id));
            slots.push_back({"RewardCenter/Fragment_" + std::to_string(e.id) + ".png",
                             rc ? rc->_Name.str() : std::string(), " x " + std::to_string(e.count)});
        }
        // Items are added before fragments, so when there are more than three entries the
        // fragments are the first to be cut.
        if (slots.size() > 3) slots.resize(3);
        for (size_t j = 0; j < slots.size(); ++j) {
            const float x = 130 + 150 * static_cast<float>(j);
            auto frame = std::make_shared<engine::Sprite>("shopwnd/itemframe.png");
            frame->setPosition({x, h / 2 + 12});
            frame->setScale(0.7f);
            row->addChild(frame, 1);
            auto pic = std::make_shared<engine::Sprite>(slots[j].image);
            pic->setPosition({x, h / 2 + 12});
            const auto sz = pic->getContentSize();
            // Brings the longer side to 64 and keeps the proportions: 128 by 96 is scaled by 0.5
            // to 64 by 48. A picture without a width is left alone, which avoids dividing by zero.
            if (sz.width > 0) pic->setScale(64 / std::max(sz.width, sz.height));
            row->addChild(pic, 2);
            // One line: a long name gives way, its count stays beside it.
            auto cap = text(*row, "slotLabel", "", 14, {x, 24}, {0.5f, 0.5f});
            row_text::setFitting(*cap, slots[j].name, kSlotCaptionWidth - 4, slots[j].count);
            cap->setTextAreaSize({kSlotCaptionWidth, 36});
            cap->setTextHorizontalAlignment(engine::TextHAlign::Center);
            cap->setTextVerticalAlignment(engine::TextVAlign::Center);
            // Slots are 150 apart, so the sign at x + 75 stands midway: slots at 130 and 280 have
            // it at 205. The last slot gets none.
            if (j + 1 < slots.size()) text(*row, "plus", "+", 34, {x + 75, h / 2 + 12}, {0.5f, 0.5f});
        }
        auto title = text(*row, "paketTitle", pack->title, 26, {520, h / 2 + 30});
        title->setTextAreaSize({240, 36});
        auto hint = text(*row, "paketHint", pack->hint, 18, {520, h / 2 - 18});
        hint->setTextAreaSize({240, 56});
        hint->setTextVerticalAlignment(engine::TextVAlign::Center);
        hint->setTextColor({200, 210, 224});
        auto buy = buyButton(*row, {880, h / 2});
        buy->setName("paketbtn_" + std::to_string(i));
        buy->setTitleText(std::to_string(pack->price) + " " + shop::currencyText(shop::GOLD));
        // The same three conditions as in ordersChanged; change them together, or a button would
        // switch state at the next order for no visible reason.
        buy->setEnabled(!shop::busy(*this) && self().yuanbao >= pack->price && shop::canBuySpree(i));
        onClick(buy, [this, i] { buyPack(i); });
        paketBtns_[i - 1] = buy;
    }
}

void ShopWnd::buyPack(int position) {
    // Checked before paketBtns_ is indexed with position - 1. When buySpree returns false the
    // buttons stay as they are.
    if (position < 1 || position > 3 || !shop::buySpree(position, *this)) return;
    if (auto& b = paketBtns_[position - 1]) b->setEnabled(false);
    ordersChanged();
}
