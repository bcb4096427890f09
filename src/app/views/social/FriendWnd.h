#pragma once
// The friends window: two tabs (Facebook friends, game friends), a row per
// friend with the circular avatar, name, level and chips and one action: trace
// the friend to a table, or push an invitation to the friend's phone (three
// per count). The first row invites friends (or offers a guest the upgrade).
// A tap on a friend's row (not on its button) opens the detail card. Rows are
// reused: only those in view exist, so a long list opens as fast as a short one.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class FriendWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "FriendWnd";
    static constexpr double kSlideSeconds = 0.5;

    explicit FriendWnd(engine::Node* parent = nullptr);
    static std::shared_ptr<FriendWnd> create(engine::Node* parent = nullptr,
                                             engine::Value params = engine::Value::object());

    // Rebuilds the rows from the ids; `tab` names the list they belong to.
    void handleData(const engine::Value& ids, int tab);
    // Redraws the stored list of the selected tab (after a "friend/online" reply).
    void handleData();
    void selectTab(int tab);
    void addTopItem();
    // A tap on row `index` of the list (0 is the invitation row).
    void onRowTap(size_t index);
    void trace(int64_t playerId, const engine::ButtonPtr& button);
    void inviteOffline(int64_t playerId, const engine::ButtonPtr& button);
    void invite(const engine::ButtonPtr& button);
    // A trace or invitation push that went unanswered or was refused: the
    // button is free again and the player is told.
    void traceLost();
    void pushFailed();

    // The row widget showing list row `index` (0 the invitation row), or null
    // when it is out of view.
    engine::WidgetPtr rowAt(size_t index) const;
    size_t rowCount() const;

    const std::vector<int64_t>& rowIds() const { return rowIds_; }
    int tab() const { return tab_; }
    int selectType() const { return selectType_; }
    bool locked() const { return lock_; }
    engine::ListViewPtr list() const { return list_; }

protected:
    void onOpen() override;

private:
    engine::WidgetPtr makeRow();
    void bindRow(engine::Widget& row, size_t index);
    void bindFriend(engine::Widget& row, int64_t playerId);
    void bindTop(engine::Widget& row);
    void rebindShown();
    void pressRowButton(size_t index);

    int selectType_ = 1;
    bool lock_ = false;
    int tab_ = 0;
    std::vector<int64_t> rowIds_;
    bool hasTop_ = false;
    bool inviteUsed_ = false;
    // Friends whose button was pressed since the last redraw.
    std::set<int64_t> used_;
    int64_t traceOf_ = 0, pushOf_ = 0;
    engine::Value pushWas_;
    engine::ListViewPtr list_;
    engine::NodePtr emptyMark_;
    std::array<engine::TextPtr, 2> captions_{};
    std::array<engine::ImageViewPtr, 2> tabAreas_{};
    engine::ImageViewPtr marker_;
};
