/*
 * Lists the running activities as tabs and lets the player act on the selected one. Rows are
 * filtered and sorted from the activities table, each gets a tab, and selecting a tab refreshes
 * the picture, texts, arrows and the single action button. Positions are 1-based with 0 for no
 * selection, while the row and frame vectors are 0-based and run in parallel. A press on the
 * button goes by the row's id, not its position, to a window, a claim, an invitation or buying.
 * The first-recharge claim also keeps a flag, so its button stays off across tab changes until a
 * refusal clears it.
 */
#include "app/utils/Date.h"
#include "app/views/activities/ActivityCenterWnd.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/command/MainUICommand.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/proxy/ActivityProxy.h"
#include "app/proxy/ProxyUtil.h"
#include "app/sdk/FacebookSDK.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/table/TblManager.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/ActivityViews.h"
#include "app/views/activities/SigninWnd.h"
#include "common/Alert.h"
#include "common/DownTip.h"
#include "engine/core/Label.h"
#include "engine/ui/Widgets.h"

using engine::Value;

namespace {
// The centre takes no touch on its backing: what lies outside its controls
// reaches the scene beneath, and windows opened later stack above it.
WndParams centreParams() {
    WndParams p;
    p.layout = ActivityCenterWnd::LAYOUT;
    return p;
}
}  // namespace

WND_CATALOGUE(ActivityCenterWnd, [](engine::Node* parent) { return ActivityCenterWnd::create(parent); });
// A lost first-recharge claim leaves its button free; the proxy says it failed.
REQUEST_LOST(ActivityCenterWnd, "ActivityCenterWnd", URLConst::API_METHOD_FIRST_RECHARGE_REWARD,
             [](ActivityCenterWnd& w) { w.firstRechargeRefused(); });

namespace {
constexpr float TAB_W = 220, TAB_H = 55, TAB_GAP = 10;

// A field that holds no integer counts as 0, and `listedRows` leaves out a row whose `_Number` is
// 0.
int64_t number(const TblField& f) { return f.intOr(0); }
PlayerInfo& own() { return *GlobalVars::instance().selfInfo; }
void notOpen() { DOWNTIP::show(Lang::instance().parse(LangConst::ACTIVITY_NOT_OPEN_NOW), 5); }
void purchase() { PurchaseSDK::showPurchase(own().canUseThirdPartyPurchase()); }
}  // namespace

ActivityCenterWnd::ActivityCenterWnd(Value) : Wnd(std::string(WND_KEY), centreParams()) {
    setName("ActivityCenterWnd");
}

std::shared_ptr<ActivityCenterWnd> ActivityCenterWnd::create(engine::Node* parent, Value params) {
    auto w = makeWnd<ActivityCenterWnd>(std::move(params));
    // The parent check keeps the window from being added a second time if opening has already
    // attached it. With a null parent nothing is added here.
    if (parent && !w->getParent()) parent->addChild(w);
    return w;
}

// `handleData` comes last because it selects a tab at once, and that touches the arrows, the
// strip, the rules list and the action button found above.
void ActivityCenterWnd::onOpen() {
    need<engine::ImageView>("acitvitybg");
    func_ = need<engine::Button>("funcbtn");
    left_ = need<engine::Button>("goleft");
    right_ = need<engine::Button>("goright");
    close_ = need<engine::Button>("closebtn");
    for (const char* t : {"heading", "entryTitle", "dateLine", "rulesText"}) need<engine::Text>(t);
    need<engine::ImageView>("picture");
    strip_ = need<engine::ScrollView>("tabStrip");
    rulesList_ = need<engine::ListView>("rulesList");
    setKeyText("heading", LangConst::GLOBAL_ACTIVITY_CENTER);
    setKeyText("funcbtn", LangConst::GLOBAL_RECHARGE_RIGHT_NOW);
    strip_->setDirection(engine::ScrollView::Direction::Horizontal);
    rulesList_->setDirection(engine::ScrollView::Direction::Vertical);
    rulesList_->setBounceEnabled(false);
    rulesList_->setVisible(false);
    onClick(close_, [this] { dispose(); });
    onClick(left_, [this] {
        if (preSelected_ > 1) changeSelectedItem(preSelected_ - 1);
    });
    onClick(right_, [this] {
        // Needs a selection as well as a next tab, so with an empty list, where `preSelected_` is
        // 0, the arrow does nothing.
        if (preSelected_ > 0 && preSelected_ < static_cast<int>(data_.size())) changeSelectedItem(preSelected_ + 1);
    });
    onClick(func_, &ActivityCenterWnd::pressAction);
    if (auto root = layout()) {
        activityviews::fitCentre(*root);
        playOpen(*root);
    }
    handleData();
}

