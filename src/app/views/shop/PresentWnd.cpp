/*
 * Takes one shop item from opening the dialog to the order that buys it or gives it away. Opening
 * looks the item up first; without a row for sale the player part is not filled in and create
 * drops the dialog. Changes of quantity and of order state both run through updateCalcPanel, which
 * works out the total and the buttons from the current balance. Confirming needs shop::beginOrder
 * to succeed before a request goes out, then closes the dialog and refreshes the list shop if one
 * is open. The chosen recipient decides between a direct purchase and the question asked by
 * giveItem.
 */
#include "app/views/shop/PresentWnd.h"

#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/MainUICommand.h"
#include "app/const/MainUIConst.h"
#include "app/const/URLConst.h"
#include "app/event/RequestLoss.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/platform/ScreenUtils.h"
#include "app/views/shop/NewShopWnd.h"
#include "app/table/TblManager.h"
#include "app/utils/CheckItemById.h"
#include "common/Alert.h"
#include "engine/core/Director.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;
namespace val = engine::val;

// Opened from the catalogue, the dialog gets a fixed item and the gift channel, because create
// refuses a dialog whose itemId finds no row for sale.
WND_CATALOGUE(PresentWnd, [](engine::Node* parent) {
    return PresentWnd::create(parent, {{"itemId", 2004}, {"channel", MainUIConst::SHOP_CHANNEL_GIFT}});
});

// Lost while the dialog still waits (it was opened without a shop under it).
REQUEST_LOST(PresentWnd, PresentWnd::WND_KEY.data(), URLConst::API_METHOD_BUY_ITEM, [](PresentWnd& w) {
    shop::orderLost(URLConst::API_METHOD_BUY_ITEM, nullptr);
    w.ordersChanged();
});
REQUEST_LOST(PresentWnd, PresentWnd::WND_KEY.data(), URLConst::API_METHOD_GIVE_ITEM, [](PresentWnd& w) {
    shop::orderLost(URLConst::API_METHOD_GIVE_ITEM, nullptr);
    w.ordersChanged();
});
// A lost player query ends no order, so this one skips orderLost and just works the buttons out
// again.
REQUEST_LOST(PresentWnd, PresentWnd::WND_KEY.data(), URLConst::API_METHOD_GET_PLAYER,
             [](PresentWnd& w) { w.ordersChanged(); });

namespace {
// Needs selfInfo to be set: it is dereferenced without a test.
PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }

// The dialog closes as it sends: the list shop under it waits for the reply
// and takes no other order meanwhile. Alone, the dialog waits itself.
Wnd& orderOwner(Wnd& dialog) {
    if (auto shop = WndManager::instance().get<Wnd>(std::string(NewShopWnd::WND_KEY))) return *shop;
    return dialog;
}

// Does nothing when the list shop is not open. It touches no member of the dialog, so it can be
// called after dispose.
void shopOrdersChanged() {
    if (auto shop = WndManager::instance().get<NewShopWnd>(std::string(NewShopWnd::WND_KEY))) shop->ordersChanged();
}
}  // namespace

// Not modal: its own touch listener takes every touch and drags the panel,
// which a modal swallow listener on the same node would come before.
PresentWnd::PresentWnd(Value params, std::function<void()> closeCallBack)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, false, LAYOUT, nullptr}),
      params_(std::move(params)),
      closeCallBack_(std::move(closeCallBack)) {
    setName("PresentWnd");
    // Later lookups read keys with defaults, so params of another kind are replaced by an empty
    // object here.
    if (!params_.is_object()) params_ = Value::object();
}

std::shared_ptr<PresentWnd> PresentWnd::create(engine::Node* parent, Value params,
                                               std::function<void()> closeCallBack) {
    // refused() looks at item_, which is filled in from onOpen, so the test below relies on
    // makeWnd having opened the window already. A refused dialog is still returned, disposed and
    // without a parent: callers get a non-null pointer and have to ask refused(). Its close
    // callback has run by then.
    auto w = makeWnd<PresentWnd>(std::move(params), std::move(closeCallBack));
    // An item that is not for sale: the dialog is not shown at all.
    if (w->refused()) {
        w->dispose();
        return w;
    }
    w->attachTo(parent);
    return w;
}

