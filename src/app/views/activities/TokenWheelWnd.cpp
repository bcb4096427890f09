/*
 * Runs a spin from the press to the prize popup. start() checks the level, marks the spin guard,
 * records the stake and sends it; the reply enters at receiveAndPlay(), which rewrites half of the
 * labels and turns the wheel, and spinEnded() frees the controls and shows the chips. spinFailed()
 * is the other way out and has to undo the same locks. The guard and the arrangement flag are
 * static and outlive the window, while the free timer, the position map and the winning position
 * sit in the shared activity info.
 */
#include "app/views/activities/TokenWheelWnd.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/proxy/ActivityProxy.h"
#include "app/command/ActivityCommand.h"
#include "engine/base/Log.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/const/ActivityConst.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/ActivityInfoModel.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/ScreenUtils.h"
#include "app/sdk/LocalNotification.h"
#include "app/sdk/PurchaseSDK.h"
#include "app/table/TblManager.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/TokenWheelRewardWnd.h"
#include "common/DownTip.h"
#include "engine/core/Director.h"

using engine::Value;

WND_CATALOGUE(TokenWheelWnd, [](engine::Node* parent) {
    return TokenWheelWnd::create(parent, Value{{"scale", getScaleH()}});
});
ACTIVITY_WND_METHOD(TokenWheelWnd, "TokenWheelWnd", updateFreeTimeLeft,
                    [](TokenWheelWnd& w, const Value&) { w.updateFreeTimeLeft(); });
ACTIVITY_WND_METHOD(TokenWheelWnd, "TokenWheelWnd", receiveAndPlay,
                    [](TokenWheelWnd& w, const Value& a) { w.receiveAndPlay(a); });
REQUEST_LOST(TokenWheelWnd, TokenWheelWnd::WND_KEY, URLConst::API_METHOD_LUCKY_WHEEL_PLAY,
             [](TokenWheelWnd& w) { w.spinFailed(); });
ACTIVITY_WND_METHOD(TokenWheelWnd, "TokenWheelWnd", spinFailed, [](TokenWheelWnd& w, const Value&) { w.spinFailed(); });

namespace {
WndParams tokenParams() {
    WndParams p;
    p.layout = TokenWheelWnd::LAYOUT;
    p.modal = true;
    return p;
}

const std::array<std::string_view, 4> LEVEL_TEXT = {
    LangConst::ACTIVITY_TOKEN_WHEEL_0, LangConst::ACTIVITY_TOKEN_WHEEL_1, LangConst::ACTIVITY_TOKEN_WHEEL_2,
    LangConst::ACTIVITY_TOKEN_WHEEL_3};

std::string column(int token) { return "_Chips_" + std::to_string(token); }

// A missing cell or one that is no integer counts as 0 chips, which the callers take as no prize:
// the label stays empty and a spin to it fails.
int64_t chipsOfRow(int row, int token) {
    auto c = TblManager::instance().cell("TokenwheelData", std::to_string(row), column(token));
    return c ? engine::val::integer(Value(*c)).value_or(0) : 0;
}

PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }
}  // namespace

TokenWheelInfo& TokenWheelWnd::tokenWheelInfo() { return ActivityInfoModel::instance().tokenWheelInfo; }

int& TokenWheelWnd::wheelFlag() {
    static int flag = 1;
    return flag;
}

wheelkit::SpinGuard& TokenWheelWnd::spinGuard() {
    static wheelkit::SpinGuard guard;
    return guard;
}

// The constants put the winning position on a fixed label: for pos 26, label 16 in arrangement 1
// gives (26 + 16 + 33) % 50 + 1 = 26, and label 6 in arrangement 2 gives (26 + 6 + 43) % 50 + 1 =
// 26. The modulo wraps the cycle, and the added 1 keeps the result within 1..50.
int TokenWheelWnd::positionOfLabel(int pos, int label, int flag) {
    const int c = WHEEL_INIT[static_cast<size_t>(flag - 1)];
    return ((pos + label + c) % WHEEL_TOTAL_COUNT) + 1;
}

// Two lookups: the position gives a table row, and the row and token count give the chips. A
// position absent from the map yields 0.
int64_t TokenWheelWnd::prizeAt(int pos, int token) {
    const auto& map = tokenWheelInfo().wheelPos;
    auto it = map.find(pos);
    return it == map.end() ? 0 : chipsOfRow(it->second, token);
}

TokenWheelWnd::TokenWheelWnd(Value params) : Wnd(WND_KEY, tokenParams()) {
    setName("TokenWheelWnd");
    scale_ = static_cast<float>(engine::val::numOr(params, "scale", 1.0));
    if (scale_ <= 0) scale_ = 1;
}

