/*
 * Runs a betting window on a three-card deal, with a payout display, a record page and a rules
 * page. Taps on areas add the current chip to per-area stakes, which are sent as one request; the
 * reply's cards are checked, shown and scored locally, while the amount displayed is the one the
 * reply carries. The payout display then calls back into the window, which turns the cards face
 * down and keeps or clears the stakes. Stakes, their total and the current chip are shared by
 * nearly all these steps, so they must change together.
 */
#include "app/views/activities/RedBlackCardLayer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "app/app/WndCatalogue.h"
#include "app/command/ActivityCommand.h"
#include "app/event/RequestLoss.h"
#include "app/const/URLConst.h"
#include "app/room/TableConst.h"
#include "app/proxy/ActivityProxy.h"
#include "app/info/CardInfo.h"
#include "app/info/GlobalVars.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"
#include "app/platform/Notices.h"
#include "app/platform/ScreenUtils.h"
#include "app/proxy/MainUIProxy.h"
#include "app/sdk/Animations.h"
#include "app/utils/StringTools.h"
#include "app/views/activities/EventWndKit.h"
#include "app/views/table/Card.h"
#include "app/views/table/ChipSet.h"
#include "engine/base/Log.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Animation.h"

using engine::Value;

WND_CATALOGUE(RedBlackCardLayer, [](engine::Node* parent) {
    return RedBlackCardLayer::create(parent, Value{{"scale", getScaleH()}});
});
// A reply without "cards" passes a null value, which receiveResult rejects as a failed round; a
// missing "reward_chips" counts as 0.
ACTIVITY_WND_METHOD(RedBlackCardLayer, "redblackcardwnd", receiveResult, [](RedBlackCardLayer& w, const Value& a) {
    const Value* cards = engine::val::field(a, "cards");
    w.receiveResult(cards ? *cards : Value(), engine::val::intOr(a, "reward_chips", 0));
});
// A lost bet: the round ends unplayed and the bet button is free again.
REQUEST_LOST(RedBlackCardLayer, RedBlackCardLayer::WND_KEY.data(), URLConst::API_METHOD_RED_BLACK_CARD,
             [](RedBlackCardLayer& w) { w.betFailed(); });
// Opens the record page with one made-up round, so that a row can be seen without playing.
WND_CATALOGUE(RedBlackCardRecordLayer, [](engine::Node* parent) {
    RedBlackCardLayer::Record r;
    r.cards = {13, 14, 0};
    r.reward = 190;
    r.detail = {RedBlackCardLayer::TYPE_RED};
    return RedBlackCardRecordLayer::create(parent, {r});
});
WND_CATALOGUE(RedBlackCardRewardLayer, [](engine::Node* parent) {
    auto w = makeWnd<RedBlackCardRewardLayer>(getScaleH());
    w->attachTo(parent);
    return w;
});
WND_CATALOGUE(RedBlackCardRuleLayer, [](engine::Node* parent) { return RedBlackCardRuleLayer::create(parent); });

namespace {

constexpr const char* kChipBg = "RedBlackCard/chipBg.png";
constexpr float kChipScale = 1.3f;
constexpr float kChipPressScale = 1.5f;
constexpr float kChipPitch = 58;
constexpr float kCardRowY = 392;

// The seed is fixed, so each run draws the same sequence. It feeds only the coin animation; the
// dealt cards come from the reply.
std::mt19937& rng() {
    static std::mt19937 r(20260101u);
    return r;
}
double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng()); }

// Dereferences selfInfo unchecked, so the player's info must be set before this window opens.
PlayerInfo& self() { return *GlobalVars::instance().selfInfo; }

// Areas count from 1, the table from 0. An area of 0 or past the end makes at() throw instead of
// reading a wrong name.
std::string areaName(int area) {
    return Lang::instance().parse(RedBlackCardLayer::nameKeys().at(static_cast<size_t>(area - 1)));
}

std::string oddsText(double odds) { return "x" + engine::val::numberText(odds); }

}  // namespace

// The order defines the area numbers: entry 0 names area 1. The conditions in winningAreas,
// NAME_LIST and ODDS_LIST are indexed the same way, so a new or moved area must change in all of
// them.
const std::array<std::string_view, RedBlackCardLayer::AREA_NUM>& RedBlackCardLayer::nameKeys() {
    static const std::array<std::string_view, AREA_NUM> keys{
        LangConst::REDBLACKCARD_RED_CARD,       LangConst::REDBLACKCARD_BLACK_CARD,
        LangConst::REDBLACKCARD_ONE_HEART_CARD, LangConst::REDBLACKCARD_ONE_DIAMOND_CARD,
        LangConst::REDBLACKCARD_ONE_SPADE_CARD, LangConst::REDBLACKCARD_ONE_CLUB_CARD,
        LangConst::REDBLACKCARD_TWO_HEART_CARD, LangConst::REDBLACKCARD_TWO_DIAMOND_CARD,
        LangConst::REDBLACKCARD_TWO_SPADE_CARD, LangConst::REDBLACKCARD_TWO_CLUB_CARD,
        LangConst::REDBLACKCARD_SAME_CARD};
    return keys;
}