// Lengths are bytes, not characters. "Maximilianus99" has 14 and becomes "Maximilianus..."; a
// first word of 13 bytes stays whole. With one ASCII letter and seven two-byte letters (15 bytes),
// byte 12 is the second half of a letter, so the cut moves back to 11. A name that starts with a
// blank gives an empty string.
std::string PresentWnd::getShortName(const std::string& name) {
    std::string first = name.substr(0, name.find(' '));
    if (first.size() > 13) {
        size_t cut = 12;
        // Never split a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(first[cut]) & 0xC0) == 0x80) --cut;
        first = first.substr(0, cut) + "...";
    }
    return first;
}

void PresentWnd::onOpen() {
    addDim();
    coverWindowsBelow();
    const engine::Size win = engine::director().getWinSize();
    auto bg = need<engine::Widget>("bg");
    // The wanted scale is capped so that 854 by 480 units still fit the window: at 1280 x 720 the
    // cap is about 1.499, so a wanted 2 is lowered to that.
    const float scale = static_cast<float>(val::numOr(params_, "scale", getScaleH()));
    bg->setScale(std::min(scale, std::min(win.width / 854.0f, win.height / 480.0f)));
    bg->setPosition({win.width / 2, win.height / 2});
    if (auto root = layout()) root->setContentSize(win);
    auto close = need<engine::Button>("closeButton");
    auto cancel = need<engine::Button>("cancelButton");
    confirm_ = need<engine::Button>("confirmButton");
    minus_ = need<engine::Button>("minusButton");
    plus_ = need<engine::Button>("plusButton");
    numLabel_ = need<engine::Text>("numLabel");
    buyAmount_ = need<engine::Text>("buyAmount");
    playerName_ = need<engine::Text>("playerName");
    photo_ = need<engine::ImageView>("playerPhoto");
    friendList_ = need<engine::ListView>("friendList");
    setKeyText("cancelButton", LangConst::GLOBAL_CANCEL);
    setKeyText("confirmButton", LangConst::GLOBAL_CONFIRM);
    onClick(close, [this] { dispose(); });
    onClick(cancel, [this] { dispose(); });
    onClick(confirm_, &PresentWnd::confirm);
    onClick(minus_, [this] { changeQuantity(-1); });
    onClick(plus_, [this] { changeQuantity(1); });
    auto showList = need<engine::Button>("showListButton");
    onClick(showList, [this] { friendList_->setVisible(!friendList_->isVisible()); });
    // Touches off the controls drag the panel; one outside does not close it.
    addMoveTouchEvent(shared_from_this(), bg, std::nullopt, true);
    // The item comes first: it sets item_, and without it the dialog is about to be dropped, so
    // the friend list and the portrait request are skipped.
    updateItemPanel();
    if (!item_) return;
    updatePlayerPanel();
}

// Leaving early keeps item_ null, which is how refused() learns that the id has no row or that its
// money type is "0".
void PresentWnd::updateItemPanel() {
    auto row = TblManager::instance().getRow<ItemData>(val::idKey(params_.value("itemId", Value())));
    if (!row || row->_Money_Type == "0") return;
    item_ = row;
    need<engine::Widget>("title")->setVisible(false);
    auto icon = need<engine::ImageView>("buyTypeIcon");
    icon->loadTexture(shop::buyType(*item_) == shop::CHIPS ? "topup/chip1.png" : "topup/token.png");
    icon->setScale(0.5f);
    auto pic = need<engine::ImageView>("itemPic");
    const int64_t id = item_->_Id.toInt().value_or(0);
    const bool gift = val::intOr(params_, "channel", MainUIConst::SHOP_CHANNEL_PROP) == MainUIConst::SHOP_CHANNEL_GIFT;
    // These ids get a base texture with the picture added on top. The centre is read after the
    // base is loaded, so it follows the size the image has then.
    if (CheckItemById::isGAFSprite(id)) {
        pic->loadTexture("sprite80.png");
        shop::addPicture(*pic, id, "gift", {pic->getContentSize().width / 2, pic->getContentSize().height / 2}, 80);
    } else {
        pic->loadTexture(shop::pictureFile(id, gift ? "gift" : "prop"));
    }
    setText("itemName", item_->_Name.str());
    quantity_ = 1;
    updateCalcPanel();
}

