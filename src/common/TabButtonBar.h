#pragma once
// The tab bar over the check buttons "mc_btn_1", "mc_btn_2", ... of a layout.
// A plain object kept by its window; it holds no timers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Label.h"
#include "engine/ui/Widget.h"

struct TabLabel {
    std::string label;
    float size = 12;
    engine::Color3B color = engine::Color3B::white();
    float offsetX = 0;
    float offsetY = 0;
};
// A record gives a label of its own; a text becomes the button's caption.
using TabLabelEntry = std::variant<TabLabel, std::string>;

class TabButtonBar : public std::enable_shared_from_this<TabButtonBar> {
public:
    static constexpr const char* kLabelName = "tabLabel";

    // The buttons' clicks reach the bar only while it is alive.
    static std::shared_ptr<TabButtonBar> create(engine::WidgetPtr skin, std::function<void()> selectItemEvent = {});
    TabButtonBar(engine::WidgetPtr skin, std::function<void()> selectItemEvent = {});
    TabButtonBar(const TabButtonBar&) = delete;
    TabButtonBar& operator=(const TabButtonBar&) = delete;

    int getSelectedIndex() const { return selectedIndex; }
    // Selects the tab (1-based) and unselects the others; the event runs only when
    // the index changes.
    void setSelectedIndex(int index);
    void setLabels(const std::vector<TabLabelEntry>& labels);
    const std::vector<TabLabelEntry>& getLabels() const { return labels; }
    // The count badge "pt" of a tab, shown above 0 with "ptLabel" showing value.
    void setButtonPt(int index, int64_t value = 0);

    engine::WidgetPtr skin;
    std::vector<engine::WidgetPtr> buttons;
    std::vector<TabLabelEntry> labels;
    std::function<void()> selectItemEvent;
    int selectedIndex = 0;

private:
    void applySelection();
};
