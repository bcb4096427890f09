/*
 * Holds the rules the shop windows share: it turns the item tables into sorted lists, checks
 * prices against balances, follows an order from check to reply, and builds item pictures and
 * avatars. An order starts in buyOne or buySpree, which test the balance, claim the route through
 * beginOrder and then send; orderAnswered or orderLost ends it. Two function-local maps link these
 * steps: the last item ordered on each route, and the reward packs whose purchase is still
 * unanswered. The pack flags and balances themselves live in the player record.
 */
#include "app/views/shop/ShopItems.h"

#include <algorithm>
#include <map>

#include "app/app/Wnd.h"
#include "app/app/WndManager.h"
#include "app/command/MainUICommand.h"
#include "app/const/URLConst.h"
#include "app/const/MainUIConst.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/sdk/Animations.h"
#include "app/table/TblManager.h"
#include "app/table/rows/RewardcenterData.h"
#include "app/utils/CheckItemById.h"
#include "app/utils/StringTools.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

namespace shop {

namespace {

// Dereferences selfInfo, so the balance and pack functions need the player record to be in place.
PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }

// Rows come in the order of tbl.keys and keys without a row are skipped; each list built from this
// does its own sorting.
std::vector<ItemRow> allItems() {
    std::vector<ItemRow> rows;
    auto& tbl = TblManager::instance();
    for (const auto& key : tbl.keys(ItemData::CLASS_NAME))
        if (auto r = tbl.getRow<ItemData>(key)) rows.push_back(r);
    return rows;
}

// A field that does not parse as an integer counts as 0, both as a price and as a sort key.
long long numberOf(const TblField& f) { return f.toInt().value_or(0); }

// The item of the last order of each route, for the text of its loss.
std::map<std::string, int64_t, std::less<>>& ordered() {
    // The transparent comparator lets a string_view route be looked up without building a string.
    static std::map<std::string, int64_t, std::less<>> items;
    return items;
}

// The windows a purchase can come from, by their keys.
constexpr std::string_view kShopKeys[] = {"ShopWnd", "NewShopWnd", "PresentWnd"};

// A pack position waiting for the reply to its purchase, by item id.
std::multimap<int64_t, int>& pendingSpree() {
    // A multimap, because two pack positions may lead to the same item id and each needs its own
    // entry.
    static std::multimap<int64_t, int> pending;
    return pending;
}

}  // namespace

// Everything but "1" counts as gold, even "0", which the gift lists filter out as not for sale.
int buyType(const ItemData& item) { return item._Money_Type == "1" ? CHIPS : GOLD; }

int64_t unitPrice(const ItemData& item) {
    return buyType(item) == CHIPS ? numberOf(item._Value_Chips) : numberOf(item._Value_Gold);
}

int64_t balance(int type) { return type == CHIPS ? self().effectiveMoney() : self().yuanbao; }

// A quantity of zero or less costs nothing and passes whatever the balance.
bool canPay(const ItemData& item, int64_t quantity) {
    const int64_t price = unitPrice(item);
    if (quantity <= 0) return true;
    // Dividing first keeps the product below from overflowing: at a price of 5,000,000,000 the
    // limit is 1,844,674,407 units, so 2,000,000,000 are refused without multiplying. The test for
    // a positive price also avoids a division by zero.
    if (price > 0 && quantity > INT64_MAX / price) return false;
    return balance(buyType(item)) >= price * quantity;
}

std::string currencyText(int type) {
    return Lang::instance().parse(type == CHIPS ? LangConst::GLOBAL_CHIP : LangConst::GLOBAL_GOLD);
}

std::string priceLabel(const ItemData& item) { return totalText(item, 1) + " " + currencyText(buyType(item)); }

std::string totalText(const ItemData& item, int64_t quantity) {
    // One gold unit shows the table's own text; other quantities are computed from the integer
    // price.
    if (quantity == 1 && buyType(item) == GOLD) return item._Value_Gold.str();
    // A negative quantity is treated as 0, so the total never drops below zero for it.
    const int64_t total = unitPrice(item) * std::max<int64_t>(quantity, 0);
    return buyType(item) == CHIPS ? StringTools::partNum(total) : std::to_string(total);
}

void shortBalanceTip(int type, engine::Node* over) {
    DOWNTIP::show(Lang::instance().parse(LangConst::SHOP_DO_NOT_HAVE_ENOUGH, {currencyText(type)}), 5, over);
}

