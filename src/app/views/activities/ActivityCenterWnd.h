#pragma once
// The activity centre: one tab per running activity (from the activities
// table and the open temporary activities), and for the selected one its
// picture, title, dates, rules and one action button that opens the
// activity's window, posts its claim or opens buying.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app/Wnd.h"
#include "engine/base/Value.h"
#include "app/table/rows/ActivitiesData.h"
#include "engine/ui/ScrollView.h"

class ActivityCenterWnd : public Wnd {
public:
    static constexpr std::string_view WND_KEY = "ActivityCenterWnd";
    static constexpr const char* LAYOUT = "activitycenter/activitycenter.json";

    explicit ActivityCenterWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` (the running scene).
    static std::shared_ptr<ActivityCenterWnd> create(engine::Node* parent = nullptr,
                                                     engine::Value params = engine::Value::object());

    // The listed rows and their tabs; selects the last.
    void handleData();
    // Selects the tab at a 1-based position.
    void changeSelectedItem(int index);
    void initButtonLabelByItem(const std::string& eventId);
    // The action of an event id.
    void handClick(const std::string& eventId);
    void pressAction();
    // A first-recharge claim refused or lost: its button is free again.
    void firstRechargeRefused();

    // What it shows (tests).
    const std::vector<std::shared_ptr<const ActivitiesData>>& rows() const { return data_; }
    int selected() const { return preSelected_; }
    engine::Button* actionButton() const { return func_.get(); }
    engine::Button* leftArrow() const { return left_.get(); }
    engine::Button* rightArrow() const { return right_.get(); }
    // The rows a centre built now would list, in display order.
    static std::vector<std::shared_ptr<const ActivitiesData>> listedRows();
    // "%x" of the start and the end, joined by "-"; "" without a record.
    static std::string dateLine(std::string_view tempActId);

protected:
    void onOpen() override;

private:
    std::vector<std::shared_ptr<const ActivitiesData>> data_;
    std::vector<engine::NodePtr> frames_;
    int preSelected_ = 0;
    bool rechargeClaimed_ = false;
    engine::ButtonPtr func_, left_, right_, close_;
    std::shared_ptr<engine::ScrollView> strip_;
    std::shared_ptr<engine::ListView> rulesList_;
};