void PresentWnd::updatePlayerPanel() {
    friendList_->removeAllItems();
    friendList_->setVisible(false);
    // The own player is entry 0, ahead of the friends, and is also the recipient selected at the
    // end.
    std::vector<std::pair<int64_t, std::string>> entries{{self().playerId, getShortName(self().playerName)}};
    for (const auto& f : LobbyInfoModel::instance().lobbyInfo._friendList)
        // A record without a real player (id 0 or below) cannot receive a present.
        if (f && !f->playerName.empty() && !f->userId.empty() && f->playerId > 0 && f->playerId != self().playerId)
            entries.push_back({f->playerId, getShortName(f->playerName)});
    // The list belongs to the window and keeps the listener, so a strong pointer in it would keep
    // the window alive through a cycle.
    std::weak_ptr<engine::Node> weak = weak_from_this();
    for (size_t i = 0; i < entries.size(); ++i) {
        auto row = engine::LayoutLoader::instance().load(ROW_LAYOUT);
        // Stopping, not skipping, keeps row i equal to entries[i]. A skipped row would shift the
        // later ones, and a tap would pick the wrong recipient.
        if (!row) break;
        row->setName("friendRow_" + std::to_string(i));
        if (auto t = row->findAs<engine::Text>("playerName")) t->setString(entries[i].second);
        friendList_->pushBackCustomItem(row);
    }
    friendList_->refreshView();
    // The listener holds its own copy of the entries, so an index still means the player whose
    // name was put in that row, even if the lobby's friend list changes meanwhile.
    friendList_->addItemEventListener([weak, entries](engine::ListView* list, engine::ListView::EventType t) {
        auto w = std::static_pointer_cast<PresentWnd>(weak.lock());
        const long i = list->getCurSelectedIndex();
        if (!w || t != engine::ListView::EventType::SelectedItemEnd || i < 0 ||
            static_cast<size_t>(i) >= entries.size())
            return;
        w->selectPlayer(entries[static_cast<size_t>(i)].first, entries[static_cast<size_t>(i)].second);
        w->friendList_->setVisible(false);
    });
    // The placeholder goes in before the selection, since the real portrait arrives by callback
    // and may not come at all.
    photo_->loadTexture("res/playerInit.png");
    selectPlayer(self().playerId);
}

// Null when the recipient has no record in otherPlayerInfo, which is keyed by the id as decimal
// text. The friend rows come from the lobby's list instead, so a listed friend can be missing
// here; callers have to test the result.
const PlayerInfo* PresentWnd::getPlayer() const {
    if (recipient_ == self().playerId) return &self();
    auto& others = GlobalVars::instance().otherPlayerInfo;
    auto it = others.find(std::to_string(recipient_));
    return it == others.end() ? nullptr : it->second.get();
}

bool PresentWnd::isMe() const { return recipient_ == self().playerId; }

void PresentWnd::selectPlayer(int64_t playerId, const std::string& shortName) {
    recipient_ = playerId;
    const PlayerInfo* p = getPlayer();
    // A name passed in wins. Without one it is shortened from the player's record, or left empty
    // if there is no record.
    playerName_->setString(!shortName.empty() ? shortName : getShortName(p ? p->playerName : std::string()));
    if (!p || p->userId.empty()) return;
    // The picture may arrive after the dialog has closed, so the callback holds the image weakly.
    std::weak_ptr<engine::ImageView> weak = photo_;
    getHeadImg(p->userId, [weak](const std::optional<std::string>& path, const Value&) {
        if (auto img = weak.lock(); img && path) img->loadTexture(*path);
    });
}

