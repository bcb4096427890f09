/*
 * Lists the day's tasks, adds up the points of the finished ones for the bar, and shows for each
 * reward tier a claim button, a tick or the value still needed. create() opens the window and then
 * requests the data; onOpen builds the fixed parts and the tiers once, and handleData refills the
 * tasks and sets each tier's look from the shared livenessInfo record. Two totals are in play:
 * points_ is summed here from the task table and drives the bar, while the record's totalValue
 * decides which tiers can be claimed. A claim is drawn as done before its reply, and claimFailed()
 * undoes that by drawing from the record again.
 */
#include "app/views/activities/LivenessWnd.h"

#include <string>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "engine/core/Director.h"
#include "common/DownTip.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/HeadImg.h"
#include "app/proxy/ActivityProxy.h"
#include "app/proxy/ProxyUtil.h"
#include "app/scenes/MainScene.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/table/TblManager.h"
#include "app/table/rows/LivenessData.h"
#include "app/table/rows/LivenessrewardData.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/ActivityCenterWnd.h"
#include "app/views/activities/ActivityViews.h"
#include "app/views/shop/ShopWnd.h"
#include "app/views/activities/SigninWnd.h"
#include "app/views/activities/SlotWnd.h"
#include "common/Alert.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

using engine::Value;

WND_CATALOGUE(LivenessWnd, [](engine::Node* parent) { return LivenessWnd::create(parent); });
REQUEST_LOST(LivenessWnd, LivenessWnd::WND_KEY, URLConst::API_METHOD_LIVENESS_REWARD,
             [](LivenessWnd& w) { w.claimFailed(); });

namespace {
std::shared_ptr<engine::Label> label(const std::string& text, float size, engine::Vec2 at,
                                     engine::TextHAlign align = engine::TextHAlign::Center) {
    auto l = std::make_shared<engine::Label>(text, "Arial", size);
    l->setHorizontalAlignment(align);
    l->setPosition(at);
    return l;
}
// The second button starts a quick game through MainUICommand; cancel is given no listener of its
// own.
void levelAlert(std::string_view key) {
    AlertParams a;
    a.text = Lang::instance().parse(key);
    a.btntext1 = Lang::instance().parse(LangConst::GLOBAL_CANCEL);
    a.btntext2 = Lang::instance().parse(LangConst::GLOBAL_FAST_BEGIN);
    a.listener2 = [] { MainUICommand::instance().fastBegin(); };
    Alert::show(std::move(a), proxyutil::runningScene());
}
}  // namespace

LivenessWnd::LivenessWnd() : Wnd(WND_KEY, activityviews::modalParams(LivenessWnd::LAYOUT)) { setName("LivenessWnd"); }

std::shared_ptr<LivenessWnd> LivenessWnd::create(engine::Node* parent) {
    auto w = makeWnd<LivenessWnd>();
    if (parent && !w->getParent()) parent->addChild(w, 50);
    ActivityCommand::instance().getLivenessData();
    return w;
}

