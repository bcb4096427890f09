#pragma once
// The message window: a full-screen mail list with a tab bar, unread badges
// per tab, a select-all box and delete-selected. It registers under `MsgWnd`
// like the mail box, so the mail replies rebuild it through handleData.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class MsgDetailWnd;

class MsgWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "MsgWnd";
    static constexpr const char* LAYOUT = "NewListWnd/MsgWnd.ExportJson";
    static constexpr const char* ITEM_LAYOUT = "NewListWnd/MsgListItem.ExportJson";
    static constexpr int kTabs = 5;

    // params: `scale` (default 1), `index` (tab 1..5 to show; default 1),
    // `x`, `y` (background place; default the screen centre).
    MsgWnd(engine::Node* parent, engine::Value params, std::function<void()> closeCallBack);
    static std::shared_ptr<MsgWnd> create(engine::Node* parent = nullptr,
                                          engine::Value params = engine::Value::object(),
                                          std::function<void()> closeCallBack = {});

    void handleData();
    void updateUnreadCount();
    void selectItem();
    void selectedAll();
    void unselectedAll();
    void checkSelectedAll();
    // A tap on tab 1..5 of the bar.
    void selectTab(int tab);
    // Row controls, by mail id.
    void tapFunc(int64_t mailId);
    void tapDelete(int64_t mailId);
    void setTicked(int64_t mailId, bool ticked);
    void deleteSelected();
    // A "mail/read" or "mail/del" that went unanswered or was refused.
    void readFailed();
    void deleteFailed();

    int selectedTab() const { return tab_; }
    const std::set<std::string>& prepareDelDic() const { return prepareDelDic_; }
    const std::vector<int64_t>& rowIds() const { return rowIds_; }
    engine::ListViewPtr list() const { return list_; }
    std::shared_ptr<MsgDetailWnd> detail() const;

protected:
    void onOpen() override;

private:
    engine::WidgetPtr makeRow(const struct MsgInfo& m);
    void lockDeletes();

    engine::Value params_;
    float scale_ = 1;
    int tab_ = 1;
    std::set<std::string> prepareDelDic_;
    std::map<int64_t, engine::CheckBoxPtr> checkBoxs_;
    std::vector<int64_t> rowIds_;
    std::vector<engine::CheckBoxPtr> tabs_;
    engine::CheckBoxPtr selectAll_;
    engine::ButtonPtr deleteSelected_, close_;
    engine::ListViewPtr list_;
    std::weak_ptr<MsgDetailWnd> detail_;
    int64_t reading_ = 0;
};
