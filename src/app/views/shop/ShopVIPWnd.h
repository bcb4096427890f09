#pragma once
// What one VIP card gives (built with {scale, vipType}): its name, chips and
// prop from the card's row, and the fixed privileges shared by every card.
#include <functional>
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"

class ShopVIPWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "ShopVIPWnd";
    static constexpr const char* LAYOUT = "NewListWnd/ShopVIPWnd.ExportJson";
    static constexpr const char* ROW_LAYOUT = "NewListWnd/ShopVIPListItem.ExportJson";

    explicit ShopVIPWnd(engine::Value params = engine::Value::object(), std::function<void()> closeCallBack = nullptr);
    static std::shared_ptr<ShopVIPWnd> create(engine::Node* parent = nullptr,
                                              engine::Value params = engine::Value::object(),
                                              std::function<void()> closeCallBack = nullptr);
    void handleData();
    void setCloseCallBack(std::function<void()> fn) { closeCallBack_ = std::move(fn); }
    void dispose() override;

protected:
    void onOpen() override;

private:
    engine::Value params_;
    std::function<void()> closeCallBack_;
    std::shared_ptr<engine::ListView> list_;
};
