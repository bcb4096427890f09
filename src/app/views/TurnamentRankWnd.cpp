#include "app/views/TurnamentRankWnd.h"

#include <string>
#include <utility>

#include "app/lang/LangConst.h"
#include "app/utils/StringTools.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"

TurnamentRankWnd::TurnamentRankWnd(std::vector<engine::Value> rows)
    : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_SYSTEM_PROMPT), rows_(std::move(rows)) {}

std::shared_ptr<TurnamentRankWnd> TurnamentRankWnd::create(engine::Node* parent, std::vector<engine::Value> rows) {
    auto w = makeWnd<TurnamentRankWnd>(std::move(rows));
    w->attachTo(parent);
    return w;
}

void TurnamentRankWnd::onOpen() {
    PanelWnd::onOpen();
    refresh(rows_);
}

void TurnamentRankWnd::refresh(std::vector<engine::Value> rows) {
    rows_ = std::move(rows);
    if (list_) list_->removeFromParent(true);
    list_ = std::make_shared<engine::Node>();
    list_->setName("rankList");
    addChild(list_, 5);
    auto win = engine::director().getWinSize();
    float y = win.height / 2 + 150;
    int rank = 0;
    // Ten rows fit the panel; the rest wait for a longer list.
    for (const auto& row : rows_) {
        if (++rank > 10) break;
        std::string text = "Rank " + std::to_string(rank) + "  " + engine::val::textOr(row, "player_name") + "  " +
                           StringTools::partNum(engine::val::intOr(row, "chips", 0));
        auto l = std::make_shared<engine::Label>(text, "Tahoma", 20);
        l->setName("rank_" + std::to_string(rank));
        l->setAnchorPoint({0.5f, 0.5f});
        l->setPosition({win.width / 2, y});
        list_->addChild(l);
        y -= 30;
    }
}