void LivenessWnd::onOpen() {
    addDim(150);
    auto leftbg = need<engine::ImageView>("leftbg");
    auto rightbg1 = need<engine::ImageView>("rightbg1");
    need<engine::ImageView>("rightbg2");
    auto livebg = need<engine::Widget>("livebg");
    auto close = need<engine::Button>("closebtn");
    need<engine::Text>("pointlabel");
    need<engine::Text>("otherlabel");
    setText("pointlabel", Lang::instance().parse(LangConst::ACTIVITY_LIVENESS_VALUE) + ":");
    const std::pair<const char*, std::string_view> heads[] = {
        {"tasktitlelabel1", LangConst::ACTIVITY_LIVENESS_TASK},
        {"tasktitlelabel2", LangConst::ACTIVITY_LIVENESS_PROCESS},
        {"tasktitlelabel3", LangConst::ACTIVITY_LIVENESS_POINT},
        {"rewardtitlelabel1", LangConst::ACTIVITY_DAILY_REWARD},
        {"rewardtitlelabel2", LangConst::ACTIVITY_LIVENESS_CLEAR_LABEL}};
    for (const auto& [node, key] : heads) {
        need<engine::Text>(node);
        setKeyText(node, key);
    }
    auto root = layout();
    if (root) {
        const auto size = root->getContentSize();
        auto title = label(Lang::instance().parse(LangConst::ACTIVITY_LIVENESS_TITLE), 36,
                           {size.width / 2, size.height / 2 + 260});
        title->setName("livenessTitle");
        root->addChild(title, 5);
    }
    auto rule = label(Lang::instance().parse(LangConst::ACTIVITY_LIVENESS_RULE_LABEL), 18,
                      {rightbg1->getContentSize().width / 2 + 60, rightbg1->getContentSize().height / 2},
                      engine::TextHAlign::Left);
    rule->setDimensions(420, 70);
    rule->setName("livenessRule");
    rightbg1->addChild(rule, 2);
    // Own avatar in its ring, with the hat beside it.
    const engine::Vec2 head{70, rightbg1->getContentSize().height / 2};
    auto mask = std::make_shared<engine::Sprite>("friend/head2.png");
    mask->setPosition(head);
    // The mask picture is the stencil: the avatar shows only where head2.png is more opaque than
    // the 0.5 threshold, which cuts it to the ring's shape.
    auto clip = std::make_shared<engine::ClippingNode>(mask);
    clip->setAlphaThreshold(0.5f);
    auto avatar = std::make_shared<engine::Sprite>("playerInit.png");
    avatar->setName("livenessAvatar");
    avatar->setPosition(head);
    clip->addChild(avatar);
    rightbg1->addChild(clip, 1);
    activityviews::mark(*rightbg1, "friend/head1.png", head.x, head.y, "livenessRing");
    activityviews::mark(*rightbg1, "activityscene/liveness/lievnesshat.png", head.x + 50, head.y + 40, "livenessHat");
    // The picture may arrive after the window has closed, so the callback holds the sprite weakly
    // and does nothing once it is gone. Without a path the playerInit.png picture stays.
    std::weak_ptr<engine::Sprite> weakAvatar = avatar;
    getHeadImg(GlobalVars::instance().selfInfo->userId,
               [weakAvatar](const std::optional<std::string>& path, const Value&) {
                   if (auto a = weakAvatar.lock(); a && path) setImg(*path, a);
               });

    list_ = std::make_shared<engine::ListView>();
    list_->setName("tasklist");
    list_->setDirection(engine::ScrollView::Direction::Vertical);
    list_->setContentSize({400, 344});
    // 400 is the list's own width, so this centres it: a background 440 wide leaves 20 on each
    // side.
    list_->setPosition({(leftbg->getContentSize().width - 400) / 2, 16});
    leftbg->addChild(list_, 2);
    list_->addItemEventListener([this](engine::ListView* l, engine::ListView::EventType t) {
        if (t != engine::ListView::EventType::SelectedItemEnd) return;
        // The row index is not the task id, because fillTasks skips ids without a table row;
        // rowTasks_ translates it. The bounds check also covers a selection index of -1.
        const long i = l->getCurSelectedIndex();
        if (i >= 0 && static_cast<size_t>(i) < rowTasks_.size()) taskAction(rowTasks_[static_cast<size_t>(i)]);
    });

    bar_ = Progress::create("activityscene/liveness/progress2.png", "activityscene/liveness/progress1.png");
    bar_->setName("livenessBar");
    bar_->setPosition({livebg->getContentSize().width / 2, livebg->getContentSize().height / 2});
    livebg->addChild(bar_, 2);

    onClick(close, [this] { dispose(); });
    // Tiers are built only here, from the number in the record at this moment. handleData changes
    // the look of those in tiers_ and adds none.
    const int tiers = ActivityInfoModel::instance().livenessInfo.rewardNum;
    for (int i = 1; i <= tiers; ++i) buildTier(i);
    if (root) {
        activityviews::fitCentre(*root);
        playOpen(*root);
    }
}

