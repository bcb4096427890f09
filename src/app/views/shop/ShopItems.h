#pragma once
// What the shop windows share: the item lists of the static tables, the
// price and balance rules, the reward packs and the pictures of items.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/table/rows/ItemData.h"
#include "app/table/rows/SpreeData.h"
#include "engine/core/Node.h"

class Wnd;

namespace shop {

using ItemRow = std::shared_ptr<const ItemData>;

// Currency codes of "shop/buy" and "shop/give".
inline constexpr int CHIPS = 1;
inline constexpr int GOLD = 2;

// 1 for an item priced in chips (_Money_Type "1"), else 2.
int buyType(const ItemData& item);
// The price of one unit in the item's currency.
int64_t unitPrice(const ItemData& item);
// The chips that may be spent (not on the table) or the gold.
int64_t balance(int buyType);
// Whether the balance covers `quantity` units.
bool canPay(const ItemData& item, int64_t quantity = 1);
// The text of GLOBAL_CHIP or GLOBAL_GOLD.
std::string currencyText(int buyType);
// The price of one unit with the currency word: chips through partNum, gold as written.
std::string priceLabel(const ItemData& item);
// The price of `quantity` units without the currency word.
std::string totalText(const ItemData& item, int64_t quantity);
// The short-balance toast over `over` (the running scene when null), 5 s.
void shortBalanceTip(int buyType, engine::Node* over = nullptr);

// Live shop: best sellers in key order; gifts by _Number then _Id as text.
std::vector<ItemRow> bestSellers();
std::vector<ItemRow> wearableGifts();
// List shop: props by id, gifts by _Number then _Id, as numbers.
std::vector<ItemRow> listShopProps();
std::vector<ItemRow> listShopGifts();

struct Entry {
    int64_t id = 0;
    int64_t count = 0;
};
// "id#count|id#count"; malformed entries are left out.
std::vector<Entry> parseEntries(std::string_view text);

struct SpreePack {
    int position = 0;  // 1..3
    int64_t itemId = 0;
    std::string title, hint;
    int64_t price = 0;
    std::vector<Entry> items, fragments;
};
// The reward pack at position 1..3 of SHOP_REWARDS_SPREE; none when a row is missing.
std::optional<SpreePack> spreePack(int position);
bool canBuySpree(int position);
// Clears the pack's flag before the request; a refusal of the purchase puts it back.
void spreeBuySent(int position, int64_t itemId);
// The reply to "shop/buy" for `itemId` arrived: a refusal restores the flag.
void spreeBuyAnswered(int64_t itemId, bool ok);

// A shop window is busy while its purchase or gift is out, and after a success
// until the player record it asks for has come: the balances the checks read
// move by the server's figures only.
bool busy(const Wnd& w);
// Marks `route` (API_METHOD_BUY_ITEM or API_METHOD_GIVE_ITEM) out on `w` for
// `itemId`; false, and nothing may be sent, while `w` is busy.
bool beginOrder(Wnd& w, std::string_view route, int64_t itemId);
// The reply to the order of `route` for `itemId` came: a success asks for the
// player record and keeps the open shop windows busy until it comes.
void orderAnswered(std::string_view route, int64_t itemId, bool ok);
// The order of `route` was lost: its item's failure text over `over`; a
// pack's flag comes back.
void orderLost(std::string_view route, engine::Node* over);
// The item of the order of `route` last sent, 0 when none.
int64_t orderedItem(std::string_view route);

// One unit for the own player from `w`, or the short-balance toast over it;
// nothing while `w` is busy. True when sent.
bool buyOne(const ItemData& item, Wnd& w);
// Buys reward pack `position` once: false (toast, no flag, busy) when nothing was sent.
bool buySpree(int position, Wnd& w);

// "prop" or "gift": the folder of an item's picture.
std::string pictureFile(int64_t itemId, std::string_view folder);
// The item's picture on `parent` at `pos`, fitted into `box`: the looping
// animation of an animated item, else the image of its folder. Named "pic".
engine::NodePtr addPicture(engine::Node& parent, int64_t itemId, std::string_view folder, engine::Vec2 pos, float box);

}  // namespace shop

namespace shop {
// A round avatar of `size` on `parent` at `pos`, named `name`: "playerInit.png"
// at once, then the photo that getHeadImg delivers for `userId`, if any.
engine::NodePtr addAvatar(engine::Node& parent, const std::string& name, engine::Vec2 pos, float size);
void setAvatar(const engine::NodePtr& avatar, const std::string& userId);
// A name cut to `maxBytes` of whole UTF-8 characters, "..." after a cut.
std::string clipName(const std::string& name, size_t maxBytes);
// Fits a full-screen window's 1280 x 720 panel onto the screen, centred.
void fitPanel(engine::Node& panel);
}  // namespace shop