// ---------------------------------------------------------------- rules

std::vector<int> RedBlackCardLayer::winningAreas(const std::array<int, CARD_NUM>& cards) {
    // Counts the suits and derives every area from the four counts. Two hearts and a spade give
    // red 2 to black 1, one spade and two hearts, so areas 1, 5 and 7 win.
    int heart = 0, diamond = 0, spade = 0, club = 0;
    for (int c : cards) {
        switch (CardInfo(c).cardSuit) {
            case CardConst::CARD_SUIT_SPADE: ++spade; break;
            case CardConst::CARD_SUIT_HEART: ++heart; break;
            case CardConst::CARD_SUIT_CLUB: ++club; break;
            // Whatever is not a spade, heart or club counts as a diamond, so the four counts
            // always add up to the number of cards.
            default: ++diamond; break;
        }
    }
    // With an odd number of cards red and black cannot tie, so exactly one of the first two areas
    // wins.
    const int red = heart + diamond, black = spade + club;
    // The counts are compared for equality, not as minimums: three hearts win red and the "same"
    // area, but neither "one heart" nor "two hearts".
    const std::array<bool, AREA_NUM> wins{red > black,
                                          black > red,
                                          heart == 1,
                                          diamond == 1,
                                          spade == 1,
                                          club == 1,
                                          heart == 2,
                                          diamond == 2,
                                          spade == 2,
                                          club == 2,
                                          heart == 3 || diamond == 3 || spade == 3 || club == 3};
    std::vector<int> out;
    for (int a = 1; a <= AREA_NUM; ++a)
        if (wins[static_cast<size_t>(a - 1)]) out.push_back(a);
    return out;
}

// Picks the range of chips that suits the balance, as positions from 1, with 0 for none. A chip
// must be below the free chips and worth at least a hundredth of them: with 50,000 free, a 500
// chip is offered and a 50,000 chip is not. BET_LIST has to ascend, with no step over a
// hundredfold, or the lower limit could pass the upper one and break the clamp below.
RedBlackCardLayer::Offer RedBlackCardLayer::chipOffer(int64_t freeChips, int64_t current) {
    Offer o;
    for (size_t i = 0; i < BET_LIST.size(); ++i)
        if (BET_LIST[i] < freeChips) o.highest = static_cast<int>(i) + 1;
    for (size_t i = 0; i < BET_LIST.size(); ++i)
        if (BET_LIST[i] * 100 >= freeChips) {
            o.lowest = static_cast<int>(i) + 1;
            break;
        }
    // No chip is below the balance. The smallest one still stands as current, and lowest 0 tells
    // updateBetPanel to hide the whole list.
    if (o.highest == 0) {
        o.current = BET_LIST[0];
        o.lowest = 0;
    } else if (o.lowest == 0) {
        // Every chip is worth less than a hundredth of the balance, so the range shrinks to the
        // largest affordable one.
        o.current = BET_LIST[static_cast<size_t>(o.highest - 1)];
        o.lowest = o.highest;
    } else {
        // Keeps the player's chip if it is still in range, otherwise moves it to the nearer end.
        o.current = std::clamp(current, BET_LIST[static_cast<size_t>(o.lowest - 1)],
                               BET_LIST[static_cast<size_t>(o.highest - 1)]);
    }
    return o;
}

// The request counts areas from 0 and leaves out those without a stake: 100 on area 1 and 50 on
// area 3 become type 0 with amount 100 and type 2 with amount 50.
Value RedBlackCardLayer::betList(const std::array<int64_t, AREA_NUM>& stakes) {
    Value list = Value::array();
    for (int a = 1; a <= AREA_NUM; ++a)
        if (const int64_t s = stakes[static_cast<size_t>(a - 1)]; s > 0)
            list.push_back(Value{{"type", a - 1}, {"amount", s}});
    return list;
}

// ---------------------------------------------------------------- game window

RedBlackCardLayer::RedBlackCardLayer(Value params)
    : Wnd(std::string(WND_KEY), WndParams{nullptr, 0, 1, true, LAYOUT, {}}),
      params_(std::move(params)),
      scale_(eventwnd::scaleOf(params_)) {
    setName("RedBlackCardLayer");
}

