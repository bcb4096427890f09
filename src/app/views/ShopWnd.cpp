/*
 * Shop window that reads and clears the player's reward pack switches. It keeps no copy: both
 * methods work on the vector in the shared selfInfo, so a change shows everywhere at once.
 */
#include "app/views/ShopWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/info/GlobalVars.h"

using engine::Value;

ShopWnd::ShopWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GAMESETTING_SHOP, std::move(params)) {}

std::shared_ptr<ShopWnd> ShopWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<ShopWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

bool ShopWnd::canBuySpree(int pack) const {
    const auto& flags = GlobalVars::instance().selfInfo->canBuySpree;
    return pack >= 1 && static_cast<size_t>(pack) <= flags.size() && flags[static_cast<size_t>(pack - 1)];
}

// Pack numbers start at 1, so pack 1 is flags[0]. Testing pack >= 1 stops 0 from wrapping to a
// huge index; unknown packs are ignored.
void ShopWnd::spreeBought(int pack) {
    auto& flags = GlobalVars::instance().selfInfo->canBuySpree;
    if (pack >= 1 && static_cast<size_t>(pack) <= flags.size()) flags[static_cast<size_t>(pack - 1)] = false;
}
