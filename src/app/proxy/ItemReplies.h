#pragma once
// Reply handlers of the item routes a shop or backpack window waits on, beside
// MainUIProxy's own (their bodies are in MainUIProxyItems.cpp).
class SocketEvent;

namespace itemreplies {
// "player/equip" and "player/unequip": the backpack flips a gift only on success.
void onEquipResult(const SocketEvent& e);
// The shop windows look again at their orders and the balances they check.
void refreshShops();
}  // namespace itemreplies