void PresentWnd::changeQuantity(int delta) {
    // May leave the quantity at 0 or above what the balance covers for a moment; updateCalcPanel
    // brings it back into range.
    quantity_ += delta;
    updateCalcPanel();
}

// With a price of 300 and a balance of 1000, a quantity of 5 drops to 3 (900), and plus is
// disabled because 1200 would be too much. The lowering stops at 1 even if one piece is too dear;
// canPay then keeps confirm disabled. The balance is read anew on each call.
void PresentWnd::updateCalcPanel() {
    if (!item_) return;
    if (quantity_ < 1) quantity_ = 1;
    const int64_t p = shop::unitPrice(*item_), b = shop::balance(shop::buyType(*item_));
    while (quantity_ > 1 && p * quantity_ > b) --quantity_;
    const bool onePlus = p * quantity_ + p <= b;
    buyAmount_->setString(shop::totalText(*item_, quantity_));
    minus_->setEnabled(quantity_ > 1);
    plus_->setEnabled(onePlus);
    numLabel_->setString(std::to_string(quantity_));
    confirm_->setEnabled(shop::canPay(*item_, quantity_) && !shop::busy(orderOwner(*this)));
}

void PresentWnd::ordersChanged() { updateCalcPanel(); }

void PresentWnd::confirm() {
    // The button's state dates from the last updateCalcPanel, so order and balance are checked
    // again at the tap.
    if (!item_ || shop::busy(orderOwner(*this))) return;
    const int type = shop::buyType(*item_);
    if (!shop::canPay(*item_, quantity_)) {
        shop::shortBalanceTip(type, this);
        return;
    }
    const int64_t id = item_->_Id.toInt().value_or(0);
    if (isMe()) {
        // The order is registered before the request is sent; if beginOrder refuses, nothing goes
        // out and the dialog stays open. The keys here (item_id, buy_type) differ from those of
        // giveItem (itemId, buyType), so the two tables can't be swapped.
        if (!shop::beginOrder(orderOwner(*this), URLConst::API_METHOD_BUY_ITEM, id)) return;
        MainUICommand::instance().buyItem({{"item_id", id}, {"buy_type", type}, {"number", quantity_}});
        dispose();
        shopOrdersChanged();
        return;
    }
    giveItem();
}

// Relies on confirm having tested item_ and the balance. Item, quantity, recipient and money type
// are copied now, so the order sent matches the question even if the dialog changes while it is
// shown. The order begins with the answer, not the question, so cancelling leaves none open.
void PresentWnd::giveItem() {
    const PlayerInfo* friendRec = getPlayer();
    const Lang& lang = Lang::instance();
    const int64_t id = item_->_Id.toInt().value_or(0), qty = quantity_, to = recipient_;
    const int type = shop::buyType(*item_);
    AlertParams a;
    a.text = lang.parse(LangConst::SHOP_GIVE_ITEM_TO_PLAYER, {"[" + item_->_Name.str() + "] * " + std::to_string(qty),
                                                              friendRec ? friendRec->playerName : ""});
    a.btntext1 = lang.parse(LangConst::GLOBAL_CANCEL);
    a.btntext2 = lang.parse(LangConst::GLOBAL_CONFIRM);
    std::weak_ptr<engine::Node> weak = weak_from_this();
    a.listener2 = [weak, id, qty, to, type] {
        auto w = std::static_pointer_cast<PresentWnd>(weak.lock());
        // The question outlived the dialog, or another order is out: nothing sent.
        if (!w || !shop::beginOrder(orderOwner(*w), URLConst::API_METHOD_GIVE_ITEM, id)) return;
        MainUICommand::instance().giveItem({{"playerId", to}, {"itemId", id}, {"buyType", type}, {"number", qty}});
        w->dispose();
        shopOrdersChanged();
    };
    Alert::show(std::move(a));
}

// The callback is moved out first, so it runs at most once even if dispose is entered again. It
// runs after the base class has closed the window, from a local that no longer depends on the
// member.
void PresentWnd::dispose() {
    auto cb = std::move(closeCallBack_);
    closeCallBack_ = nullptr;
    Wnd::dispose();
    if (cb) cb();
}