RedBlackCardLayer::~RedBlackCardLayer() = default;

// Disposes a window already registered under the key first, so opening it again replaces it
// instead of stacking a second one.
std::shared_ptr<RedBlackCardLayer> RedBlackCardLayer::create(engine::Node* parent, Value params) {
    if (auto old = WndManager::instance().get<RedBlackCardLayer>(std::string(WND_KEY))) old->dispose();
    auto w = makeWnd<RedBlackCardLayer>(std::move(params));
    w->attachTo(parent, eventwnd::kWndZ);
    return w;
}

// Binds the layout's widgets to the fields, then sets up chips, cards and payout display. The
// binding has to come first, as updateBetPanel and placeBackCards use those fields unchecked.
void RedBlackCardLayer::onOpen() {
    addDim(150);
    eventwnd::placeLayout(layout(), params_, scale_);
    bg_ = need<engine::Node>("bg");
    closeButton_ = need<engine::Button>("closeButton");
    clearButton_ = need<engine::Button>("clearButton");
    betButton_ = need<engine::Button>("betButton");
    ruleButton_ = need<engine::Button>("ruleButton");
    recordButton_ = need<engine::Button>("recordButton");
    betIcon_ = need<engine::Button>("betIcon");
    betList_ = need<engine::Widget>("betList");
    totalLabel_ = need<engine::Text>("totalLabel");
    for (size_t i = 0; i < chipButtons_.size(); ++i) {
        chipButtons_[i] = need<engine::Button>("chipType_" + std::to_string(i + 1));
        chipButtons_[i]->setTitleText(StringTools::partNum(BET_LIST[i]));
        chipButtons_[i]->setPressAndReleaseScale(kChipPressScale, kChipScale);
        // Copied into the handler by value; chooseChip expects positions from 1.
        const int idx = static_cast<int>(i) + 1;
        onClick(chipButtons_[i], [this, idx] { chooseChip(idx); });
    }
    for (int a = 1; a <= AREA_NUM; ++a) {
        const std::string code(NAME_LIST[static_cast<size_t>(a - 1)]);
        Area& ar = areas_[static_cast<size_t>(a - 1)];
        ar.select = need<engine::CheckBox>("select_" + code);
        ar.result = need<engine::Node>("result_" + code);
        ar.flash = need<engine::Node>("flash_" + code);
        ar.img1 = need<engine::Node>(code + "_1");
        ar.img2 = need<engine::Node>(code + "_2");
        setKeyText("name_" + code, nameKeys()[static_cast<size_t>(a - 1)]);
        setText("odds_" + code, oddsText(ODDS_LIST[static_cast<size_t>(a - 1)]));
        ar.result->setVisible(false);
        ar.flash->setVisible(false);
        ar.select->setSelected(false);
        // The listener holds the window weakly, so a check box does not keep it alive and a late
        // event finds nothing to call.
        std::weak_ptr<Node> weak = weak_from_this();
        ar.select->addEventListener([weak, a](engine::CheckBox*, engine::CheckBox::EventType) {
            if (auto s = weak.lock()) std::static_pointer_cast<RedBlackCardLayer>(s)->tapArea(a);
        });
    }
    setKeyText("clearButton", LangConst::REDBLACKCARD_CLEAR);
    setKeyText("betButton", LangConst::REDBLACKCARD_BET);
    setKeyText("ruleButton", LangConst::GLOBAL_RULES);
    setKeyText("recordButton", LangConst::REDBLACKCARD_RECORD);
    setKeyText("totalTitle", LangConst::REDBLACKCARD_TOTAL_BET);
    setKeyText("betIconTitle", LangConst::REDBLACKCARD_CURRENT_CHIP);
    totalLabel_->setString("0");
    onClick(closeButton_, [this] { dispose(); });
    onClick(clearButton_, &RedBlackCardLayer::clearBoard);
    onClick(betButton_, &RedBlackCardLayer::sendBet);
    onClick(ruleButton_, &RedBlackCardLayer::openRule);
    onClick(recordButton_, &RedBlackCardLayer::openRecord);
    onClick(betIcon_, &RedBlackCardLayer::tapBetIcon);

    // A touch that no control takes folds the chip list away.
    auto listener = engine::TouchListener::create();
    // Touches must pass on, or this listener would take them from whatever else waits for them.
    listener->setSwallowTouches(false);
    std::weak_ptr<Node> weak = weak_from_this();
    listener->onBegan = [weak](const engine::Touch&) {
        auto s = std::static_pointer_cast<RedBlackCardLayer>(weak.lock());
        if (s && s->chipListShown()) s->setChipListShown(false);
        // Declines the touch, so no move or end events follow; the start alone is enough to fold
        // the list.
        return false;
    };
    addTouchListener(listener);

    updateBetPanel(false);
    placeBackCards();
    // One payout display serves all rounds. It stays hidden until showReward makes it visible.
    reward_ = makeWnd<RedBlackCardRewardLayer>(scale_);
    reward_->attachTo(this, 10);
    reward_->setVisible(false);
}