std::shared_ptr<TokenWheelWnd> TokenWheelWnd::create(engine::Node* parent, Value params) {
    // dispose() leaves the static guard as it is, so a spin cut short by closing an earlier window
    // could otherwise block start() in this one.
    spinGuard().end();
    auto w = makeWnd<TokenWheelWnd>(std::move(params));
    if (parent && !w->getParent()) parent->addChild(w, wheelkit::kWndZ);
    ActivityCommand::instance().getTokenWheelData();
    // Starts the countdown from the stored time without waiting for the data just requested.
    w->updateFreeTimeLeft();
    return w;
}

void TokenWheelWnd::onOpen() {
    addDim(128);
    bg_ = need("bg");
    wheel_ = need("wheel");
    downPanel_ = need("downPanel");
    start_ = need<engine::Button>("startButton");
    recharge_ = need<engine::Button>("rechargeButton");
    down_ = need<engine::Button>("downButton");
    close_ = need<engine::Button>("closeButton");
    for (int n = 1; n <= 3; ++n)
        entries_[static_cast<size_t>(n - 1)] = need<engine::Button>("selectButton_" + std::to_string(n));
    countDown_ = need<engine::Text>("countDownLabel");
    tokenDesc_ = need<engine::Text>("tokenDescLabel");
    need<engine::Text>("timeLabel");
    need<engine::Text>("detailLabel");
    need<engine::Text>("tokenLabel");
    for (int i = 1; i <= WHEEL_ITEM_COUNT; ++i) {
        auto& item = items_[static_cast<size_t>(i - 1)];
        item = need<engine::Text>("item_" + std::to_string(i));
        // A prize keeps to its own segment of the rim: the box is the
        // segment's width there, a longer prize ends with "...".
        if (item) item->setTextAreaSize({ITEM_W, ITEM_H});
    }

    if (auto root = layout()) {
        root->setScale(scale_);
        wheelkit::centreOnScreen(*bg_);
    }

    setKeyText("startButton", LangConst::ACTIVITY_TOKEN_WHEEL_START);
    setKeyText("rechargeButton", LangConst::GLOBAL_RECHARGE_RIGHT_NOW);
    setKeyText("timeLabel", LangConst::SHOP_REWARDS_TIME,
               {wheelkit::activityPeriod(ActivityConst::ACTIVITY_TOKEN_WHEEL, "%m/%d/%y").value_or("--")});
    auto& lang = Lang::instance();
    setText("detailLabel", lang.parse(LangConst::ACTIVITY_TOKEN_WHEEL_RULE_1) + "\n" +
                               lang.parse(LangConst::ACTIVITY_TOKEN_WHEEL_RULE_2));
    // The two ends of the prize range come from the last and the first table row, not from a
    // search, so the text relies on the rows being ordered by prize. This has to run before
    // showLevelTexts() reads minMax_; level 0 has no entry there.
    const int rows = tokenWheelInfo().rewardNum;
    for (int level = 1; level <= 3; ++level) {
        const int token = TOKEN_BY_INDEX[static_cast<size_t>(level)];
        minMax_[level] = {std::to_string(token), StringTools::partNum(chipsOfRow(rows, token)),
                          StringTools::partNum(chipsOfRow(1, token))};
    }
    downPanel_->setVisible(false);
    showLevelTexts();
    updateTokenLabel();
    onClick(start_, &TokenWheelWnd::start);
    onClick(recharge_, [] { PurchaseSDK::showPurchase(self().canUseThirdPartyPurchase(), true); });
    onClick(down_, &TokenWheelWnd::toggleLevels);
    onClick(close_, [this] { dispose(); });
    for (int k = 1; k <= 3; ++k)
        onClick(entries_[static_cast<size_t>(k - 1)], [this, k] {
            downPanel_->setVisible(false);
            updateSelectLabels(k);
        });
    // A weak pointer, so that the back key handler does not itself keep the window alive.
    std::weak_ptr<engine::Node> weak = weak_from_this();
    addBackKeyEvent(shared_from_this(), [weak] {
        if (auto w = std::static_pointer_cast<TokenWheelWnd>(weak.lock())) w->dispose();
    });
    updateFreeTimeLeftLabel();
    initWheelItems(DEFAULT_POS, false);
    playOpen(*bg_);
}

