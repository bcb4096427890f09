/*
 * Offers chip and token products in two lists and passes a pressed one to PurchaseSDK on iOS,
 * while other devices only show a message. onOpen builds both lists from GlobalVars::purchaseList,
 * so that has to be filled beforehand; after that showTab just swaps which list is visible and
 * slides the highlight. tokens_ records the page in view.
 */
#include "app/views/shop/TopupWnd.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/NativeCall.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/EventWndKit.h"
#include "common/DownTip.h"
#include "common/LoadingActionLayer.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/ui/LayoutLoader.h"

using engine::Value;

WND_CATALOGUE(TopupWnd, [](engine::Node* parent) {
    // buildList reads purchaseList while the window opens, so this call has to come before create.
    GlobalVars::instance().setPurchaseList();
    return TopupWnd::create(parent);
});

namespace {

std::string priceText(double amount) {
    char buf[32];
    // Ten significant digits drop trailing zeros and binary rounding noise: 4.99 gives "4.99" and
    // 5.0 gives "5". Amounts must stay below 10000000000, where %g changes to exponent form.
    std::snprintf(buf, sizeof buf, "%.10g", amount);
    return StringTools::toMoney(std::string_view(buf));
}

}  // namespace

TopupWnd::TopupWnd(Value params)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, LAYOUT, nullptr}), params_(std::move(params)) {
    setName("TopupWnd");
    // Anything but an object is replaced by an empty one, so onOpen can look up showTokenPage
    // without checking the type.
    if (!params_.is_object()) params_ = Value::object();
}

std::shared_ptr<TopupWnd> TopupWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<TopupWnd>(std::move(params));
    // Over the table's layers and over the event window that asked for it.
    w->attachTo(parent, eventwnd::kPageZ);
    return w;
}

void TopupWnd::onOpen() {
    addDim(150);
    const engine::Size win = engine::director().getWinSize();
    if (auto root = layout()) {
        // The smaller ratio is used so that the whole layout fits: at 1024 by 768 the ratios are
        // about 1.2 and 1.6, and 1.2 is taken.
        const float s = std::min(win.width / 854.0f, win.height / 480.0f);
        root->setAnchorPoint({0.5f, 0.5f});
        root->setScale(s);
        root->setPosition({win.width / 2, win.height / 2});
    }
    need<engine::Widget>("Panel_1");
    highlight_ = need<engine::Widget>("Image_17");
    // Saved before the highlight first moves, as both tab positions are worked out from it. With a
    // highlight 200 wide, the token tab lies 190 to the right.
    highlightX_ = highlight_->getPositionX();
    lists_[0] = need<engine::ListView>("chipList");
    lists_[1] = need<engine::ListView>("tokenList");
    auto chipTab = need<engine::Button>("Label_ch1");
    auto tokenTab = need<engine::Button>("Label_ch2");
    auto close = need<engine::Button>("close");
    close->setScale(1.1f);
    onClick(chipTab, [this] { showTab(1); });
    onClick(tokenTab, [this] { showTab(2); });
    onClick(close, [this] { dispose(); });
    addBackKeyEvent(shared_from_this(), [this] { dispose(); });
    buildList(1);
    buildList(2);
    const bool tokenPage = engine::val::truthy(params_, "showTokenPage");
    lists_[0]->setVisible(true);
    lists_[1]->setVisible(false);
    if (tokenPage) {
        // Makes sure showTab(2) gets past its check for the page already in view. The slide it
        // starts is then stopped and the highlight set to its end position, so the window opens on
        // the token page without movement.
        tokens_ = false;
        showTab(2);
        highlight_->stopAllActions();
        highlight_->setPositionX(highlightX_ + highlight_->getContentSize().width - 10);
    }
}

void TopupWnd::buildList(int kind) {
    if (auto cover = WndManager::instance().get<LoadingActionLayer>(std::string(LoadingActionLayer::WND_KEY)))
        cover->dispose();
    auto& list = *lists_[kind - 1];
    list.removeAllItems();
    const auto& packs = GlobalVars::instance().purchaseList[static_cast<size_t>(kind - 1)];
    std::weak_ptr<engine::Node> weak = weak_from_this();
    // Keys must run from 1 without gaps, because the first missing one ends the list: keys 1, 2
    // and 4 give two rows.
    for (int64_t i = 1;; ++i) {
        auto it = packs.find(i);
        if (it == packs.end()) break;
        // A copy, which the button's listener copies again, so a press buys what the row shows
        // even if purchaseList is filled anew.
        const ProductInfo product = it->second;
        auto row = engine::LayoutLoader::instance().load(ROW_LAYOUT);
        if (!row) break;
        row->setName(std::string(kind == 1 ? "chipRow_" : "tokenRow_") + std::to_string(i));
        // The chip pictures repeat after seven rows: row 6 uses chip6, row 7 chip0 and row 8
        // chip1.
        if (auto pic = row->findAs<engine::ImageView>("pic"))
            pic->loadTexture(kind == 1 ? "topup/chip" + std::to_string(i % 7) + ".png" : "topup/token.png");
        if (auto desc = row->findAs<engine::Text>("desc"))
            desc->setString(kind == 1 ? StringTools::partNum(product.amount) + " Chip"
                                      : StringTools::toMoney(product.amount) + " Token");
        if (auto b = row->findAs<engine::Button>("buybtn")) {
            b->setName("buybtn_" + std::to_string(kind) + "_" + std::to_string(i));
            b->setTitleText(product.payType + ":" + priceText(product.payAmount));
            b->addClickEventListener([weak, product](engine::Widget*) {
                if (auto w = std::static_pointer_cast<TopupWnd>(weak.lock())) w->buy(product);
            });
        }
        list.pushBackCustomItem(row);
    }
    list.refreshView();
}

void TopupWnd::showTab(int kind) {
    const bool tokens = kind == 2;
    if (tokens == tokens_) return;
    tokens_ = tokens;
    lists_[0]->setVisible(!tokens);
    lists_[1]->setVisible(tokens);
    const float x = tokens ? highlightX_ + highlight_->getContentSize().width - 10 : highlightX_;
    // Nothing blocks a quick change of tab, so a slide still running is stopped first; otherwise
    // two moves would pull the highlight at once. The new one starts from wherever it stands.
    highlight_->stopAllActions();
    highlight_->runAction(engine::moveTo(0.2, {x, highlight_->getPositionY()}));
}

void TopupWnd::buy(const ProductInfo& product) {
    if (sdk::isIos()) {
        PurchaseSDK::doPurchase(product);
        return;
    }
    // No store on this device: the bridge starts nothing, and the player is told.
    DOWNTIP::show(Lang::instance().parse(LangConst::SHOP_NO_STORE_NOT_CHARGED), 5, this);
}