// Stakes on the board are not yet taken from the balance, so they are subtracted here. The result
// turns negative if the balance drops below them.
int64_t RedBlackCardLayer::freeChips() const { return self().effectiveMoney() - totalBet_; }

// Recomputes the offer from the free chips, then redraws the list and the chip icon. It may change
// currentBet_, so it has to run after each change to the stakes.
void RedBlackCardLayer::updateBetPanel(bool showList) {
    const Offer o = chipOffer(freeChips(), currentBet_);
    currentBet_ = o.current;
    std::vector<engine::ButtonPtr> shown;
    for (size_t i = 0; i < chipButtons_.size(); ++i) {
        const int idx = static_cast<int>(i) + 1;
        const bool on = o.lowest > 0 && idx >= o.lowest && idx <= o.highest;
        chipButtons_[i]->setVisible(on);
        chipButtons_[i]->setEnabled(on);
        if (on) shown.push_back(chipButtons_[i]);
    }
    // Smallest at the bottom of a column as tall as its chips.
    const float x = betList_->getContentSize().width / 2;
    // Counts at least one chip, so an empty list still gets a height: 58 + 12 = 70, and three
    // chips give 186.
    betList_->setContentSize(
        {betList_->getContentSize().width, kChipPitch * static_cast<float>(std::max<size_t>(shown.size(), 1)) + 12});
    for (size_t i = 0; i < shown.size(); ++i) {
        // Chips stand at heights 34, 92, 150 and so on, closing the gaps that hidden chips would
        // leave.
        shown[i]->setPosition({x, 34 + kChipPitch * static_cast<float>(i)});
        shown[i]->setScale(kChipScale);
    }
    // A request to show the list is ignored when there is no chip to offer.
    setChipListShown(showList && o.lowest > 0 && o.highest > 0);
    for (size_t i = 0; i < BET_LIST.size(); ++i)
        if (BET_LIST[i] == currentBet_)
            betIcon_->loadTextureNormal("RedBlackCard/chip_" + std::to_string(i + 1) + ".png");
    betIcon_->setTitleText(StringTools::partNum(currentBet_));
}

void RedBlackCardLayer::setChipListShown(bool shown) {
    betList_->setVisible(shown);
    // The list stands over the "same" area.
    areas_[TYPE_SAME - 1].select->setEnabled(!shown && !betButtonLocked());
}

void RedBlackCardLayer::tapBetIcon() { updateBetPanel(!chipListShown()); }

// Does not check the balance itself; it relies on updateBetPanel having hidden and disabled the
// chips out of range.
void RedBlackCardLayer::chooseChip(int index) {
    if (index < 1 || index > static_cast<int>(BET_LIST.size())) return;
    currentBet_ = BET_LIST[static_cast<size_t>(index - 1)];
    betIcon_->setTitleText(StringTools::partNum(currentBet_));
    betIcon_->loadTextureNormal("RedBlackCard/chip_" + std::to_string(index) + ".png");
    setChipListShown(false);
}

// Adds the current chip to one area, in both the area's stake and the total, so that the total
// stays the sum of all stakes.
void RedBlackCardLayer::tapArea(int area) {
    if (area < 1 || area > AREA_NUM) return;
    Area& ar = areas_[static_cast<size_t>(area - 1)];
    int64_t& s = selectBets_[static_cast<size_t>(area - 1)];
    // Compares the total including the new chip. With a balance of 1,000 and 900 staked, a chip of
    // 100 is accepted and one of 200 opens the recharge guide.
    if (totalBet_ + currentBet_ > self().effectiveMoney()) {
        showRechargeGuideWnd();
    } else {
        s += currentBet_;
        totalBet_ += currentBet_;
        const engine::Size size = ar.select->getContentSize();
        // The chip stack is created with the area's first stake and only updated after that;
        // clearBoard drops it, so the next stake builds a new one.
        if (!ar.chips) {
            ar.chips = ChipSet::create(ar.select.get(), kChipBg);
            ar.chips->setBet(s, 0, size.width / 2 - 34, size.height * 0.28f);
        } else {
            ar.chips->updateBet(s);
        }
        totalLabel_->setString(StringTools::partNum(totalBet_));
    }
    // The check box flips itself on a tap, so its mark is set again from the stake: a second tap
    // leaves it ticked, and a refused first stake leaves it empty.
    ar.select->setSelected(s > 0);
    // The stake has reduced the free chips, so the current chip may have to move down.
    updateBetPanel(false);
}