std::vector<ItemRow> bestSellers() {
    std::vector<ItemRow> out;
    auto rows = allItems();
    // Ids compare as text here, so "10" comes before "9"; listShopProps orders the same ids as
    // numbers.
    std::sort(rows.begin(), rows.end(), [](const ItemRow& a, const ItemRow& b) { return a->_Id.str() < b->_Id.str(); });
    // Takes shown, gold-priced items of every _Type except "2", where listShopProps insists on
    // "1". Sub-type "4" and prices that are missing or not positive are left out.
    for (auto& r : rows)
        if (r->_Show == "1" && r->_Money_Type == "2" && r->_Sub_Type != "4" && r->_Type != "2" &&
            r->_Value_Gold.toNumber().value_or(0) > 0)
            out.push_back(r);
    return out;
}

// Picks the same rows as listShopGifts narrowed to sub-type "4", but orders them as text.
std::vector<ItemRow> wearableGifts() {
    std::vector<ItemRow> out;
    for (auto& r : allItems())
        // An item that is not for sale is not offered at all.
        if (r->_Type == "2" && r->_Sub_Type == "4" && r->_Show == "1" && r->_Money_Type != "0") out.push_back(r);
    std::sort(out.begin(), out.end(), [](const ItemRow& a, const ItemRow& b) {
        if (a->_Number.str() != b->_Number.str()) return a->_Number.str() < b->_Number.str();
        return a->_Id.str() < b->_Id.str();
    });
    return out;
}

std::vector<ItemRow> listShopProps() {
    std::vector<ItemRow> out;
    for (auto& r : allItems())
        if (r->_Show == "1" && r->_Type == "1" && r->_Money_Type == "2" && r->_Sub_Type != "4" &&
            r->_Value_Gold.toNumber().value_or(0) > 0)
            out.push_back(r);
    std::sort(out.begin(), out.end(),
              [](const ItemRow& a, const ItemRow& b) { return numberOf(a->_Id) < numberOf(b->_Id); });
    return out;
}

std::vector<ItemRow> listShopGifts() {
    std::vector<ItemRow> out;
    for (auto& r : allItems())
        if (r->_Show == "1" && r->_Type == "2" && r->_Money_Type != "0") out.push_back(r);
    // Numeric order puts _Number 9 before 10, and the id settles ties so that equal numbers keep a
    // fixed order.
    std::sort(out.begin(), out.end(), [](const ItemRow& a, const ItemRow& b) {
        if (numberOf(a->_Number) != numberOf(b->_Number)) return numberOf(a->_Number) < numberOf(b->_Number);
        return numberOf(a->_Id) < numberOf(b->_Id);
    });
    return out;
}

