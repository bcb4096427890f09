/*
 * Shows seven reward days and sends the claim, drawing from _newbieLoginInfo in LobbyInfoModel.
 * handleData takes the button state and the taken days from that record, on opening and again
 * after a lost claim. receive passes beginRequest before it sends, and the pending check in
 * handleData keeps a redraw from enabling the button too early.
 */
#include "app/views/activities/SevendayRewardWnd.h"

#include <string>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/proxy/MainUIProxy.h"
#include "app/lang/Lang.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/infomodel/LobbyInfoModel.h"
#include "app/lang/LangConst.h"
#include "app/views/activities/ActivityViews.h"
#include "engine/ui/Widgets.h"

WND_CATALOGUE(SevendayRewardWnd, [](engine::Node* parent) { return SevendayRewardWnd::create(parent); });
// A lost claim: said, and the button follows the record again.
REQUEST_LOST(SevendayRewardWnd, SevendayRewardWnd::WND_KEY, URLConst::API_METHOD_NEWBIE_LOGIN_DO,
             [](SevendayRewardWnd& w) { w.claimFailed(); });

SevendayRewardWnd::SevendayRewardWnd() : Wnd(WND_KEY, activityviews::modalParams(SevendayRewardWnd::LAYOUT)) {
    setName("SevendayRewardWnd");
}

std::shared_ptr<SevendayRewardWnd> SevendayRewardWnd::create(engine::Node* parent) {
    auto w = makeWnd<SevendayRewardWnd>();
    // A window that already has a parent is left where it is, since a node can have only one.
    if (parent && !w->getParent()) parent->addChild(w, 50);
    return w;
}

void SevendayRewardWnd::onOpen() {
    addDim(150);
    need<engine::ImageView>("sevenbg");
    need<engine::Text>("heading");
    setKeyText("heading", LangConst::ACTIVITY_SEVENDAY_REWARD);
    get_ = need<engine::Button>("getbtn");
    get_->loadTextures("activityscene/sevenday/bigbtn1.png", "activityscene/sevenday/bigbtn2.png",
                       "activityscene/sevenday/bigbtn2.png");
    setKeyText("getbtn", LangConst::GLOBAL_RECEIVE);
    close_ = need<engine::Button>("closebtn");
    for (int i = 0; i < 7; ++i) days_[i] = need<engine::ImageView>("rd" + std::to_string(i + 1));
    need<engine::ImageView>("f7");
    setText("f7text", "+80 Chip");
    onClick(get_, &SevendayRewardWnd::receive);
    onClick(close_, [this] { dispose(); });
    // Comes after the lookups because it uses get_ and the day pictures.
    handleData();
    if (auto root = layout()) {
        activityviews::fitCentre(*root);
        playOpen(*root);
    }
}

void SevendayRewardWnd::handleData() {
    const auto& info = LobbyInfoModel::instance().lobbyInfo._newbieLoginInfo;
    const engine::Value* done = engine::val::field(info, "done");
    // A missing "done" counts as not yet claimed, so the button is then held back only by a
    // pending request.
    get_->setEnabled(!(done && *done == engine::Value(true)) && !requestPending(URLConst::API_METHOD_NEWBIE_LOGIN_DO));
    const engine::Value* state = engine::val::field(info, "state");
    // Without a state list the day pictures stay as they are; a short list touches only the days
    // it covers.
    if (!state || !state->is_array()) return;
    // Days are only ever switched to their taken look.
    for (size_t i = 0; i < 7 && i < state->size(); ++i)
        if ((*state)[i] == engine::Value(true))
            days_[i]->loadTexture("activityscene/sevenday/hasget" + std::to_string(i + 1) + ".png");
}

void SevendayRewardWnd::receive() {
    // A refused beginRequest leaves before anything is sent or the button changes.
    if (!beginRequest(URLConst::API_METHOD_NEWBIE_LOGIN_DO)) return;
    get_->setEnabled(false);
    ActivityCommand::instance().get7DayReward();
}

void SevendayRewardWnd::claimFailed() {
    MainUIProxy::instance().showTopLabel(Lang::instance().parse(LangConst::ACTIVITY_REWARD_CLAIM_FAILED));
    handleData();
}

std::string SevendayRewardWnd::dayPicture(int day) const {
    // Days count from 1 and the array from 0, so day 7 reads index 6; other days give an empty
    // name.
    if (day < 1 || day > 7) return "";
    return days_[day - 1]->getFile();
}