void RedBlackCardLayer::sendBet() {
    if (totalBet_ == 0) {
        MainUIProxy::instance().showTopLabel(Lang::instance().parse(LangConst::REDBLACKCARD_CHOOSE_BET));
        return;
    }
    // The balance is checked again because it may have fallen since the stakes were placed,
    // notably when they were kept from the last round.
    if (self().effectiveMoney() < totalBet_) {
        showRechargeGuideWnd();
        return;
    }
    // Nothing is sent when beginRequest refuses. Both outcomes, receiveResult and failRound, close
    // the request with endRequest.
    if (!beginRequest(URLConst::API_METHOD_RED_BLACK_CARD)) return;
    ActivityCommand::instance().redblackCardBet(betList(selectBets_));
    // Stays disabled until lockControls(false) runs, after a failure or at the end of the deal.
    betButton_->setEnabled(false);
}

void RedBlackCardLayer::betFailed() { failRound(); }

bool RedBlackCardLayer::betButtonLocked() const { return locked_; }

// Sets the lock flag and the controls together. The rule button, the chip icon and the chips are
// not included and stay usable during a deal.
void RedBlackCardLayer::lockControls(bool locked) {
    locked_ = locked;
    for (auto& ar : areas_) ar.select->setEnabled(!locked);
    // The loop above has just enabled every area, so the one under the chip list is disabled again
    // if the list is open.
    if (!locked) areas_[TYPE_SAME - 1].select->setEnabled(!chipListShown());
    for (const auto& b : {clearButton_, betButton_, closeButton_, recordButton_}) b->setEnabled(!locked);
}

void RedBlackCardLayer::removeCards() {
    for (auto& c : cards_) c->dispose();
    cards_.clear();
}

// Replaces the cards on the table with unflipped ones. Code 0 is only a filler here, as the next
// deal creates new cards.
void RedBlackCardLayer::placeBackCards() {
    removeCards();
    const float cx = bg_->getContentSize().width / 2;
    for (int i = 0; i < CARD_NUM; ++i) {
        auto card = Card::create(bg_.get(), CardInfo(0), 1.0f);
        // With i - 1 the cards stand at -CARD_GAP, 0 and +CARD_GAP around the middle of the
        // background.
        card->setPos(cx + CARD_GAP * static_cast<float>(i - 1), kCardRowY, true, false);
        cards_.push_back(std::move(card));
    }
}

// Frees the controls but leaves stakes and total alone, so the same bet can be sent again.
void RedBlackCardLayer::failRound() {
    endRequest(URLConst::API_METHOD_RED_BLACK_CARD);
    MainUIProxy::instance().showTopLabel(Lang::instance().parse(LangConst::REDBLACKCARD_RESULT_FAILED));
    lockControls(false);
}