// Walks the text one bar at a time. "5#2|x|7#1" yields {5, 2} and {7, 1}: the middle piece has no
// hash and is passed over, as is a piece whose id or count does not parse.
std::vector<Entry> parseEntries(std::string_view text) {
    std::vector<Entry> out;
    while (!text.empty()) {
        const size_t bar = text.find('|');
        std::string_view piece = text.substr(0, bar);
        const size_t hash = piece.find('#');
        if (hash != std::string_view::npos) {
            auto id = CheckItemById::toId(piece.substr(0, hash));
            auto count = CheckItemById::toId(piece.substr(hash + 1));
            if (id && count) out.push_back({*id, *count});
        }
        // The last piece has no bar after it; a trailing bar instead leaves empty text, which ends
        // the loop.
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return out;
}

// Follows the position to a spree row and from there to its item row, which supplies the id, texts
// and price. Positions count from 1, hence the subtraction when indexing.
std::optional<SpreePack> spreePack(int position) {
    if (position < 1 || position > static_cast<int>(MainUIConst::SHOP_REWARDS_SPREE.size())) return std::nullopt;
    auto& tbl = TblManager::instance();
    auto spree = tbl.getRow<SpreeData>(std::to_string(MainUIConst::SHOP_REWARDS_SPREE[position - 1]));
    if (!spree) return std::nullopt;
    auto item = tbl.getRow<ItemData>(spree->_ItemId.str());
    if (!item) return std::nullopt;
    SpreePack p;
    p.position = position;
    p.itemId = numberOf(item->_Id);
    // The description is split at its commas: "Gold pack,Best value,x" gives the title "Gold pack"
    // and the hint "Best value", and the rest is ignored. Without a comma the whole text is the
    // title and the hint stays empty.
    const std::string& desc = item->_Desc.str();
    const size_t comma = desc.find(',');
    p.title = desc.substr(0, comma);
    if (comma != std::string::npos) {
        const size_t next = desc.find(',', comma + 1);
        p.hint = desc.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    }
    p.price = numberOf(item->_Value_Gold);
    p.items = parseEntries(spree->_Item.str());
    p.fragments = parseEntries(spree->_Fragment.str());
    return p;
}

// A position beyond the flags the player record holds is not buyable, so an empty list blocks
// every pack.
bool canBuySpree(int position) {
    const auto& flags = self().canBuySpree;
    return position >= 1 && static_cast<size_t>(position) <= flags.size() && flags[static_cast<size_t>(position - 1)];
}

void spreeBuySent(int position, int64_t itemId) {
    auto& flags = self().canBuySpree;
    if (position < 1 || static_cast<size_t>(position) > flags.size()) return;
    // An entry is kept only if the flag was still up, so a later refusal restores nothing but a
    // flag that was cleared here.
    if (flags[static_cast<size_t>(position - 1)]) pendingSpree().emplace(itemId, position);
    flags[static_cast<size_t>(position - 1)] = false;
}

void spreeBuyAnswered(int64_t itemId, bool ok) {
    auto& pending = pendingSpree();
    auto it = pending.find(itemId);
    // An item with no waiting pack, such as one bought through buyOne, normally ends here and
    // leaves the flags alone.
    if (it == pending.end()) return;
    const int position = it->second;
    pending.erase(it);
    // On success the entry is gone and the flag stays down.
    if (ok) return;
    auto& flags = self().canBuySpree;
    // The list may have changed length since the order went out, so the bound is tested again. The
    // position is at least 1, because spreeBuySent stores no other.
    if (static_cast<size_t>(position) <= flags.size()) flags[static_cast<size_t>(position - 1)] = true;
}

bool busy(const Wnd& w) {
    return w.requestPending(URLConst::API_METHOD_BUY_ITEM) || w.requestPending(URLConst::API_METHOD_GIVE_ITEM) ||
           w.requestPending(URLConst::API_METHOD_GET_PLAYER);
}

bool beginOrder(Wnd& w, std::string_view route, int64_t itemId) {
    // busy comes first so that a gift under way also blocks a purchase, and the reverse. The item
    // is noted only once the request is accepted; a refused attempt must not overwrite the item of
    // the order still out.
    if (busy(w) || !w.beginRequest(route)) return false;
    auto& items = ordered();
    if (auto it = items.find(route); it != items.end()) it->second = itemId;
    else items.emplace(std::string(route), itemId);
    return true;
}

// Entries are not removed when a reply comes, so this keeps naming the last order of the route
// afterwards.
int64_t orderedItem(std::string_view route) {
    auto& items = ordered();
    auto it = items.find(route);
    return it == items.end() ? 0 : it->second;
}

void orderAnswered(std::string_view route, int64_t itemId, bool ok) {
    // A pack's flag is settled for success and refusal alike, before the early return; gifts have
    // no such flag.
    if (route == URLConst::API_METHOD_BUY_ITEM) spreeBuyAnswered(itemId, ok);
    if (!ok) return;
    // The balances move by the player record the server answers, never by
    // the client's own sums: until it comes, no shop takes another order.
    for (std::string_view key : kShopKeys)
        if (auto w = WndManager::instance().get<Wnd>(std::string(key)))
            w->beginRequest(URLConst::API_METHOD_GET_PLAYER);
    // One request serves all the windows marked above, and it is sent even when none of them is
    // open.
    MainUICommand::instance().loadPlayerInfo();
}

// A lost order brings no item id, so the one beginOrder noted is used. The loss counts as a
// refusal for the pack flag, and the toast has an empty name if the item row is not found.
void orderLost(std::string_view route, engine::Node* over) {
    const int64_t id = orderedItem(route);
    const bool buy = route == URLConst::API_METHOD_BUY_ITEM;
    if (buy) spreeBuyAnswered(id, false);
    auto row = TblManager::instance().getRow<ItemData>(std::to_string(id));
    const std::string name = row ? row->_Name.str() : std::string();
    DOWNTIP::show(Lang::instance().parse(buy ? LangConst::SHOP_BUY_FAILED : LangConst::SHOP_GIVE_FAILED, {name}), 5,
                  over);
}

bool buyOne(const ItemData& item, Wnd& w) {
    // The balance is tested before beginOrder, since that call marks the route as pending:
    // returning after it without sending would leave the window busy.
    if (!canPay(item)) {
        shortBalanceTip(buyType(item), &w);
        return false;
    }
    const int64_t id = item._Id.toInt().value_or(0);
    if (!beginOrder(w, URLConst::API_METHOD_BUY_ITEM, id)) return false;
    MainUICommand::instance().buyItem({{"item_id", id}, {"buy_type", buyType(item)}, {"number", 1}});
    return true;
}

bool buySpree(int position, Wnd& w) {
    auto pack = spreePack(position);
    if (!pack) return false;
    // Packs are paid in gold whatever the item's own currency, so the gold balance is compared
    // directly instead of through canPay.
    if (self().yuanbao < pack->price) {
        shortBalanceTip(GOLD, &w);
        return false;
    }
    // beginOrder stands last because it has an effect: a pack whose flag is down must not claim
    // the route.
    if (!canBuySpree(position) || !beginOrder(w, URLConst::API_METHOD_BUY_ITEM, pack->itemId)) return false;
    MainUICommand::instance().buyItem({{"item_id", pack->itemId}, {"buy_type", GOLD}, {"number", 1}});
    spreeBuySent(position, pack->itemId);
    return true;
}

std::string pictureFile(int64_t itemId, std::string_view folder) {
    return std::string(folder) + "/g" + std::to_string(itemId) + ".png";
}

engine::NodePtr addPicture(engine::Node& parent, int64_t itemId, std::string_view folder, engine::Vec2 pos, float box) {
    const std::string key = "g" + std::to_string(itemId);
    // The animation is used only if the id is marked as animated and its key is known; if creating
    // it fails, the still image below takes over. Both results are named "pic", so callers can
    // find either.
    if (CheckItemById::isGAFSprite(itemId) && GAFConst::has(key)) {
        GAFParams p;
        p.parent = &parent;
        p.name = GAFConst::nameOf(key);
        p.x = pos.x;
        p.y = pos.y;
        // The factor ignores the clip's real size: a box of 96 gives 1.5.
        p.scale = box / 64.0f;
        p.isLoop = true;
        if (auto anim = GAFSprite::create(p)) {
            anim->getAnimation()->setName("pic");
            anim->start();
            return anim->getAnimation();
        }
    }
    auto s = std::make_shared<engine::Sprite>(pictureFile(itemId, folder));
    s->setName("pic");
    s->setPosition(pos);
    const auto size = s->getContentSize();
    // The longer side fills the box: a 200 x 100 image in a box of 50 is scaled by 0.25 to 50 x
    // 25. An image without size keeps its scale, which avoids dividing by zero.
    if (size.width > 0 && size.height > 0) s->setScale(box / std::max(size.width, size.height));
    parent.addChild(s);
    return s;
}

}  // namespace shop