// A row has to pass every test in the loop to be listed. The list reflects the moment of the call:
// an activity that opens or ends later shows up only when the list is built again.
std::vector<std::shared_ptr<const ActivitiesData>> ActivityCenterWnd::listedRows() {
    std::vector<std::shared_ptr<const ActivitiesData>> out;
    const auto* all = TblManager::instance().GetTblAllData("ActivitiesData");
    if (!all) return out;
    auto& g = GlobalVars::instance();
    for (const auto& [key, base] : *all) {
        auto row = std::dynamic_pointer_cast<const ActivitiesData>(base);
        // Drops entries of another row type and rows whose `_Number` is zero or negative, so a row
        // can be switched off in the table by its number alone.
        if (!row || number(row->_Number) <= 0) continue;
        const std::string temp = row->_TempActId.str();
        // A `_TempActId` of "0" ties the row to no temporary activity and passes. Other values
        // need that activity to be open now.
        if (temp != "0" && !g.isActivityOpen(temp)) continue;
        // Row 9 has an end time of its own, measured against the server's clock rather than the
        // device's.
        if (row->_Id.str() == "9" && g.serverInfoModel.getServerTime() > NationalFestivalInfo::END_TIME) continue;
        // Rows sharing temporary activity 22 are told apart by number: one numbered 20 stays only
        // while `canShowNovicesigninWnd` is 1, since 20 - 19 = 1. Row 9 is exempt from this test.
        if (row->_Id.str() != "9" && number(row->_TempActId) == 22 &&
            g.canShowNovicesigninWnd != number(row->_Number) - 19)
            continue;
        out.push_back(row);
    }
    // Sorts by `_Number`, and equal numbers by `_Id` compared as text, where "10" comes before
    // "9". The tie-break makes the order independent of how the table is stored.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (number(a->_Number) != number(b->_Number)) return number(a->_Number) < number(b->_Number);
        return a->_Id.str() < b->_Id.str();
    });
    return out;
}

void ActivityCenterWnd::handleData() {
    data_ = listedRows();
    frames_.clear();
    strip_->removeAllItemChildren();
    // A tab takes 230 with its gap, so five need 1150. The inner width never falls below the
    // strip's own, which covers a short or empty list.
    const float width = std::max(strip_->getContentSize().width, data_.size() * (TAB_W + TAB_GAP));
    strip_->setInnerContainerSize({width, strip_->getContentSize().height});
    for (size_t i = 0; i < data_.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        auto tab = std::make_shared<engine::ImageView>("Activity/" + data_[i]->_Pic.str() + "_btn.png");
        tab->setName("tab" + std::to_string(index));
        tab->setContentSize({TAB_W, TAB_H});
        // Positions are tab centres: half a gap plus half a tab is 115, then 230 more per tab,
        // giving 115, 345, 575 and so on.
        tab->setPosition({TAB_GAP / 2 + TAB_W / 2 + i * (TAB_W + TAB_GAP), strip_->getContentSize().height / 2});
        tab->setTouchEnabled(true);
        tab->addClickEventListener([this, index](engine::Widget*) { changeSelectedItem(index); });
        activityviews::mark(*tab, "activitycenter/kuang2.png", TAB_W / 2, TAB_H / 2, "tabframe");
        // Pushed in tab order, so the frame of tab n is `frames_[n - 1]`, matching its row in
        // `data_`. It stays hidden until `changeSelectedItem` shows it.
        frames_.push_back(activityviews::mark(*tab, "activitycenter/kuang3.png", TAB_W / 2, TAB_H / 2,
                                              "tabsel" + std::to_string(index)));
        frames_.back()->setVisible(false);
        strip_->addItemChild(tab);
    }
    // Both arrows start off, which is their final state for an empty list. Otherwise the selection
    // below sets them.
    left_->setEnabled(false);
    right_->setEnabled(false);
    if (!data_.empty()) changeSelectedItem(static_cast<int>(data_.size()));
}

