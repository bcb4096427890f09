#pragma once
// The buy-or-give dialog (built with {scale, itemId, channel}): a quantity the
// balance covers, the total, and a recipient from the own player and the
// friends. The own player buys at once; a friend gets the item after a question.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/app/Wnd.h"
#include "app/views/shop/ShopItems.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"

class PlayerInfo;

class PresentWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "PresentWnd";
    static constexpr const char* LAYOUT = "NewListWnd/PresentWnd.ExportJson";
    static constexpr const char* ROW_LAYOUT = "NewListWnd/PresentFriendListItem.ExportJson";

    explicit PresentWnd(engine::Value params = engine::Value::object(), std::function<void()> closeCallBack = nullptr);
    static std::shared_ptr<PresentWnd> create(engine::Node* parent = nullptr,
                                              engine::Value params = engine::Value::object(),
                                              std::function<void()> closeCallBack = nullptr);

    int64_t quantity() const { return quantity_; }
    int64_t recipient() const { return recipient_; }
    bool isMe() const;
    void changeQuantity(int delta);
    void selectPlayer(int64_t playerId, const std::string& shortName = "");
    // Lowers the quantity to what the balance covers; sets the total and the buttons.
    void updateCalcPanel();
    // An order went out, came back or was lost: confirm follows.
    void ordersChanged();
    void confirm();
    void setCloseCallBack(std::function<void()> fn) { closeCallBack_ = std::move(fn); }
    void dispose() override;
    // The name up to its first blank; over 13 bytes, its first 12 and "...".
    static std::string getShortName(const std::string& name);
    const PlayerInfo* getPlayer() const;
    // Whether the dialog opened (an item for sale).
    bool refused() const { return !item_; }

protected:
    void onOpen() override;

private:
    void updateItemPanel();
    void updatePlayerPanel();
    void giveItem();

    engine::Value params_;
    std::function<void()> closeCallBack_;
    shop::ItemRow item_;
    int64_t quantity_ = 1;
    int64_t recipient_ = 0;
    std::shared_ptr<engine::ListView> friendList_;
    engine::ButtonPtr minus_, plus_, confirm_;
    std::shared_ptr<engine::Text> numLabel_, buyAmount_, playerName_;
    std::shared_ptr<engine::ImageView> photo_;
};
