/*
 * Holds the latest rank rows and their channel behind the shared panel; input that is not an array
 * becomes an empty one, so rows() stays an array.
 */
#include "app/views/NewRankWnd.h"

#include "app/lang/LangConst.h"

#include <string>
#include <utility>

using engine::Value;

NewRankWnd::NewRankWnd(Value params) : PanelWnd(std::string(WND_KEY), LangConst::GLOBAL_RANK, std::move(params)) {}

std::shared_ptr<NewRankWnd> NewRankWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<NewRankWnd>(std::move(params));
    w->attachTo(parent);
    return w;
}

void NewRankWnd::handleData(const engine::Value& rows, int channel) {
    rows_ = rows.is_array() ? rows : Value::array();
    channel_ = channel;
}