// Ties tier i, counted from 1, to its table row, its button and its reward pictures. The button
// and threshold label are made here but handleData decides which of them shows. A tier without a
// row or a place in the layout is logged and left out, so code walking tiers_ has to allow for an
// entry with no button.
void LivenessWnd::buildTier(int i) {
    const std::string n = std::to_string(i);
    auto row = TblManager::instance().getRow<LivenessrewardData>(n);
    auto button = layout() ? layout()->findAs<engine::Button>("rewardBtn_" + n) : nullptr;
    auto place = layout() ? layout()->findByName("rewardLabel" + n) : nullptr;
    if (!row || !button || !place) {
        engine::debugLog(1, "liveness: tier ", n, " has no row or no place in the layout");
        return;
    }
    Tier t;
    t.threshold = row->_liveness.intOr(0);
    // Taken before anything resizes the button: claimed() shrinks it to 44 by 44, and handleData
    // needs this size to restore it.
    t.size = button->getContentSize();
    t.button = button;
    button->setTitleText(Lang::instance().parse(LangConst::GLOBAL_RECEIVE));
    button->setTitleFontSize(23);
    // The tick is the button's disabled picture, so claimed() only has to disable the button and
    // clear its title to show a tier as taken.
    button->loadTextureDisabled("activityscene/liveness/tick.png");
    button->setVisible(false);
    onClick(button, [this, i] { claimTier(i); });
    // The layout's label serves only as a position marker for the threshold label made below.
    place->setVisible(false);
    auto threshold = label(Lang::instance().parse(LangConst::ACTIVITY_LIVENESS_VALUE_GET, {row->_liveness.str()}), 16,
                           {place->getPosition().x + 20, place->getPosition().y - 10});
    // Four tiers share the row: the box keeps to a tier's width.
    threshold->setDimensions(140, 60);
    threshold->setVerticalAlignment(engine::TextVAlign::Center);
    threshold->setName("tierThreshold" + n);
    if (auto holder = place->getParent()) holder->addChild(threshold, 3);
    t.label = threshold;
    // Reward slots from slot 1: chips first, then each item.
    int slot = 1;
    // Puts one reward into the next free slot node, named by tier and slot: the first reward of
    // tier 2 goes to item_2_1. The slot number moves on only when the node was found, so a missing
    // node is logged again for each reward that follows.
    auto fill = [&](const std::string& picture, const std::string& count, const std::string& corner) {
        auto s = layout()->findAs<engine::ImageView>("item_" + n + "_" + std::to_string(slot));
        if (!s) {
            engine::debugLog(1, "liveness: tier ", n, " lacks reward slot ", slot);
            return;
        }
        ++slot;
        s->loadTexture(picture);
        if (auto l = s->findAs<engine::Text>("Label")) l->setString(count);
        auto c = label(corner, 12, {10, 25}, engine::TextHAlign::Left);
        c->setAnchorPoint({0, 0.5f});
        c->setName("corner");
        // The corner keeps to its own slot; a longer count ends with "...".
        c->setMaxLineWidth(std::max(0.0f, s->getContentSize().width - 14));
        s->addChild(c, 3);
    };
    // A tier without chips uses no slot for them, so its first item moves up to slot 1.
    if (row->_chips.intOr(0) > 0) {
        const std::string chips = StringTools::partNum(row->_chips.intOr(0));
        fill("activityscene/liveness/gchips.png", chips, chips);
    }
    if (!row->_items.empty())
        for (const auto& entry : StringTools::split(row->_items.str(), "|")) {
            // Items are written as id#count and parted by a bar: "12#3|15#1" gives g12.png with "X
            // 3" and then g15.png with "X 1". An entry lacking the count or the id is passed over
            // without using up a slot.
            const auto parts = StringTools::split(entry, "#");
            if (parts.size() < 2 || parts[0].empty()) continue;
            fill("activityscene/liveness/g" + parts[0] + ".png", "X " + parts[1], "X" + parts[1]);
        }
    // Keeps tier i at index i - 1 even when an earlier tier was left out: if tier 2 failed,
    // building tier 3 grows the vector to three and leaves an empty entry at index 1. Tiers are
    // built in rising order, so this resize does not cut any off.
    tiers_.resize(static_cast<size_t>(i));
    tiers_[static_cast<size_t>(i - 1)] = std::move(t);
}