// Checks the reply, reveals the cards, marks the winners and starts the payout display. Nothing on
// the board changes until all the cards have passed the check.
void RedBlackCardLayer::receiveResult(const Value& cards, int64_t reward) {
    endRequest(URLConst::API_METHOD_RED_BLACK_CARD);
    std::array<int, CARD_NUM> codes{};
    bool good = cards.is_array() && cards.size() == CARD_NUM;
    for (size_t i = 0; good && i < CARD_NUM; ++i) {
        const auto c = engine::val::integer(cards[i]);
        const auto n = engine::val::num(cards[i]);
        // Accepts only whole numbers from 0 to 51. The comparison with the number as sent turns
        // away fractions such as 12.5, and the loop stops at the first bad card.
        good = c && n && *n == static_cast<double>(*c) && *c >= 0 && *c <= 51;
        if (good) codes[i] = static_cast<int>(*c);
    }
    if (!good) {
        engine::log("RedBlackCardLayer: cards out of range: ", cards.dump());
        failRound();
        return;
    }
    // An unlock still pending from the previous deal would otherwise free the controls in the
    // middle of this one.
    if (enableTimer_) engine::scheduler().cancel(enableTimer_);
    enableTimer_ = 0;
    setChipListShown(false);
    lockControls(true);

    removeCards();
    const float cx = bg_->getContentSize().width / 2;
    for (int i = 0; i < CARD_NUM; ++i) {
        auto card = Card::create(bg_.get(), CardInfo(codes[static_cast<size_t>(i)]), 1.0f);
        card->setPos(cx + CARD_GAP * static_cast<float>(i - 1), kCardRowY, true, false);
        card->flipCard();
        cards_.push_back(std::move(card));
    }

    double sum = 0;
    Record rec;
    rec.cards = codes;
    rec.reward = reward;
    for (int a : winningAreas(codes)) {
        // Every winning area is marked, whether or not the player bet on it; flashing and the
        // record are for staked areas only.
        areas_[static_cast<size_t>(a - 1)].result->setVisible(true);
        if (const int64_t s = stake(a); s > 0) {
            startFlash(a);
            // The local total serves as a cross-check: 200 staked at odds of 2.5 would add 500. If
            // it differs from the reward, this is only logged, and the reply's amount is still
            // shown and recorded.
            sum += ODDS_LIST[static_cast<size_t>(a - 1)] * static_cast<double>(s);
            rec.detail.push_back(a);
        }
    }
    if (std::llround(sum) != reward)
        engine::log("RedBlackCardLayer: return ", reward, " differs from the stakes' ", sum);
    // Only rounds with a return are recorded. Past the limit the oldest entry, at the front, is
    // dropped.
    if (reward > 0) {
        records_.push_back(std::move(rec));
        if (records_.size() > RECORD_LIMIT_NUM) records_.erase(records_.begin());
    }
    // The payout display calls back later from a timer, so it gets a weak pointer and does nothing
    // if the window is gone.
    std::weak_ptr<Node> weak = weak_from_this();
    reward_->showReward(reward, [weak] {
        if (auto s = weak.lock()) std::static_pointer_cast<RedBlackCardLayer>(s)->endOfDeal();
    });
    // Unlocking has its own timer, separate from the one that leads to endOfDeal; which comes
    // first depends on the two time constants.
    enableTimer_ = scheduleWndTimer(WAIT_CARDS_TIME, [this] {
        enableTimer_ = 0;
        lockControls(false);
    });
}

// Blends two images in opposite phase: while one fades out the other fades in, over five steps,
// ending with the second one visible.
void RedBlackCardLayer::startFlash(int area) {
    Area& ar = areas_[static_cast<size_t>(area - 1)];
    // Without this, the timer of an earlier flash would hide the new one too soon.
    if (ar.flashTimer) engine::scheduler().cancel(ar.flashTimer);
    ar.flash->setVisible(true);
    ar.img1->stopAllActions();
    ar.img2->stopAllActions();
    ar.img1->setOpacity(255);
    ar.img2->setOpacity(0);
    const double t = RUNNING_TIME;
    using engine::fadeIn;
    using engine::fadeOut;
    ar.img1->runAction(engine::seq(fadeOut(t), fadeIn(t), fadeOut(t), fadeIn(t), fadeOut(t)));
    ar.img2->runAction(engine::seq(fadeIn(t), fadeOut(t), fadeIn(t), fadeOut(t), fadeIn(t)));
    engine::Node* flash = ar.flash.get();
    ar.flashTimer = scheduleWndTimer(FLASH_BASE_TIME, [this, area, flash] {
        // Zero means no timer is pending, so startFlash will not cancel one that has already run.
        areas_[static_cast<size_t>(area - 1)].flashTimer = 0;
        flash->setVisible(false);
    });
}

void RedBlackCardLayer::endOfDeal() {
    const int64_t money = self().effectiveMoney();
    // Stakes stay for another round unless they exceed the balance or fall below a hundredth of
    // it. With 50,000 left, a total of 500 stays, while 499 is cleared because 49,900 is less than
    // 50,000.
    if (totalBet_ > money || totalBet_ * 100 < money) clearBoard();
    placeBackCards();
    for (auto& ar : areas_) ar.result->setVisible(false);
}

// Resets chip stacks, marks, stakes and total in one go, since a total that no longer matched the
// stakes would distort the free chips. The panel comes last because it reads that total.
void RedBlackCardLayer::clearBoard() {
    for (auto& ar : areas_) {
        if (ar.chips) ar.chips->dispose();
        ar.chips.reset();
        ar.select->setSelected(false);
    }
    selectBets_.fill(0);
    totalBet_ = 0;
    totalLabel_->setString("0");
    updateBetPanel(false);
}

// The page receives its own copy of the records and is attached beside this window, not inside it,
// so later rounds do not alter an open page.
void RedBlackCardLayer::openRecord() { RedBlackCardRecordLayer::create(getParent(), records_, scale_); }

void RedBlackCardLayer::openRule() { RedBlackCardRuleLayer::create(getParent(), scale_); }