void TokenWheelWnd::showLevelTexts() {
    setKeyText("downButton", LEVEL_TEXT[static_cast<size_t>(selectedIndex_)]);
    for (size_t k = 0; k < 3; ++k)
        setKeyText("selectButton_" + std::to_string(k + 1), LEVEL_TEXT[static_cast<size_t>(currentList_[k])]);
    const bool free = selectedIndex_ == 0;
    countDown_->setVisible(free);
    tokenDesc_->setVisible(!free);
    if (!free) {
        const auto& mm = minMax_[selectedIndex_];
        setKeyText("tokenDescLabel", LangConst::ACTIVITY_TOKEN_WHEEL_DESC, {mm[0], mm[1], mm[2]});
    }
}

void TokenWheelWnd::toggleLevels() {
    if (spinGuard().busy()) return;
    downPanel_->setVisible(!downPanel_->isVisible());
}

// Locking also folds the list away; unlocking leaves it folded until the player opens it.
void TokenWheelWnd::lockLevels(bool locked) {
    down_->setEnabled(!locked);
    for (auto& e : entries_) e->setEnabled(!locked);
    if (locked) downPanel_->setVisible(false);
}

void TokenWheelWnd::updateSelectLabels(int k) {
    // The level staked stays chosen until its spin has shown its prize.
    if (k < 1 || k > 3 || spinGuard().busy()) return;
    // The chosen level and the list together hold 0..3, each once. With 0 chosen and the list {1,
    // 2, 3}, k = 2 makes 2 the chosen level and leaves {1, 0, 3}, sorted to {0, 1, 3}.
    std::swap(selectedIndex_, currentList_[static_cast<size_t>(k - 1)]);
    std::sort(currentList_.begin(), currentList_.end());
    showLevelTexts();
    // The random position is just for show: it fills the rim with prizes of the new level and has
    // no part in the result.
    initWheelItems(wheelkit::randomInt(1, WHEEL_TOTAL_COUNT), false);
}

void TokenWheelWnd::initWheelItems(int pos, bool half, int token) {
    if (token < 0) token = currentToken();
    const int flag = wheelFlag();
    int from = 1, to = WHEEL_ITEM_COUNT;
    if (half) {
        // Arrangement 1 rewrites labels 11..20 and arrangement 2 labels 1..10, the halves that
        // hold the winning labels 16 and 6. The other ten keep their text.
        from = flag == 1 ? 11 : 1;
        to = from + 9;
    }
    for (int i = from; i <= to; ++i) {
        const int64_t chips = prizeAt(positionOfLabel(pos, i, flag), token);
        writePrize(*items_[static_cast<size_t>(i - 1)], chips > 0 ? StringTools::partNum(chips) : std::string());
    }
}

void TokenWheelWnd::writePrize(engine::Text& item, const std::string& prize) {
    // Smaller, a pixel at a time down to the legible floor, where the prize is
    // wider than its segment; past the floor the box ends it with "...".
    float size = ITEM_FONT;
    const std::string font = item.getLabel()->getFontName();
    // The search starts at the full size on each write, so a short prize regains it after a long
    // one. The width is measured on a temporary label, leaving the shown one alone until the size
    // is settled.
    while (size > engine::Label::kLegibleFloor && engine::Label(prize, font, size).getContentSize().width > ITEM_W)
        size -= 1;
    item.setFontSize(size);
    item.setString(prize);
}

bool TokenWheelWnd::canStart() const {
    // The free level depends on the timer alone, a paid one on the token balance alone.
    if (selectedIndex_ == 0) return tokenWheelInfo().freeTimeLeft <= 0;
    return self().yuanbao >= currentToken();
}

void TokenWheelWnd::start() {
    if (spinGuard().busy()) return;
    if (canStart()) {
        // A refused request returns before the guard, stake and locks are set, so there is nothing
        // to undo.
        if (!beginRequest(URLConst::API_METHOD_LUCKY_WHEEL_PLAY)) return;
        spinGuard().begin();
        stake_ = currentToken();
        lockLevels(true);
        ActivityCommand::instance().playTokenWheel(Value{{"type", stake_}});
    } else if (selectedIndex_ == 0) {
        TokenWheelRewardWnd::create(engine::director().getRunningScene().get(), 0, scale_);
        updateFreeTimeLeftLabel();
    } else {
        TokenWheelRewardWnd::create(engine::director().getRunningScene().get(), -1, scale_);
    }
}

void TokenWheelWnd::updateFreeTimeLeft() {
    // counting_ keeps a second ticker from starting when this is called again; two of them would
    // take two seconds off the shared time per second.
    if (!counting_ && tokenWheelInfo().freeTimeLeft > 0) {
        counting_ = true;
        wheelkit::everySecond(*this, [this] {
            auto& info = tokenWheelInfo();
            info.freeTimeLeft -= 1;
            updateFreeTimeLeftLabel();
            if (info.freeTimeLeft > 0) return true;
            // Cleared as the ticker ends, so a later call with a new waiting time can start
            // another.
            counting_ = false;
            return false;
        });
    }
    updateFreeTimeLeftLabel();
}