void ActivityCenterWnd::changeSelectedItem(int index) {
    // Choosing the current tab again does nothing, so its rules are not rebuilt and the
    // first-recharge state is not asked for again. Positions outside 1 to the number of rows are
    // ignored too.
    if (index == preSelected_ || index < 1 || index > static_cast<int>(data_.size())) return;
    left_->setEnabled(index > 1);
    right_->setEnabled(index < static_cast<int>(data_.size()));
    // Has to run before `preSelected_` is overwritten, as it still names the tab being left. It is
    // 0 on the first selection, when there is no frame to hide.
    if (preSelected_ > 0) frames_[static_cast<size_t>(preSelected_ - 1)]->setVisible(false);
    frames_[static_cast<size_t>(index - 1)]->setVisible(true);
    // A step scrolls 180, less than the 230 between tabs, so the chosen tab sits 50 further right
    // each time: tab 1 starts at 5, tab 3 at 465 - 360 = 105, before any limit the scroll view
    // applies.
    strip_->setInnerContainerPosition({-180.0f * static_cast<float>(index - 1), 0});
    preSelected_ = index;
    const auto& row = *data_[static_cast<size_t>(index - 1)];
    if (auto pic = layout()->findAs<engine::ImageView>("picture"))
        pic->loadTexture("Activity/" + row._Pic.str() + ".jpg");
    setText("entryTitle", row._Name.str());
    setText("dateLine", dateLine(row._TempActId.str()));
    const auto pieces = StringTools::split(row._Text.str(), "|");
    auto rulesText = layout()->findByName("rulesText");
    // Emptied before the choice below, so lines of the previous tab do not remain in either case.
    rulesList_->removeAllItems();
    // Text without a "|" goes whole into the plain label. "a|b|c" becomes three list lines and the
    // label is hidden, so only one of the two shows at a time.
    if (pieces.size() <= 1) {
        setText("rulesText", row._Text.str());
        rulesText->setVisible(true);
        rulesList_->setVisible(false);
    } else {
        rulesText->setVisible(false);
        rulesList_->setVisible(true);
        for (size_t i = 0; i < pieces.size(); ++i) {
            auto line = std::make_shared<engine::Text>();
            line->setName("rule" + std::to_string(i + 1));
            line->setString(pieces[i]);
            line->setFontName("Arial");
            line->setFontSize(20);
            line->setTextAreaSize({rulesList_->getContentSize().width, 30});
            rulesList_->pushBackCustomItem(line);
        }
    }
    // A claim refused on one tab leaves no other tab's button dead.
    func_->setEnabled(!(row._Id.str() == "1" && rechargeClaimed_));
    initButtonLabelByItem(row._Id.str());
}

std::string ActivityCenterWnd::dateLine(std::string_view tempActId) {
    const auto* info = GlobalVars::instance().getTempActivityInfoByKey(tempActId);
    if (!info) return "";
    auto fmt = [](int64_t t) { return areaDate(t); };
    return fmt(info->startTime) + "-" + fmt(info->endTime);
}

// Ids not named here keep the general "participate" caption. The caption is chosen apart from the
// action in `handClick`, so a change to what an id does may need a change in both.
void ActivityCenterWnd::initButtonLabelByItem(const std::string& id) {
    std::string_view key = LangConst::ACTIVITY_PARTICIPATE_NOW;
    if (id == "1") {
        key = LangConst::GLOBAL_RECHARGE_RIGHT_NOW;
        // Selecting this tab does more than set a caption: it also asks for the first-recharge
        // state. The press itself later chooses between claim and purchase by
        // `canClaimFirstRecharge`.
        ActivityCommand::instance().getFirstRechargeState();
    } else if (id == "11" || id == "12" || id == "15") {
        key = LangConst::ACTIVITY_GET_REWARD;
    } else if (id == "13") {
        key = LangConst::ACTIVITY_LOTTERY_WORLD;
    } else if (id == "19" || id == "20") {
        key = LangConst::ACTIVITY_SIGN_SHORT;
    }
    setKeyText("funcbtn", key);
}

void ActivityCenterWnd::firstRechargeRefused() {
    rechargeClaimed_ = false;
    // The action button is shared by all tabs, so it is freed here only if the first-recharge tab
    // is the selected one. On another tab clearing the flag is enough, because
    // `changeSelectedItem` reads it when the player returns.
    if (preSelected_ >= 1 && data_[static_cast<size_t>(preSelected_ - 1)]->_Id.str() == "1") func_->setEnabled(true);
}

void ActivityCenterWnd::pressAction() {
    // With no rows listed there is no selection, and indexing `data_` with -1 would be out of
    // bounds.
    if (preSelected_ < 1) return;
    handClick(data_[static_cast<size_t>(preSelected_ - 1)]->_Id.str());
}

