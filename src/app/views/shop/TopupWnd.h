#pragma once
// The top-up list (built with {showTokenPage}): the store's chip packs on one
// tab and token packs on the other; a row's button hands its product to the
// purchase bridge. The list is the purchase list of the moment it opened.
#include <memory>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"

struct ProductInfo;

class TopupWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "TopupWnd";
    static constexpr const char* LAYOUT = "Views/Topup.ExportJson";
    static constexpr const char* ROW_LAYOUT = "topup/topup_item_1.ExportJson";

    explicit TopupWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<TopupWnd> create(engine::Node* parent = nullptr,
                                            engine::Value params = engine::Value::object());

    const engine::Value& params() const { return params_; }
    bool showingTokens() const { return tokens_; }
    // 1 chips, 2 tokens; nothing when that tab is shown already.
    void showTab(int kind);
    // The row's buy button.
    void buy(const ProductInfo& product);

protected:
    void onOpen() override;

private:
    void buildList(int kind);

    engine::Value params_;
    bool tokens_ = false;
    std::shared_ptr<engine::ListView> lists_[2];
    engine::WidgetPtr highlight_;
    float highlightX_ = 0;
};
