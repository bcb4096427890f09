// Items, the backpack, shown gifts, the strong box, the login password and the
// guest avatar.
#include <algorithm>

#include "app/info/GlobalVars.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ItemReplies.h"
#include "app/proxy/MainUIProxy.h"
#include "app/proxy/ProxyUtil.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/RoomScene.h"
#include "app/table/rows/TblRows.h"
#include "app/utils/CheckItemById.h"
#include "app/views/account/AvatarSelectWnd.h"
#include "app/views/social/BroadCastInputLayer.h"
#include "app/views/shop/NewShopWnd.h"
#include "app/views/shop/PackageWnd.h"
#include "app/views/shop/PresentWnd.h"
#include "app/views/shop/ShopWnd.h"
#include "app/views/account/PasswordChangeWnd.h"
#include "app/views/account/PasswordSetWnd.h"
#include "app/views/account/StrongBoxChangeWnd.h"
#include "app/views/account/StrongBoxCreateWnd.h"
#include "app/views/account/StrongBoxEntranceWnd.h"
#include "app/command/MainUICommand.h"
#include "app/const/URLConst.h"
#include "app/net/HTTPRequest.h"
#include "app/views/account/StrongBoxMainWnd.h"
#include "app/views/account/UserInfo.h"
#include "app/views/shop/ShopItems.h"
#include "app/net/HTTPRequest.h"
#include "common/DownTip.h"
#include "app/platform/ScreenUtils.h"

using engine::Value;
using proxyutil::num;
namespace val = engine::val;

namespace {

constexpr double SHOP_TIP_SECONDS = 5;

// A purchase or gift is done only when the reply names the item asked for
// (item_id above 0); any other body is a refusal, told with the item's name
// (from the reply, else from the request it answers), and a reward pack's
// flag cleared before the purchase comes back. A success asks for the player
// record, whose figures move the balances.
void itemResult(const SocketEvent& e, std::string_view route, std::string_view okText, std::string_view failText) {
    const bool isBuy = route == URLConst::API_METHOD_BUY_ITEM;
    const HTTPRequest::RetryRecord* rec = HTTPRequest::instance().replying();
    int64_t asked = rec ? val::integer(rec->postData, "item_id").value_or(0) : 0;
    if (asked <= 0) asked = shop::orderedItem(route);
    const int64_t item = e.data.is_object() ? num(e.data, "item_id") : 0;
    if (item > 0 && (asked <= 0 || item == asked)) {
        shop::orderAnswered(route, item, true);
        DOWNTIP::show(proxyutil::text(okText), SHOP_TIP_SECONDS);
        if (isBuy && CheckItemById::isTyphon(item)) {
            // As many loudspeakers as were bought, not one per purchase; the
            // backpack the server answers next has the count.
            GlobalVars::instance().selfInfo->typhonCnt += MainUICommand::instance().takeBoughtQuantity(item);
            if (auto box = WndManager::instance().get<BroadCastInputLayer>("broadcastinputwnd")) box->updateTyphonCnt();
            MainUICommand::instance().loadPackage();
        }
        itemreplies::refreshShops();
        return;
    }
    if (!e.data.is_object()) engine::log("shop reply of ", route, " is not a record: refused");
    int64_t id = item < 0 ? -item : asked;
    auto row = proxyutil::row<ItemData>(val::idKey(id));
    if (!row && asked > 0) row = proxyutil::row<ItemData>(val::idKey(id = asked));
    shop::orderAnswered(route, id, false);
    // An item no table knows: nothing to name, nothing shown.
    if (row) DOWNTIP::show(Lang::instance().parse(failText, {row->_Name.str()}), SHOP_TIP_SECONDS);
    itemreplies::refreshShops();
}

template <typename W>
std::shared_ptr<W> wnd() {
    return WndManager::instance().get<W>(std::string(W::WND_KEY));
}

}  // namespace

void itemreplies::refreshShops() {
    if (auto w = wnd<ShopWnd>()) w->ordersChanged();
    if (auto w = wnd<NewShopWnd>()) w->ordersChanged();
    if (auto w = wnd<PresentWnd>()) w->ordersChanged();
}

void MainUIProxy::onBuyItem(const SocketEvent& e) {
    itemResult(e, URLConst::API_METHOD_BUY_ITEM, LangConst::SHOP_BUY_SUCCESS, LangConst::SHOP_BUY_FAILED);
}

