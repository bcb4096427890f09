#pragma once
// The list shop (built with {scale, index}): props for gold, gifts for chips or
// gold, and three reward packs once per period. A row's price button buys one
// unit; a tap on the row opens the VIP page of a VIP card, else the buy-or-give
// dialog. Lists, period and whether it is over are fixed when it opens.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "app/views/shop/ShopItems.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"

class TabButtonBar;

class NewShopWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "NewShopWnd";
    static constexpr const char* LAYOUT = "NewListWnd/NewShopWnd.ExportJson";
    static constexpr const char* ROW_LAYOUT = "NewListWnd/ShopListItem.ExportJson";
    static constexpr const char* PACK_LAYOUT = "NewListWnd/RewardsListItem.ExportJson";

    explicit NewShopWnd(engine::Value params = engine::Value::object(), std::function<void()> closeCallBack = nullptr);
    static std::shared_ptr<NewShopWnd> create(engine::Node* parent = nullptr,
                                              engine::Value params = engine::Value::object(),
                                              std::function<void()> closeCallBack = nullptr);

    // Shows the tab the tab bar holds.
    void selectItem();
    int shownTab() const { return shown_; }
    void setCloseCallBack(std::function<void()> fn) { closeCallBack_ = std::move(fn); }
    void dispose() override;
    const std::vector<shop::ItemRow>& items(int tab) const { return tab == 2 ? gifts_ : props_; }
    void buyRow(size_t index);
    void tapRow(size_t index);
    void buyPack(int position);
    // An order went out, came back or was lost: the controls that send one follow.
    void ordersChanged();
    bool periodOver() const { return over_; }
    int64_t periodStart() const { return start_; }
    int64_t periodEnd() const { return end_; }
    // The default period: 12:00 local on the first and on the last day of the month of `now`.
    static std::pair<int64_t, int64_t> monthPeriod(int64_t now);

protected:
    void onOpen() override;

private:
    void fillRow(engine::Widget& row, size_t index);
    void showPacks();

    engine::Value params_;
    std::function<void()> closeCallBack_;
    float scale_ = 1;
    std::vector<shop::ItemRow> props_, gifts_;
    int64_t start_ = 0, end_ = 0;
    bool over_ = false;
    int shown_ = 0;
    std::shared_ptr<TabButtonBar> tabBar_;
    std::shared_ptr<engine::ListView> itemList_, packList_;
    std::shared_ptr<engine::Text> period_;
    engine::ButtonPtr packBtns_[3];
};