// Rebuilds the rows from nothing and recounts points_ along the way, so it can run any number of
// times without doubling either. The list and rowTasks_ are cleared and filled together, which
// keeps a row's index valid for both.
void LivenessWnd::fillTasks() {
    const auto& info = ActivityInfoModel::instance().livenessInfo;
    list_->removeAllItems();
    rowTasks_.clear();
    points_ = 0;
    for (int id = 1; id <= info.taskNum; ++id) {
        auto row = TblManager::instance().getRow<LivenessData>(std::to_string(id));
        // An id without a table row gets no line and adds no points.
        if (!row) continue;
        auto it = info.taskList.find(id);
        // A task absent from the record counts as 0 done. If its target is 0 as well, it still
        // passes the test below and shows as finished.
        const int64_t count = it == info.taskList.end() ? 0 : it->second;
        const int64_t target = row->_progress.intOr(0);
        // The two recharge tasks count large amounts, so their progress goes through partNum; the
        // others show plain numbers.
        const bool amount = id == LivenessInfo::TASK_RECHARGE_20K || id == LivenessInfo::TASK_RECHARGE_200K;
        auto line = std::make_shared<engine::ImageView>("activityscene/liveness/liveline2.png");
        line->setContentSize({390, 40});
        line->setName("task" + std::to_string(id));
        line->setTouchEnabled(true);
        line->addChild(label(row->_desc.str(), 17, {8, 20}, engine::TextHAlign::Left), 1);
        // Takes back the label just added as the line's last child, so nothing may be added to the
        // line between these two steps.
        if (auto desc = std::dynamic_pointer_cast<engine::Label>(line->getChildren().back())) {
            desc->setAnchorPoint({0, 0.5f});
            desc->setDimensions(220, 36);
            desc->setVerticalAlignment(engine::TextVAlign::Center);
        }
        if (count >= target) {
            activityviews::mark(*line, "activityscene/liveness/tick.png", 280, 20, "taskDone");
            points_ += row->_Liveness.intOr(0);
        } else {
            const std::string progress = amount ? StringTools::partNum(count) + "/" + StringTools::partNum(target)
                                                : std::to_string(count) + "/" + std::to_string(target);
            auto p = label(progress, 17, {280, 20});
            p->setName("taskProgress");
            line->addChild(p, 1);
        }
        line->addChild(label("+" + row->_Liveness.str(), 17, {360, 20}), 1);
        list_->pushBackCustomItem(line);
        // Pushed right after the list item, so that both have the same index for the row listener.
        rowTasks_.push_back(id);
    }
}

// Safe to call again with an unchanged record, since each part is either rebuilt or set outright.
// fillTasks has to come first: the points label and the bar both read the points_ it computes.
void LivenessWnd::handleData() {
    const auto& info = ActivityInfoModel::instance().livenessInfo;
    fillTasks();
    setText("pointlabel", Lang::instance().parse(LangConst::ACTIVITY_LIVENESS_VALUE) + ":" + std::to_string(points_));
    // The old mark goes first, because its place depends on the percentage and a new one is made
    // below; otherwise marks would pile up along the bar.
    if (barMark_) {
        barMark_->removeFromParent();
        barMark_.reset();
    }
    // With no task rows there is nothing to measure, and the bar keeps its last progress.
    if (!rowTasks_.empty()) {
        // A day's maximum of 0 shows an empty bar.
        const float p =
            info.totalLiveness > 0 ? 100.0f * static_cast<float>(points_) / static_cast<float>(info.totalLiveness) : 0;
        bar_->setProgress(p);
        // The mark rides on the end of the filled part and is left out when the bar is empty or
        // full. With 45 points of 90, p is 50 and the mark sits at x = 977 * 50 / 100 - 10 =
        // 478.5.
        if (p > 0 && p < 100)
            barMark_ =
                activityviews::mark(*bar_, "activityscene/liveness/prohead.png", 977 * p / 100 - 10, 24, "barMark");
    }
    for (size_t i = 0; i < tiers_.size(); ++i) {
        auto& t = tiers_[i];
        // An entry left empty by buildTier has neither button nor label.
        if (!t.button) continue;
        t.label->setVisible(false);
        t.button->setVisible(true);
        t.button->setTitleText(Lang::instance().parse(LangConst::GLOBAL_RECEIVE));
        // The reward list is keyed by tier number, one more than the index; a tier not listed
        // counts as unclaimed.
        auto it = info.rewardList.find(static_cast<int>(i + 1));
        const int64_t status = it == info.rewardList.end() ? 0 : it->second;
        // Undoes the small tick size from an earlier claimed(), which matters when a lost claim
        // turns the tick back into a button.
        t.button->setContentSize(t.size);
        // A claimed tier shows the tick whatever the total is. Otherwise, with a threshold of 60,
        // a total of 75 shows the claim button and a total of 40 shows only the threshold label.
        if (status > 0) {
            claimed(t);
        } else if (info.totalValue >= t.threshold) {
            // Data arriving while a claim is under way must not turn the other tiers' buttons back
            // on.
            t.button->setEnabled(!requestPending(URLConst::API_METHOD_LIVENESS_REWARD));
        } else {
            t.label->setVisible(true);
            t.button->setVisible(false);
        }
    }
    const std::string lucky = info.luckyPlayer.empty() ? "?" : info.luckyPlayer;
    setText("otherlabel",
            Lang::instance().parse(LangConst::ACTIVITY_LUCKY_PLAYER, {StringTools::partNum(LUCKY_BONUS), lucky}));
}

