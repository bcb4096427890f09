/*
 * Modal rank list for a tournament. onOpen builds the panel, title, close button and an empty list
 * node, then calls refresh, which rebuilds the row labels from rows_. refresh can be called again
 * at any time with new rows.
 */
#include "app/views/TurnamentRankWnd.h"

#include <string>
#include <utility>

#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Widgets.h"

namespace {
constexpr float PANEL_W = 760, PANEL_H = 470;
// Names longer than this are cut between characters.
constexpr size_t NAME_CHARS = 30;
}  // namespace

TurnamentRankWnd::TurnamentRankWnd(engine::Node* parent, std::vector<engine::Value> rows)
    : Wnd(std::string(WND_KEY), WndParams{parent, 50, 1, true, {}, {}}), rows_(std::move(rows)) {}

// The parent goes in through the window parameters, so there is no separate attach step here.
std::shared_ptr<TurnamentRankWnd> TurnamentRankWnd::create(engine::Node* parent, std::vector<engine::Value> rows) {
    return makeWnd<TurnamentRankWnd>(parent, std::move(rows));
}

void TurnamentRankWnd::onOpen() {
    setName(std::string(WND_KEY));
    auto win = engine::director().getWinSize();
    // Shrinks the panel on windows below 1280 by 720 but never enlarges it. A 960 by 640 window
    // gives the smaller of 0.75 and 0.89, so the 760 wide panel shows 570 wide.
    float scale = std::min({1.0f, win.width / 1280.0f, win.height / 720.0f});
    auto panel = std::make_shared<engine::Sprite>("images/common/alert_panel.png");
    panel->setName("panel");
    panel->setScale9Enabled(true);
    panel->setCapInsets(24, 24, 24, 24);
    panel->setContentSize({PANEL_W, PANEL_H});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition({win.width / 2, win.height / 2});
    panel->setScale(scale);
    addChild(panel);
    auto title = std::make_shared<engine::Label>(Lang::instance().parse(LangConst::GLOBAL_RANK), "Tahoma", 28);
    title->setName("title");
    title->setAnchorPoint({0.5f, 0.5f});
    // Children are placed in the panel's own unscaled units and shrink along with it, so PANEL_W
    // and PANEL_H are used here, not the window size.
    title->setPosition({PANEL_W / 2, PANEL_H - 36});
    panel->addChild(title);
    auto close = std::make_shared<engine::Button>("images/common/btn_close.png");
    close->setName("btn_close");
    close->setContentSize({48, 48});
    close->setPosition({PANEL_W - 34, PANEL_H - 34});
    close->addClickEventListener([this](engine::Widget*) { dispose(); });
    panel->addChild(close);
    list_ = std::make_shared<engine::Node>();
    list_->setName("rankList");
    panel->addChild(list_);
    // The parameter is taken by value, so refresh gets a copy and can safely move it back into
    // rows_.
    refresh(rows_);
}

// Rows are drawn in the order given and numbered from 1, so the caller must pass them best first.
void TurnamentRankWnd::refresh(std::vector<engine::Value> rows) {
    rows_ = std::move(rows);
    // Before onOpen has made the list node the rows are only stored; onOpen draws them later.
    if (!list_) return;
    list_->removeAllChildren(true);
    // The first row sits at 380 and each next one 36 lower, so the tenth lands at 56, still inside
    // the panel.
    float y = PANEL_H - 90;
    size_t rank = 0;
    for (const auto& row : rows_) {
        // Counts before comparing, so ten rows are drawn and the eleventh ends the loop. rows_
        // keeps them all, and rowCount can exceed what is shown.
        if (++rank > SHOWN_ROWS) break;
        std::string name = engine::val::textOr(row, "player_name");
        // Counts characters, not bytes: 30 stay whole, 31 become the first 30 plus the dots.
        if (engine::utf8::length(name) > NAME_CHARS) name = engine::utf8::prefix(name, NAME_CHARS) + "...";
        // ax picks the side that x fixes: 0 starts the text at x, 1 ends it there. The chips use
        // 1, so their right edges line up at 720. The rank in the name keeps label names distinct,
        // such as name_3.
        auto add = [&](const std::string& id, const std::string& text, float x, float ax) {
            auto l = std::make_shared<engine::Label>(text, "Tahoma", 20);
            l->setName(id + std::to_string(rank));
            l->setAnchorPoint({ax, 0.5f});
            l->setPosition({x, y});
            list_->addChild(l);
        };
        add("rank_", "Rank " + std::to_string(rank), 40, 0);
        add("name_", name, 150, 0);
        add("chips_", StringTools::partNum(engine::val::intOr(row, "chips", 0)), PANEL_W - 40, 1);
        y -= 36;
    }
}
