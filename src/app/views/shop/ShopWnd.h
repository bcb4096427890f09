#pragma once
// The live shop: best sellers, wearable gifts and the three reward packs. A
// row's price button buys one unit; the picture opens the detail popup with a
// quantity of 1 to 100 and a recipient, the player or a friend. Replies are
// told by the reply handlers; the window never changes on one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "app/views/shop/ShopItems.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"

class ShopWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "ShopWnd";
    static constexpr const char* LAYOUT = "shopwnd/ShopWnd.ExportJson";
    static constexpr int MAX_NUM = 100;

    explicit ShopWnd(engine::Value params = engine::Value::object());
    static std::shared_ptr<ShopWnd> create(engine::Node* parent = nullptr,
                                           engine::Value params = engine::Value::object());

    int state() const { return state_; }
    const std::vector<shop::ItemRow>& list(int tab) const { return allData_[tab == 2 ? 1 : 0]; }
    // Tab 1 best sellers, 2 gifts, 3 packs; ignored while the highlight slides.
    void selectTab(int tab);
    // The price button of row `index` of the shown list.
    void buyRow(size_t index);
    // Opens the popup for row `index` of the shown list.
    void openDetail(size_t index);
    void buyPack(int position);
    int itemNum() const { return itemNum_; }
    std::optional<int64_t> toPlayer() const { return toPlayer_; }
    void choosePlayer(int64_t playerId, const std::string& name, const std::string& userId);
    // An order went out, came back or was lost: the controls that send one follow.
    void ordersChanged();

protected:
    void onOpen() override;

private:
    void handleItemData(int tab);
    void handlePaket();
    void fillRow(engine::Widget& row, size_t index);
    void updateSmallBg();
    void changeNum(int delta);
    void updatePrice();
    void confirm();
    void hideSmall();
    void clearFriendData();
    void toggleFriendList();
    void showFriendList();
    void markTabs();

    std::vector<shop::ItemRow> allData_[2];
    int state_ = 0;
    bool lock_ = false;
    shop::ItemRow selectItem_;
    std::string fileType_ = "prop";
    int itemNum_ = 1;
    std::optional<int64_t> toPlayer_;
    engine::NodePtr sprite_;

    std::shared_ptr<engine::ListView> itemList_, friendList_;
    engine::WidgetPtr paketPanel_, smallWnd_, friendBg_, slideItem_;
    engine::ButtonPtr close_, tabs_[3], smallClose_, minus_, plus_, cancel_, confirm_, listBtn_;
    std::shared_ptr<engine::Text> tabLabels_[3], numLabel_, priceLabel_, playerName_, itemName_;
    std::shared_ptr<engine::ImageView> priceIcon_;
    engine::NodePtr picBox_, avatar_;
    engine::ButtonPtr paketBtns_[3];
};