void MainUIProxy::onSendReceive(const SocketEvent& e) {
    itemResult(e, URLConst::API_METHOD_GIVE_ITEM, LangConst::SHOP_GIVE_SUCCESS, LangConst::SHOP_GIVE_FAILED);
}

// The backpack counts a use only when the server says it is done.
void MainUIProxy::onUseItemResult(const SocketEvent& e) {
    const HTTPRequest::RetryRecord* rec = HTTPRequest::instance().replying();
    auto pos = rec ? val::integer(rec->postData, "pos") : std::nullopt;
    if (!pos) return;
    if (auto w = wnd<PackageWnd>()) w->useResult(*pos, e.data.is_object() && val::truthy(e.data, "is_ok"));
}

// A gift is worn or taken off only when the server says it is done.
void itemreplies::onEquipResult(const SocketEvent& e) {
    const HTTPRequest::RetryRecord* rec = HTTPRequest::instance().replying();
    auto pos = rec ? val::integer(rec->postData, "pos") : std::nullopt;
    if (!pos) return;
    const bool wear = e.name == URLConst::API_METHOD_EQUIP_ITEM;
    if (auto w = wnd<PackageWnd>()) w->equipResult(*pos, wear, e.data.is_object() && val::truthy(e.data, "is_ok"));
}

// A reply that is not the own backpack changes nothing; a row that is not a
// record is dropped alone, the others kept.
void MainUIProxy::onReceivePackage(const SocketEvent& e) {
    auto& own = *GlobalVars::instance().selfInfo;
    auto pid = val::integer(e.data, "player_id");
    if (!pid || *pid != own.playerId) return;
    const Value* items = val::field(e.data, "items");
    if (!items || !items->is_array()) {
        engine::log("player/items: no list of items, the stored backpack kept");
        return;
    }
    Value kept = Value::array();
    int64_t count = 0;
    for (const auto& r : *items) {
        if (!r.is_object() || !val::integer(r, "item_id")) {
            engine::log("player/items: a row that is not an item record dropped: ", r.dump().substr(0, 80));
            continue;
        }
        if (CheckItemById::isTyphon(r.value("item_id", Value()))) count += std::max<int64_t>(0, num(r, "num"));
        kept.push_back(r);
    }
    own.typhonCnt = count;
    LobbyInfoModel::instance().lobbyInfo._packageInfo = std::move(kept);
    if (auto box = WndManager::instance().get<BroadCastInputLayer>("broadcastinputwnd")) box->updateTyphonCnt();
    if (auto w = wnd<PackageWnd>()) w->handleData(1);
}

void setEquipmentsData(const Value& record) {
    auto pid = val::integer(record, "player_id");
    if (!pid) return;
    std::vector<int64_t> gifts;
    if (const Value* items = val::field(record, "items"); items && items->is_array()) {
        for (const auto& it : *items) {
            auto id = val::integer(it);
            if (!id || CheckItemById::isPhotoFrame(*id) || CheckItemById::isDuang(*id)) continue;
            if (!proxyutil::row<ItemData>(val::idKey(*id))) continue;
            if (std::find(gifts.begin(), gifts.end(), *id) == gifts.end()) gifts.push_back(*id);
        }
    }
    auto& g = GlobalVars::instance();
    auto wear = [&gifts](PlayerInfo& p) {
        p.giftIds = gifts;
        p.giftId = gifts.empty() ? std::string() : val::idKey(gifts.front());
    };
    if (*pid == g.selfInfo->playerId) {
        wear(*g.selfInfo);
    } else {
        auto it = g.otherPlayerInfo.find(val::idKey(*pid));
        if (it == g.otherPlayerInfo.end() || !it->second) return;
        wear(*it->second);
    }
    auto& dic = RoomInfoModel::instance().roomInfo.playersDic;
    auto seat = dic.find(val::idKey(*pid));
    if (seat != dic.end() && seat->second > 0)
        if (auto scene = RoomScene::current()) scene->updatePlayerGifts(*pid);
}

void MainUIProxy::onEquipments(const SocketEvent& e) {
    if (e.hasData()) setEquipmentsData(e.data);
}

void MainUIProxy::onEquipmentsGroup(const SocketEvent& e) {
    if (!e.data.is_array()) return;
    for (const auto& r : e.data) setEquipmentsData(r);
}

// ---- Strong box