void TokenWheelWnd::updateFreeTimeLeftLabel() {
    const std::string text = wheelkit::countdownText(tokenWheelInfo().freeTimeLeft);
    countDown_->setString(text);
    // The popup follows the countdown just while the free level is chosen.
    if (selectedIndex_ != 0) return;
    if (auto popup = WndManager::instance().get<TokenWheelRewardWnd>(TokenWheelRewardWnd::WND_KEY))
        popup->updateLabel(text);
}

void TokenWheelWnd::receiveAndPlay(const Value& reply) {
    endRequest(URLConst::API_METHOD_LUCKY_WHEEL_PLAY);
    // The free level's stake is 0, so -1 marks that none is recorded; then the chosen level stands
    // in.
    int token = stake_ >= 0 ? stake_ : currentToken();
    if (auto t = engine::val::integer(reply, "type")) {
        if (std::find(TOKEN_BY_INDEX.begin(), TOKEN_BY_INDEX.end(), *t) != TOKEN_BY_INDEX.end())
            token = static_cast<int>(*t);
        else engine::log("token wheel: a reply of a level the wheel has not; the prize is the staked level's");
    }
    playToken_ = token;
    // The position is read from the shared info, not from the reply, so it has to be stored there
    // before this call.
    const int64_t pos = tokenWheelInfo().rewardPos;
    // A prize of 0 is refused too: passed on to the popup, 0 would show the notice that the free
    // spin is not ready.
    if (pos < 1 || pos > WHEEL_TOTAL_COUNT || prizeAt(static_cast<int>(pos), token) <= 0) {
        spinFailed();
        return;
    }
    // The labels have to be written before the turn and under the same flag that startWheel() uses
    // for the angle.
    initWheelItems(static_cast<int>(pos), true, token);
    startWheel();
}

void TokenWheelWnd::spinFailed() {
    // Repeated here because a lost play arrives without passing through receiveAndPlay().
    endRequest(URLConst::API_METHOD_LUCKY_WHEEL_PLAY);
    spinGuard().end();
    stake_ = -1;
    start_->setEnabled(true);
    lockLevels(false);
    DOWNTIP::show(Lang::instance().parse(LangConst::ACTIVITY_SPIN_FAILED), 3, this);
}

void TokenWheelWnd::startWheel() {
    // Until this point the guard alone has held off a second press of the start button.
    start_->setEnabled(false);
    down_->setEnabled(false);
    // Read before the turn and captured, so data that changes during it does not alter the prize
    // shown.
    const int64_t chips = prizeAt(static_cast<int>(tokenWheelInfo().rewardPos), playToken_);
    // Arrangement 1 ends at 360 * 9.5 - 8 = 3412 degrees, which is 172 on the circle, and
    // arrangement 2 at 3592, which is 352. The half turn between them matches the ten labels
    // between 16 and 6.
    wheelkit::turnTo(*wheel_, targetAngle(wheelFlag()), TURN_TIME, engine::ease::exponentialInOut(),
                     [this, chips] { spinEnded(chips); });
}

void TokenWheelWnd::spinEnded(int64_t chips) {
    spinGuard().end();
    stake_ = -1;
    start_->setEnabled(true);
    lockLevels(false);
    // Flipped after the turn, so the next spin rewrites the half now away from the pointer.
    wheelFlag() = wheelFlag() == 1 ? 2 : 1;
    TokenWheelRewardWnd::create(engine::director().getRunningScene().get(), chips, scale_);
}

void TokenWheelWnd::updateTokenLabel() { setText("tokenLabel", std::to_string(self().yuanbao)); }

void TokenWheelWnd::dispose() {
    if (auto popup = WndManager::instance().get<TokenWheelRewardWnd>(TokenWheelRewardWnd::WND_KEY)) popup->dispose();
    auto keep = shared_from_this();
    counting_ = false;
    // Moved out of the member before it is called, so a callback that comes back into dispose()
    // does not run twice.
    if (auto cb = std::move(closeCallBack_)) {
        closeCallBack_ = nullptr;
        cb();
    }
    // The next free spin's alarm, only while one is still to come.
    const int64_t left = tokenWheelInfo().freeTimeLeft;
    if (left > 0 && LocalNotification::getInfoById(LocalNotification::TOKEN_WHEEL_FREE) &&
        LocalNotification::checkOpenById(LocalNotification::TOKEN_WHEEL_FREE))
        LocalNotification::scheduleTokenWheelFree(left);
    Wnd::dispose();
}
