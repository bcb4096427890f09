/*
 * Works out what a player may do from the stakes and seat records: raise limits, the buttons of
 * the own turn, the choices armed in advance and how an armed one plays out. The functions hold no
 * state of their own. A round's raising record starts in roundRaising, changes through afterAction
 * after a seat acts, and is read by mayRaise.
 */
#include "app/room/TableRules.h"

#include <algorithm>

#include "app/const/RoomConst.h"

namespace table_rules {

namespace {

const SeatsInfo* rec(const TableInfo& t, int seat) {
    auto it = t.seatsInfo.find(seat);
    return it == t.seatsInfo.end() ? nullptr : &it->second;
}

int64_t totalOf(const SeatsInfo* r) { return r ? r->money + r->bet : 0; }

}  // namespace

int64_t highestBet(int64_t current, int64_t bet, int64_t bigBlind) {
    int64_t x = std::max(current, bet);
    // A level below the big blind counts as a full one: 30 at a big blind of 100 gives 100, while
    // 0 stays 0.
    if (x > 0 && x < bigBlind) x = bigBlind;
    return x;
}

Raising roundRaising(int64_t step, int64_t level) {
    Raising r;
    r.step = step;
    r.fullLevel = level;
    return r;
}

void afterAction(Raising& r, int seat, int64_t before, int64_t newBet) {
    // Only a full raise reopens the betting. With step 100 and level 100, a bet to 250 sets step
    // 150 and level 250 and leaves that seat alone in acted. An all-in to 300 then adds just 50,
    // so it changes neither and merely joins acted.
    if (newBet > before && newBet - r.fullLevel >= r.step) {
        r.step = newBet - r.fullLevel;
        r.fullLevel = newBet;
        r.acted = {seat};
        return;
    }
    r.acted.insert(seat);
}

bool mayRaise(const Raising& r, int seat) { return r.acted.count(seat) == 0; }

int64_t roundRaiseStep(int playingState, int64_t bigBlind, int64_t highestBlind) {
    if (playingState == RoomConst::STATE_PREFLOP) return std::max(bigBlind, highestBlind);
    return bigBlind;
}

bool inHand(const TableInfo& t, int seat, const std::set<int>& folded) {
    const SeatsInfo* r = rec(t, seat);
    return r && r->playerId > 0 && r->status == RoomConst::PLAYER_STATE_PLAYING && !folded.count(seat);
}

std::set<int> foldedSeats(const TableInfo& t) {
    std::set<int> out;
    if (t.playingState <= RoomConst::STATE_WAIT) return out;
    for (const auto& [s, r] : t.seatsInfo)
        if (r.playerId > 0 && r.status == RoomConst::PLAYER_STATE_PLAYING && r.lastAction == RoomConst::PLAYER_FOLD)
            out.insert(s);
    return out;
}

int64_t minRaise(int64_t highest, int64_t step, int64_t bigBlind, int64_t total) {
    // The stack limit comes last, so a short stack's minimum is all it has: highest 200, step 100
    // and total 250 give 250, not 300.
    return std::min(std::max(bigBlind, highest + step), total);
}

int64_t maxRaise(const TableInfo& t, int seat, int seatCount, const std::set<int>& folded) {
    const SeatsInfo* me = rec(t, seat);
    const int64_t tp = totalOf(me), bp = me ? me->bet : 0;
    // Beyond this point the maximum is what the richest opponent still in the hand can match: 1000
    // against 400 and 600 gives 600. An opponent with at least as much frees the whole stack, and
    // 0 means nobody can go above the own bet.
    if (tp <= t.bigBlindBet) return tp;
    int64_t cand = 0;
    for (int s = 1; s <= seatCount; ++s) {
        if (s == seat || !inHand(t, s, folded)) continue;
        const int64_t to = totalOf(rec(t, s));
        if (to >= tp) return tp;
        if (to > bp) cand = std::max(cand, to);
    }
    return cand;
}

bool covered(const TableInfo& t, int seat, int seatCount, const std::set<int>& folded, int64_t total) {
    for (int s = 1; s <= seatCount; ++s)
        if (s != seat && inHand(t, s, folded) && totalOf(rec(t, s)) >= total) return true;
    return false;
}

TurnOffer ownTurn(const Stakes& st, int64_t maxRaiseTotal, bool opponentCovers, bool reopened) {
    TurnOffer o;
    const int64_t B = st.bet, M = st.money, T = st.total(), X = st.highest, BB = st.bigBlind;
    // Counts the buttons in use, so that all-in can take a place left free further down.
    int shown = 1;  // fold
    o.check = B >= X;
    if (o.check) ++shown;
    o.call = B < X && X < T;
    if (o.call) {
        o.callAmount = X - B;
        ++shown;
    }
    const int64_t mx = maxRaiseTotal, mn = minRaise(X, st.step, BB, T);
    if (!reopened) {
        // A short all-in left nothing to raise: calling it is all there is.
    } else if (mn <= mx && mn != T) {
        o.raise = true;
        o.raiseStart = std::max(X + st.step, BB);
        o.raiseMin = mn;
        o.raiseMax = mx;
    } else if (mn > mx && !(o.call && X >= mx)) {
        // The minimum exceeds what opponents can match, so the raise shrinks to one fixed amount:
        // minimum 400 with maximum 300 offers exactly 300. It is left out when a call already
        // reaches that maximum.
        o.raise = true;
        o.raiseStart = o.raiseMin = o.raiseMax = mx;
    }
    if (o.raise) ++shown;
    o.allinAllowed = M > 0 && (T <= X || (reopened && opponentCovers));
    // Two buttons mean fold plus one other, normally check or call, so the raise place is free;
    // with fold alone, all-in stands in the call place. With three shown it gets no place.
    if (o.allinAllowed && shown == 2) o.allin = TurnOffer::AllinAt::RaisePlace;
    if (o.allinAllowed && shown == 1) o.allin = TurnOffer::AllinAt::CallPlace;
    return o;
}

PreOffer preActions(const Stakes& st, int64_t shownCallX, bool callXArmed) {
    PreOffer o;
    const int64_t B = st.bet, T = st.total(), X = st.highest;
    o.autoCheck = B >= X;
    if (T >= X) {
        // An armed call is dropped once its price changes: armed at 100, it falls away when 200 is
        // due. A stack that cannot reach the highest bet skips this and keeps the defaults.
        o.dropCallX = callXArmed && X - B != shownCallX;
        o.callX = X - B;
    }
    o.showCallX = o.callX > 0 && !o.autoCheck;
    return o;
}

int autoPlay(int armed, const Stakes& st, int64_t callXAmount) {
    const int64_t B = st.bet, X = st.highest, T = st.total();
    if (armed <= 0) return 0;
    // With nothing to pay, any armed choice checks, so CHECK_OR_FOLD folds only when facing a bet.
    if (B >= X) return RoomConst::PLAYER_CHECK;
    switch (armed) {
        case RoomConst::CHECK_OR_FOLD: return RoomConst::PLAYER_FOLD;
        case RoomConst::AUTO_CALL: return RoomConst::PLAYER_CALL;
        // Calls only at the exact amount agreed to and with chips left over: 100 on top of a bet
        // of 50 needs a highest bet of 150 and a total above 150.
        case RoomConst::CALL_X: return callXAmount + B == X && T > X ? RoomConst::PLAYER_CALL : 0;
        default: return 0;
    }
}

}  // namespace table_rules
