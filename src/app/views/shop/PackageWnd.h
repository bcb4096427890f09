#pragma once
// The backpack: props (with the uses left of interaction packs) and wearable
// gifts. The list is the lobby's package records, asked for 0.2 s after
// opening; an item's count changes only on the server's success reply to its use.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"

class PackageWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "PackageWnd";
    static constexpr const char* LAYOUT = "selfinfo/package/package.json";
    static constexpr engine::Size LIST_SIZE{700, 420};
    static constexpr engine::Size ROW_SIZE{700, 150};

    explicit PackageWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<PackageWnd> create(engine::Node* parent = nullptr,
                                              engine::Value params = engine::Value::object());

    // Rebuilds the list of `tab` (1 props, 2 gifts) from the package records.
    void handleData(int tab);
    int tab() const { return tab_; }
    int selectedTab() const { return selected_; }
    // The records listed, in list order.
    const engine::Value& rows() const { return rows_; }
    void selectTab(int tab);
    // The button of list row `index`.
    void useRow(size_t index);
    // The reply to "item/use" for the record at `pos`.
    void useResult(int64_t pos, bool ok);
    // The reply to "player/equip" (`wear`) or "player/unequip" for the record at `pos`.
    void equipResult(int64_t pos, bool wear, bool ok);
    // A use (or, with `equip`, a gift change) was lost: told as a refusal.
    void requestFailed(bool equip);
    std::shared_ptr<engine::ListView> list() const { return list_; }

protected:
    void onOpen() override;

private:
    void fillRow(engine::Widget& row, size_t index);
    engine::Value* recordAt(int64_t pos);

    int tab_ = 0;
    int selected_ = 1;
    bool lock_ = false;
    engine::Value rows_ = engine::Value::array();
    std::optional<int64_t> pendingUse_, pendingEquip_;
    std::shared_ptr<engine::ListView> list_;
    engine::NodePtr emptyMark_;
    engine::ButtonPtr tabs_[2];
    std::shared_ptr<engine::Text> tabLabels_[2];
    engine::WidgetPtr marker_;
    // The button each row in view shows, by list index.
    std::map<size_t, std::weak_ptr<engine::Button>> rowButtons_;
};