void ActivityCenterWnd::handClick(const std::string& id) {
    // Some actions dispose the centre while this method is still running. The extra reference
    // keeps the object alive until it returns.
    auto keep = shared_from_this();
    auto& g = GlobalVars::instance();
    auto& cmd = ActivityCommand::instance();
    engine::Node* scene = proxyutil::runningScene();
    // Opens a window of the catalogue on the running scene; `closes` disposes the centre after.
    auto openWnd = [&](const char* name, bool closes) {
        // Closes only over a window that opened: a missing one leaves the centre as it was.
        if (openActivityWnd(name, scene) && closes) dispose();
    };
    // Text that is not a number becomes 0, which has no case and so does nothing.
    const int n = std::atoi(id.c_str());
    switch (n) {
        case 1:
            if (own().rewardInfo.canClaimFirstRecharge) {
                // When the request may not begin, nothing is sent and the button stays enabled for
                // another press.
                if (!beginRequest(URLConst::API_METHOD_FIRST_RECHARGE_REWARD)) break;
                cmd.getFirstRechargeReward();
                // The flag outlives a change of tab: disabling the button alone would be undone by
                // the next selection.
                rechargeClaimed_ = true;
                func_->setEnabled(false);
            } else {
                purchase();
            }
            break;
        case 2: SigninWnd::create(scene); break;
        // Needs temporary activity "1" to be open at the moment of the press, not just when the
        // list was built. A closed one brings the notice and leaves the centre in place.
        case 3: g.isActivityOpen("1") ? openWnd("BigWheelWnd", true) : notOpen(); break;
        case 4:
            FacebookSDK::instance().inviteFriends(
                FacebookSDK::INVITE_ALL,
                Lang::instance().parse(LangConst::GLOBAL_INVITE_FRIENDS_MSG, {own().playerName}), "", {});
            break;
        case 5: g.isActivityOpen("10") ? openWnd("TokenWheelWnd", true) : notOpen(); break;
        // Three outcomes: a closed activity gives the notice, level 5 and above opens the window,
        // and level 4 and below gets an alert whose second button starts a quick game instead.
        case 6:
            if (!g.isActivityOpen("7")) {
                notOpen();
            } else if (own().level >= 5) {
                openWnd("SecretaryWnd", true);
            } else {
                AlertParams a;
                a.text = Lang::instance().parse(LangConst::ACTIVITY_SECRETARY_LEVEL_5_CAN_PLAY);
                a.btntext1 = Lang::instance().parse(LangConst::GLOBAL_CANCEL);
                a.btntext2 = Lang::instance().parse(LangConst::GLOBAL_FAST_BEGIN);
                a.listener2 = [] { MainUICommand::instance().fastBegin(); };
                Alert::show(std::move(a), this);
            }
            break;
        // Passing false leaves the centre open beneath the new window, unlike ids 3, 5 and 6.
        case 7: g.isActivityOpen("8") ? openWnd("LftarGameWnd", false) : notOpen(); break;
        case 8: openWnd("TreasureBowlWnd", false); break;
        case 9: openWnd("NationalFestivalWnd", false); break;
        case 10: openWnd("NovTurnTableLayer", false); break;
        case 11: cmd.tryGetSenior(10000); break;
        case 12: cmd.tryGetSenior(50000); break;
        case 13: cmd.tryGetLotteryWorldReward(); break;
        case 14: openWnd("SuperTurnTableLayer", false); break;
        case 15: cmd.tryGetCardPlayReward(); break;
        case 16: cmd.tryGetChristmasReward(0); break;
        case 17: cmd.tryGetChristmasReward(1); break;
        case 18: cmd.getChristmasTopupReward(); break;
        case 19: cmd.doNovicesigninAction(0); break;
        case 20: cmd.doNovicesigninAction(1); break;
        case 21: cmd.onGetCardTypeReward(); break;
        case 22: cmd.onGet50MReward(); break;
        // The argument runs opposite to the ids here: 23 sends 2 and 24 sends 1.
        case 23: cmd.onGetScoreLotteryReward(2); break;
        case 24: cmd.onGetScoreLotteryReward(1); break;
        case 25: cmd.onGetLuckCardTypeReward(); break;
        case 26: openWnd("QuestionWnd", false); break;
        case 27: purchase(); break;
        case 28: cmd.onGetNationalDayHandReward(); break;
        case 29: cmd.onGetNationalDayPlayReward(); break;
        case 30: cmd.onGetNationalDayRechargeReward(); break;
        case 31: cmd.onGetAnniversary2LandingReward(); break;
        case 32: cmd.onGetAnniversary2PlayReward(); break;
        case 33: cmd.onGetAnniversary2RechargeReward(); break;
        case 34: cmd.onGetRechargeRebate(); break;
        default: break;
    }
}