void RedBlackCardLayer::dispose() {
    // Holds the window alive until the end of this method, even if the base class drops the last
    // other owner.
    auto keep = shared_from_this();
    for (auto& ar : areas_) {
        if (ar.chips) ar.chips->dispose();
        ar.chips.reset();
    }
    removeCards();
    Wnd::dispose();
}

// ---------------------------------------------------------------- reward display

RedBlackCardRewardLayer::RedBlackCardRewardLayer(float scale)
    : Wnd({}, WndParams{nullptr, 0, 1, false, std::string(LAYOUT), {}}), scale_(scale) {
    setName("RedBlackCardRewardLayer");
}

// Turns an amount into image names, one per character after the sign. A text of "1,500" gives
// plus, chip_1, comma, chip_5, chip_0, chip_0; zero also gets a plus. Any other character partNum
// returns needs a matching chip_ image.
std::vector<std::string> RedBlackCardRewardLayer::iconNames(int64_t reward) {
    // A negative return is a loss: its sign, never the win's plus.
    std::vector<std::string> out{reward < 0 ? "minus" : "plus"};
    for (char c : StringTools::partNum(reward < 0 ? -reward : reward)) {
        if (c == '.') out.emplace_back("dot");
        else if (c == ',') out.emplace_back("comma");
        else out.push_back(std::string("chip_") + c);
    }
    return out;
}

// Shows the amount as a centred row of images, then hides the layer and runs the callback. The
// layer is reused, so the icons of the last round are removed first.
void RedBlackCardRewardLayer::showReward(int64_t reward, std::function<void()> callBack) {
    for (auto& s : icons_) s->removeFromParent(true);
    icons_.clear();
    if (reward > 0) rain();
    float width = 0;
    for (const auto& name : iconNames(reward)) {
        auto s = std::make_shared<engine::Sprite>(std::string(ICON_PATH) + name + ".png");
        s->setName("rewardIcon");
        s->setAnchorPoint({0, 0.5f});
        s->setScale(scale_);
        // The full width has to be known before any icon can be placed, hence two passes. A row
        // 200 wide in an 800 wide window starts at 300.
        width += s->getContentSize().width * scale_;
        icons_.push_back(s);
    }
    const engine::Size win = engine::director().getWinSize();
    const engine::Vec2 o = engine::director().getVisibleOrigin();
    float x = o.x + (win.width - width) / 2;
    for (auto& s : icons_) {
        s->setPosition({x, o.y + win.height / 2});
        x += s->getContentSize().width * scale_;
        addChild(s, 2);
    }
    setVisible(true);
    // The callback moves into the timer and runs after the layer is hidden; an empty one is
    // skipped.
    scheduleWndTimer(REWARD_STAY_TIME, [this, cb = std::move(callBack)] {
        setVisible(false);
        if (cb) cb();
    });
}

void RedBlackCardRewardLayer::rain() {
    for (auto& c : coins_) c->removeFromParent(true);
    coins_.clear();
    // Draws 1 to 20, halves it, adds 10 and cuts the fraction: 1 gives 10 and 20 gives 20, so 10
    // to 20 coins fall.
    const int count = static_cast<int>(std::uniform_int_distribution<int>(1, 20)(rng()) / 2.0 + 10);
    const engine::Size win = engine::director().getWinSize();
    const engine::Vec2 o = engine::director().getVisibleOrigin();
    const float cx = o.x + win.width / 2, cy = o.y + win.height / 2;
    for (int i = 0; i < count; ++i) {
        ArmatureParams p;
        p.armatureType = ArmatureManager::OTHER;
        p.id = ArmatureManager::OTHER_SINGLECOIN;
        p.parent = this;
        p.isLoop = false;
        const float s = static_cast<float>(uniform(0.15, 0.25));
        const bool mirror = uniform(0, 1) < 0.5;
        // A negative horizontal scale mirrors the image, so that about half the coins face the
        // other way.
        p.scaleX = mirror ? -s : s;
        p.scaleY = s;
        // Coins start within a quarter of the window's width either side of the centre, a quarter
        // of its height above it, and drop to the middle in up to one second.
        p.x = cx + static_cast<float>(uniform(-0.25, 0.25)) * win.width;
        p.y = cy + win.height / 4;
        auto coin = ArmatureManager::instance().createArmature(p);
        if (!coin) continue;
        coin->setName("rewardCoin");
        // The coin owns its action, so a strong pointer inside the action would form a cycle and
        // keep both alive.
        std::weak_ptr<engine::Armature> weak = coin;
        coin->runAction(engine::seq(engine::easeIn(engine::moveTo(uniform(0, 1), {coin->getPosition().x, cy})),
                                    engine::callFunc([weak] {
                                        if (auto c = weak.lock()) c->getAnimation()->playWithIndex(0);
                                    })));
        coins_.push_back(coin);
    }
}

