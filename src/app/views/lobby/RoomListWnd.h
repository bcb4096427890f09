#pragma once
// The lobby's room list: five room-type tabs, the rows of the selected type
// (stakes and occupancy), four sortable columns, three filters, search by room
// number and entry into the room tapped. Rows live in the lobby model
// (_roomListDic); the window only orders, filters and draws them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class Progress;

class RoomListWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "RoomListWnd";
    static constexpr const char* LAYOUT = "NormalRoomList/normalroomlist.json";
    static constexpr const char* SETTING_LAYOUT = "NormalRoomList/roomlistsetting.json";
    static constexpr int64_t SEARCH_LIST_KEY = 111;
    static constexpr int kTabs = 5;
    static constexpr int kColumns = 4;
    static constexpr double kListWaitSeconds = 3;
    static constexpr double kSearchWaitSeconds = 5;
    static constexpr double kSlideSeconds = 0.2;

    // `params` may carry "scene"; the lobby passes itself as `parent`.
    explicit RoomListWnd(engine::Node* parent = nullptr, engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<RoomListWnd> create(engine::Node* parent = nullptr,
                                               engine::Value params = engine::Value::object());

    // Lists the rows under `listKey`, or asks for them when they are missing.
    void handleRoomListData(int64_t listKey);
    // The default tab from the own level and chips, 1..4.
    static int calcRoomType();
    // Selects a tab (1..5); `index` is stored as the last tab of the process.
    void updateSelectedRoomType(int tab, int index);
    // The occupancy bar of a row.
    static void keepArrowClear(const engine::Node& head, engine::Node& arrow);
    static std::shared_ptr<Progress> makeRoomProcess(int64_t players, int64_t seats);
    // A room was chosen: spinner on the lobby, key cleared, window removed.
    void enterRoom();
    // Back: key cleared at once, slide out to the right, then removal.
    void dispose() override;

    // Player actions (the controls call these).
    void touchColumn(int column);  // 1..4
    void toggleOnlyQuick();
    void setHideFull(bool on);
    void setHideEmpty(bool on);
    void toggleSetting();
    void refresh();
    void search();
    void topUp();
    void chooseRow(size_t shownIndex);

    int currentType() const { return currentType_; }
    bool onlyQuick() const { return onlyQuick_; }
    bool notFull() const { return notFull_; }
    bool notEmpty() const { return notEmpty_; }
    // The column's direction: true once it sorts ascending (all start descending).
    bool ascending(int column) const { return ascending_.at(static_cast<size_t>(column - 1)); }
    // Rows on screen, in list order (after filters).
    const std::vector<engine::Value>& shownRows() const { return shown_; }
    int64_t shownKey() const { return shownKey_; }
    engine::ListViewPtr listView() const { return list_; }
    std::shared_ptr<engine::Widget> settingPopup() const { return setting_; }

    // Text of each column for a row, as the row item shows it.
    static std::string columnText(const engine::Value& row, int column);
    static bool isFull(const engine::Value& row);
    static bool isEmpty(const engine::Value& row);

protected:
    void onOpen() override;

private:
    void buildScreen();
    void buildSetting();
    void bindRow(engine::Widget& item, size_t index);
    engine::WidgetPtr makeRowItem();
    bool hidden(const engine::Value& row) const;
    void relist();

    engine::Node* parentScene_ = nullptr;
    engine::Value params_;
    int currentType_ = 0;
    int preSelect_ = 0;
    bool closing_ = false;
    bool onlyQuick_ = false, notFull_ = false, notEmpty_ = false;
    std::array<bool, kColumns> ascending_{};
    std::vector<engine::Value> shown_;
    int64_t shownKey_ = 0;
    engine::ListViewPtr list_;
    engine::NodePtr quickTick_;
    std::shared_ptr<engine::TextField> roomIdField_;
    std::shared_ptr<engine::Widget> setting_;
    std::array<std::shared_ptr<engine::ImageView>, kTabs> tabs_{};
    std::array<std::shared_ptr<engine::ImageView>, kColumns> arrows_{};
};