void MainUIProxy::onStrongboxCheck(const SocketEvent& e) {
    if (!e.hasData()) return;
    if (val::truthy(e.data, "is_set")) StrongBoxEntranceWnd::create(proxyutil::runningScene(), {{"scale", 1.5}});
    else StrongBoxCreateWnd::create(proxyutil::runningScene(), {{"scale", 1.5}});
}

void MainUIProxy::onStrongboxSet(const SocketEvent& e) {
    if (!e.hasData()) return;
    const bool ok = val::truthy(e.data, "is_ok");
    if (auto change = wnd<StrongBoxChangeWnd>()) {
        change->receiveResult(ok);
    } else if (ok) {
        if (auto create = wnd<StrongBoxCreateWnd>()) create->dispose();
        StrongBoxEntranceWnd::create(proxyutil::runningScene(), {{"scale", getScaleH()}});
    } else {
        GlobalVars::instance().serverInfoModel.strongBoxPwd.clear();
        DOWNTIP::show(proxyutil::text(LangConst::STRONGBOX_WRONG_PWD), 3);
    }
}

void MainUIProxy::onStrongboxOpen(const SocketEvent& e) {
    if (!e.hasData()) return;
    if (val::truthy(e.data, "is_ok")) {
        if (auto entrance = wnd<StrongBoxEntranceWnd>()) entrance->dispose();
        StrongBoxMainWnd::create(proxyutil::runningScene(),
                                 {{"scale", getScaleH()}, {"chips", e.data.value("chips", Value())}});
    } else if (auto entrance = wnd<StrongBoxEntranceWnd>()) {
        entrance->passwordWrong();
    }
}

// Only a reply with is_ok moves chips; a refusal tells the box so it can
// enable its button again. A total that is not a number is not taken.
namespace {
// A deposit or withdrawal the server confirmed: the own chips move by the amount
// the request asked, whether or not the window still waits for it.
void strongboxMoved(bool deposit, const SocketEvent& e) {
    auto box = wnd<StrongBoxMainWnd>();
    if (!val::truthy(e.data, "is_ok")) {
        if (box) deposit ? box->saveFailed() : box->getFailed();
        return;
    }
    std::optional<int64_t> amount;
    if (const auto* rec = HTTPRequest::instance().replying()) amount = val::integer(rec->postData, "chips");
    if (!amount && box) amount = box->pendingAmount(deposit);
    if (amount && *amount > 0) {
        auto& self = *GlobalVars::instance().selfInfo;
        self.money = std::max<int64_t>(0, self.money + (deposit ? -*amount : *amount));
        if (auto lobby = MainScene::current()) lobby->setChips(self.money);
    }
    if (!box) return;
    if (auto chips = val::integer(e.data, "chips"); chips && *chips >= 0) box->updateInBoxChips(*chips);
    deposit ? box->saveSuccess() : box->getSuccess();
}
}  // namespace

void MainUIProxy::onStrongboxGet(const SocketEvent& e) {
    if (e.hasData()) strongboxMoved(false, e);
}

void MainUIProxy::onStrongboxSave(const SocketEvent& e) {
    if (e.hasData()) strongboxMoved(true, e);
}

// ---- Login password and guest avatar

void MainUIProxy::onEntrancePasswordSet(const SocketEvent& e) {
    if (!e.hasData()) return;
    const bool ok = val::truthy(e.data, "is_ok");
    if (auto set = wnd<PasswordSetWnd>()) set->receivePwdSet(ok);
    else if (auto change = wnd<PasswordChangeWnd>()) change->receivePwdChange(ok);
}

void MainUIProxy::onEntrancePasswordClear(const SocketEvent& e) {
    if (!e.hasData()) return;
    if (auto change = wnd<PasswordChangeWnd>()) change->receivePwdChange(val::truthy(e.data, "is_ok"), true);
}

void MainUIProxy::onAnonymouseChangeAvatar(const SocketEvent& e) {
    if (val::truthy(e.data, "is_ok")) GlobalVars::instance().selfInfo->profileLink = val::textOr(e.data, "id");
    if (auto lobby = MainScene::current()) lobby->updatePhoto();
    if (auto page = WndManager::instance().get<UserInfo>("UserInfo")) page->updatePhoto();
    if (auto chooser = wnd<AvatarSelectWnd>()) chooser->updateUsingPhoto();
}