void LivenessWnd::claimTier(int tier) {
    // Checked before beginRequest, so that a bad tier number or an empty entry does not begin a
    // request that is then not sent.
    if (tier < 1 || static_cast<size_t>(tier) > tiers_.size() || !tiers_[static_cast<size_t>(tier - 1)].button) return;
    if (!beginRequest(URLConst::API_METHOD_LIVENESS_REWARD)) return;
    // One claim at a time: the other tiers wait for its reply.
    for (auto& t : tiers_)
        if (t.button) t.button->setEnabled(false);
    ActivityCommand::instance().getLivenessReward(Value{{"rewardId", tier}});
    // Drawn as taken without waiting for the reply. The record itself is not touched here, which
    // is what lets claimFailed() restore the button from it.
    claimed(tiers_[static_cast<size_t>(tier - 1)]);
}

void LivenessWnd::claimFailed() {
    DOWNTIP::show(Lang::instance().parse(LangConst::ACTIVITY_REWARD_CLAIM_FAILED), 3,
                  engine::director().getRunningScene().get());
    // The record still holds the state before the press, so this brings back the lost tier and
    // reopens the others once the request is no longer pending.
    handleData();
}

void LivenessWnd::taskAction(int taskId) {
    // Opening another window or page may drop the last outside reference to this one; holding it
    // here keeps it alive until dispose() below.
    auto keep = shared_from_this();
    auto* scene = proxyutil::runningScene();
    // May be null. The tasks that need the lobby then do nothing but close the window.
    auto lobby = MainScene::current();
    const int64_t level = GlobalVars::instance().selfInfo->level;
    using L = LivenessInfo;
    switch (taskId) {
        case L::TASK_SIGN: SigninWnd::create(scene); break;
        case L::TASK_PLAY_10:
        case L::TASK_PLAY_30:
        case L::TASK_PLAY_60:
        case L::TASK_WIN_10:
        case L::TASK_FACE:
        case L::TASK_ACTIVE_ITEM:
        case L::TASK_SEND_GIFT:
            if (lobby) lobby->fastBegin();
            break;
        case L::TASK_SLOT:
            // Level 5 itself is enough. Below it the player gets the alert in place of the game,
            // and this window closes in both cases.
            if (level >= 5) SlotWnd::create(scene);
            else levelAlert(LangConst::ACTIVITY_SLOT_LEVEL_5_CAN_PLAY);
            break;
        case L::TASK_RBCARD:
            if (level >= 5) openActivityWnd("RedBlackCardLayer", scene);
            else levelAlert(LangConst::REDBLACKCARD_LEVEL_5_CAN_PLAY);
            break;
        case L::TASK_SIT_N_GO:
            if (lobby) lobby->openSitAndGoPage();
            break;
        case L::TASK_SPIN_N_GO:
            if (lobby) lobby->openSpinAndGoPage();
            break;
        case L::TASK_ACTIVITY_WND:
            ActivityCenterWnd::create(scene);
            ActivityCommand::instance().livenessActivityWnd();
            break;
        case L::TASK_WHEEL: openActivityWnd("WheelWnd", scene); break;
        case L::TASK_VIP_TYPE_3: ShopWnd::create(scene); break;
        case L::TASK_RECHARGE_20K:
        case L::TASK_RECHARGE_200K:
            PurchaseSDK::showPurchase(GlobalVars::instance().selfInfo->canUseThirdPartyPurchase());
            break;
        default: break;  // the feed task, and ids the window has no action for
    }
    dispose();
}

// Expects a tier with a button; claimTier and handleData both check that first. The size set here
// lasts until handleData puts t.size back.
void LivenessWnd::claimed(Tier& t) {
    t.button->setEnabled(false);
    t.button->setTitleText("");
    // The tick keeps its own shape.
    t.button->setContentSize({44, 44});
}

bool LivenessWnd::barMarkShown() const { return barMark_ != nullptr; }

// Null for a number out of range and also for a tier that buildTier left out. The window keeps
// ownership, so the pointer must not outlive it.
engine::Button* LivenessWnd::tierButton(int tier) const {
    if (tier < 1 || static_cast<size_t>(tier) > tiers_.size()) return nullptr;
    return tiers_[static_cast<size_t>(tier - 1)].button.get();
}

engine::Node* LivenessWnd::tierThreshold(int tier) const {
    if (tier < 1 || static_cast<size_t>(tier) > tiers_.size()) return nullptr;
    return tiers_[static_cast<size_t>(tier - 1)].label.get();
}
