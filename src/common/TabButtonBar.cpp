/*
 * Finds the numbered tab buttons under a skin, keeps one selected and gives them captions and
 * count badges. The constructor collects the buttons and selects the first without running the
 * event; create then attaches the click listeners, since they need a weak pointer to the finished
 * shared object. Clicks go through setSelectedIndex, which sets the check boxes before it runs
 * selectItemEvent. Tab indexes are 1-based, while the vector behind them is 0-based.
 */
#include "common/TabButtonBar.h"

#include <algorithm>

#include "engine/ui/Widgets.h"

TabButtonBar::TabButtonBar(engine::WidgetPtr skinIn, std::function<void()> event)
    : skin(std::move(skinIn)), selectItemEvent(std::move(event)) {
    if (!skin) return;
    // The search stops at the first gap: with mc_btn_1, mc_btn_2 and mc_btn_4, two buttons are
    // kept.
    for (int n = 1;; ++n) {
        auto btn = std::dynamic_pointer_cast<engine::Widget>(skin->findByName("mc_btn_" + std::to_string(n)));
        if (!btn) break;
        if (auto cb = std::dynamic_pointer_cast<engine::CheckBox>(btn)) cb->setSelected(false);
        buttons.push_back(btn);
    }
    if (!buttons.empty()) {
        selectedIndex = 1;
        applySelection();
    }
}

std::shared_ptr<TabButtonBar> TabButtonBar::create(engine::WidgetPtr skin, std::function<void()> event) {
    auto bar = std::make_shared<TabButtonBar>(std::move(skin), std::move(event));
    // The bar owns the buttons and they own their listeners, so a shared pointer in the listener
    // would form a cycle.
    std::weak_ptr<TabButtonBar> weak = bar;
    for (size_t i = 0; i < bar->buttons.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        bar->buttons[i]->addClickEventListener([weak, index](engine::Widget*) {
            if (auto b = weak.lock()) b->setSelectedIndex(index);
        });
    }
    return bar;
}

void TabButtonBar::applySelection() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (auto cb = std::dynamic_pointer_cast<engine::CheckBox>(buttons[i]))
            cb->setSelected(static_cast<int>(i) + 1 == selectedIndex);
    }
}

void TabButtonBar::setSelectedIndex(int index) {
    // An index outside the tabs is ignored: with three buttons, 0 and 4 change nothing and run no
    // event.
    if (index < 1 || index > static_cast<int>(buttons.size())) return;
    const bool changed = index != selectedIndex;
    selectedIndex = index;
    // A tap toggles the tapped check box: the states are set again every time.
    applySelection();
    // Runs last, so a handler that calls getSelectedIndex already sees the new tab.
    if (changed && selectItemEvent) selectItemEvent();
}

void TabButtonBar::setLabels(const std::vector<TabLabelEntry>& entries) {
    labels = entries;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto& btn = buttons[i];
        // Drops the caption from an earlier call, which would otherwise stay under the new one.
        btn->removeChildByName(kLabelName, true);
        // Buttons beyond the list are hidden: two entries on three buttons hide the third, and a
        // later call with three shows it again.
        if (i >= entries.size()) {
            btn->setVisible(false);
            continue;
        }
        btn->setVisible(true);
        const engine::Size bs = btn->getContentSize();
        std::shared_ptr<engine::Label> l;
        if (const auto* rec = std::get_if<TabLabel>(&entries[i])) {
            l = std::make_shared<engine::Label>(rec->label, "Tahoma", rec->size);
            l->setColor(rec->color);
            l->setPosition(bs.width / 2 + rec->offsetX, bs.height / 2 + rec->offsetY);
        } else {
            l = std::make_shared<engine::Label>(std::get<std::string>(entries[i]), "Tahoma", 12);
            l->setPosition(bs.width / 2, bs.height / 2);
        }
        l->setHorizontalAlignment(engine::TextHAlign::Center);
        l->setVerticalAlignment(engine::TextVAlign::Center);
        l->setAnchorPoint({0.5f, 0.5f});
        l->setName(kLabelName);
        btn->addChild(l, 2);
    }
}

void TabButtonBar::setButtonPt(int index, int64_t value) {
    if (index < 1 || index > static_cast<int>(buttons.size())) return;
    auto pt = buttons[index - 1]->findByName("pt");
    if (!pt) return;
    // Zero or less hides the badge, though its text is still updated below.
    pt->setVisible(value > 0);
    auto label = pt->findByName("ptLabel");
    const std::string text = std::to_string(value);
    if (auto t = std::dynamic_pointer_cast<engine::Text>(label)) {
        t->setString(text);
    } else if (auto l = std::dynamic_pointer_cast<engine::Label>(label)) {
        l->setString(text);
    }
}