// ---------------------------------------------------------------- record page

RedBlackCardRecordLayer::RedBlackCardRecordLayer(float scale, std::vector<RedBlackCardLayer::Record> records)
    : Wnd({}, WndParams{nullptr, 20, 1, true, LAYOUT, {}}), scale_(scale), records_(std::move(records)) {
    setName("RedBlackCardRecordLayer");
}

RedBlackCardRecordLayer::~RedBlackCardRecordLayer() = default;

std::shared_ptr<RedBlackCardRecordLayer> RedBlackCardRecordLayer::create(engine::Node* parent,
                                                                         std::vector<RedBlackCardLayer::Record> records,
                                                                         float scale) {
    auto w = makeWnd<RedBlackCardRecordLayer>(scale, std::move(records));
    w->attachTo(parent, eventwnd::kPageZ);
    return w;
}

// Each area name is followed by a comma, the last one included, before the names and the amount go
// into the translated text.
std::string RedBlackCardRecordLayer::rowText(const RedBlackCardLayer::Record& r) {
    std::string names;
    for (int a : r.detail) names += areaName(a) + ",";
    return Lang::instance().parse(LangConst::REDBLACKCARD_RECORD_LABEL, {names, StringTools::partNum(r.reward)});
}

void RedBlackCardRecordLayer::onOpen() {
    addDim();
    eventwnd::placeLayout(layout(), Value::object(), scale_);
    list_ = need<engine::ListView>("panel");
    onClick(need<engine::Button>("closeButton"), [this] { dispose(); });
    setKeyText("recordTitle", LangConst::REDBLACKCARD_RECORD);
    setText("recordEmpty", records_.empty() ? Lang::instance().parse(LangConst::REDBLACKCARD_RECORD_EMPTY) : "");
    const engine::Size row{500, 60};
    // Rows follow the order of the records, which the game window appends to, so the oldest round
    // is on top.
    for (const auto& r : records_) {
        auto item = std::make_shared<engine::Layout>();
        item->setName("recordRow");
        item->setContentSize(row);
        for (int i = 0; i < RedBlackCardLayer::CARD_NUM; ++i) {
            auto c = Card::create(item.get(), CardInfo(r.cards[static_cast<size_t>(i)]), 0.6f);
            // The cards stand at 30, 82 and 134, which leaves room for the label starting at 170.
            c->setPos(30 + 52 * static_cast<float>(i), row.height / 2, true, true);
            cards_.push_back(std::move(c));
        }
        auto label = std::make_shared<engine::Text>(rowText(r), "Tahoma", 15);
        label->setName("recordLabel");
        // A fixed area lets a long list of names wrap inside the row: 170 + 320 ends at 490 of
        // 500.
        label->setTextAreaSize({320, 56});
        label->setTextVerticalAlignment(engine::TextVAlign::Center);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition({170, row.height / 2});
        item->addChild(label);
        list_->pushBackCustomItem(item);
    }
}

// ---------------------------------------------------------------- rules page

RedBlackCardRuleLayer::RedBlackCardRuleLayer(float scale)
    : Wnd({}, WndParams{nullptr, 20, 1, true, LAYOUT, {}}), scale_(scale) {
    setName("RedBlackCardRuleLayer");
}

std::shared_ptr<RedBlackCardRuleLayer> RedBlackCardRuleLayer::create(engine::Node* parent, float scale) {
    auto w = makeWnd<RedBlackCardRuleLayer>(scale);
    w->attachTo(parent, eventwnd::kPageZ);
    return w;
}

void RedBlackCardRuleLayer::onOpen() {
    addDim();
    eventwnd::placeLayout(layout(), Value::object(), scale_);
    onClick(need<engine::Button>("closeButton"), [this] { dispose(); });
    setKeyText("ruleTitle", LangConst::GLOBAL_RULES);
    const std::array<std::string_view, 4> lines{LangConst::REDBLACKCARD_RULE_1, LangConst::REDBLACKCARD_RULE_2,
                                                LangConst::REDBLACKCARD_RULE_3, LangConst::REDBLACKCARD_RULE_4};
    // The layout's lines are numbered from 1, so a further rule needs both an entry in the array
    // and a widget named ruleLine5.
    for (size_t i = 0; i < lines.size(); ++i) setKeyText("ruleLine" + std::to_string(i + 1), lines[i]);
    setKeyText("ruleOdds", LangConst::REDBLACKCARD_RULE_ODDS);
}
