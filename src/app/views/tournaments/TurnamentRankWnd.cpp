/*
 * Shows ranked players as a scrolling list and keeps to one window on screen at a time. A new
 * window stores the rows it is given, and its opening step finds the list widget and passes them
 * to handleData, the same method that takes later replies. Each call there throws the old items
 * away and builds new ones. Places come from the position in the vector, so rows must arrive
 * sorted best first.
 */
#include "app/views/tournaments/TurnamentRankWnd.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/utils/StringTools.h"
#include "app/views/common/RowText.h"
#include "app/views/tournaments/TableDialog.h"
#include "common/LoadingActionLayer.h"
#include "engine/core/Director.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Widgets.h"

using engine::Value;
namespace val = engine::val;

WND_CATALOGUE(TurnamentRankWnd, [](engine::Node* parent) {
    return TurnamentRankWnd::create(parent, {{{"player_name", "A"}, {"chips", 1000}, {"uid", "u1"}, {"pic", ""}}});
});

namespace {
const engine::Size kItemSize{550, 80};
constexpr float kNameWidth = 170;

using row_text::setFitting;
}  // namespace

TurnamentRankWnd::TurnamentRankWnd(engine::Node* parent, std::vector<Value> rows)
    : Wnd(std::string(WND_KEY), table_dialog::params(parent, LAYOUT)), rows_(std::move(rows)) {
    setName(std::string(WND_KEY));
}

std::shared_ptr<TurnamentRankWnd> TurnamentRankWnd::create(engine::Node* parent, std::vector<Value> rows) {
    // A registered window without a parent does not count as open, so a new one is built. When the
    // open one is returned, the rows passed in are not used; new figures have to go through
    // handleData.
    if (auto open = WndManager::instance().get<TurnamentRankWnd>(std::string(WND_KEY)); open && open->getParent())
        return open;
    return makeWnd<TurnamentRankWnd>(parent, std::move(rows));
}

void TurnamentRankWnd::onOpen() {
    // A low screen gets the whole panel, smaller.
    const float h = layout()->getContentSize().height, room = engine::director().getWinSize().height - 16;
    // The scale only ever shrinks: a panel 800 high with room for 600 gets 0.75, and one that fits
    // stays at 1.
    table_dialog::dimAndPlace(*this, h > room ? room / h : 1, std::nullopt, std::nullopt, {0.5f, 0.5f});
    setKeyText("title", LangConst::GLOBAL_RANK);
    onClick(need<engine::Button>("closeButton"), [this] { dispose(); });
    list_ = need<engine::ListView>("ranklist");
    LoadingActionLayer::show(LoadingActionLayer::kDefaultSeconds, this);
    // The by-value parameter receives a copy, so moving it back into rows_ inside does not touch
    // its own source.
    handleData(rows_);
}

void TurnamentRankWnd::handleData(std::vector<Value> rows) {
    LoadingActionLayer::removeCurrent();
    if (rows.size() > SHOWN_ROWS) rows.resize(SHOWN_ROWS);
    rows_ = std::move(rows);
    // Without a list widget the rows are only stored; onOpen draws them later.
    if (!list_) return;
    list_->removeAllItems();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Value& row = rows_[i];
        const size_t n = i + 1;
        auto item = engine::LayoutLoader::instance().load(ITEM_LAYOUT);
        // A row whose layout fails to load is left out, but later rows keep their true place
        // because n follows the index.
        if (!item) continue;
        item->setContentSize(kItemSize);
        setFitting(*need<engine::Text>(*item, "name"), val::textOr(row, "player_name"), kNameWidth);
        need<engine::Text>(*item, "chip")->setString(StringTools::numberShorten(val::intOr(row, "chips", 0)));
        need<engine::Text>(*item, "Label_2")->setString("Rank " + std::to_string(n));
        auto medal = need<engine::ImageView>(*item, "medal");
        medal->setVisible(n <= 3);
        if (n <= 3) medal->loadTexture("room/buypopwnd/sng_rank_" + std::to_string(n) + ".png");
        // Held weakly because the picture may arrive after a rebuild has dropped this row, and the
        // callback must not keep it alive.
        std::weak_ptr<engine::Node> weak = need<engine::ImageView>(*item, "head");
        const std::string pic = val::textOr(row, "pic");
        getHeadImg(
            val::textOr(row, "uid"),
            [weak](const std::optional<std::string>& path, const Value&) {
                // A picture for a row that is gone is dropped.
                if (auto node = weak.lock(); node && node->getParent() && path && !path->empty()) setImg(*path, node);
            },
            pic.empty() ? std::nullopt : std::optional<std::string>(pic));
        list_->pushBackCustomItem(item);
    }
    list_->jumpToTop();
}
