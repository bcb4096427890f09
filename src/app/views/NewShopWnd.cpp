/*
 * Shows the shop panel and answers from the player's flags whether a pack can still be bought,
 * clearing the flag after a purchase.
 */
#include "app/views/NewShopWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

#include "app/info/GlobalVars.h"

using engine::Value;

NewShopWnd::NewShopWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GAMESETTING_SHOP, std::move(params)) {}

std::shared_ptr<NewShopWnd> NewShopWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<NewShopWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

bool NewShopWnd::canBuySpree(int pack) const {
    const auto& flags = GlobalVars::instance().selfInfo->canBuySpree;
    // Packs count from 1: pack 1 reads flags[0], and with three flags pack 0 or 4 is refused
    // instead of read out of range.
    return pack >= 1 && static_cast<size_t>(pack) <= flags.size() && flags[static_cast<size_t>(pack - 1)];
}

void NewShopWnd::spreeBought(int pack) {
    auto& flags = GlobalVars::instance().selfInfo->canBuySpree;
    if (pack >= 1 && static_cast<size_t>(pack) <= flags.size()) flags[static_cast<size_t>(pack - 1)] = false;
}