#include "app/platform/HeadImg.h"
#include "engine/core/ClippingNode.h"

namespace shop {

// Ring and clip share one scale so they stay aligned: a size of 65 halves both, and the 120-wide
// photo inside the clip shows 60 wide.
engine::NodePtr addAvatar(engine::Node& parent, const std::string& name, engine::Vec2 pos, float size) {
    auto box = std::make_shared<engine::Node>();
    box->setName(name);
    box->setPosition(pos);
    auto ring = std::make_shared<engine::Sprite>("common/head2.png");
    ring->setScale(size / 130.0f);
    box->addChild(ring, 0);
    auto clip = std::make_shared<engine::ClippingNode>(std::make_shared<engine::Sprite>("common/head1.png"));
    // With the threshold the stencil's alpha cuts the photo, not its rectangle.
    clip->setAlphaThreshold(0.5f);
    clip->setScale(size / 130.0f);
    box->addChild(clip, 1);
    auto photo = std::make_shared<engine::Sprite>("playerInit.png");
    // setAvatar finds the photo by this name.
    photo->setName("photo");
    photo->setContentSize({120, 120});
    clip->addChild(photo);
    parent.addChild(box);
    return box;
}

void setAvatar(const engine::NodePtr& avatar, const std::string& userId) {
    if (!avatar) return;
    auto photo = avatar->findAs<engine::Sprite>("photo");
    if (!photo) return;
    // The placeholder comes back first, so a reused avatar does not show the previous player while
    // the new photo loads.
    photo->setTexture("playerInit.png");
    photo->setContentSize({120, 120});
    if (userId.empty()) return;
    // The photo may arrive after the window has gone; the weak pointer neither keeps the sprite
    // alive nor touches a dead one.
    std::weak_ptr<engine::Sprite> weak = photo;
    getHeadImg(userId, [weak, userId](const std::optional<std::string>& path, const engine::Value&) {
        auto p = weak.lock();
        if (!p || !path) return;
        // The size is set again after the texture change so that photos of other dimensions still
        // fill the clip.
        if (p->setTexture(*path)) p->setContentSize({120, 120});
    });
}

std::string clipName(const std::string& name, size_t maxBytes) {
    if (name.size() <= maxBytes) return name;
    // Steps back over UTF-8 continuation bytes to the start of a character. With "abé" and a limit
    // of 3, the cut falls inside the two-byte é and moves to 2, giving "ab...". The dots come on
    // top of the limit.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "...";
}

void fitPanel(engine::Node& panel) {
    const engine::Size win = engine::director().getWinSize();
    // The smaller ratio keeps the whole panel visible: 1920 x 1200 gives 1.5 and 1.67, so 1.5 is
    // used and 120 units of height stay free.
    const float s = std::min(win.width / 1280.0f, win.height / 720.0f);
    panel.setAnchorPoint({0.5f, 0.5f});
    panel.setScale(s);
    panel.setPosition({win.width / 2, win.height / 2});
}

}  // namespace shop
