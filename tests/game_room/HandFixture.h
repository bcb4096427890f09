#pragma once
// A table whose hands are played by publishing the table server's messages, and
// readers of what the hand layer shows: cards by holder name, stacks, badges.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "RoomFixture.h"
#include "app/room/TableConst.h"
#include "app/utils/StringTools.h"
#include "app/views/table/Card.h"
#include "engine/core/Sprite.h"

class HandFixture : public RoomFixture {
protected:
    static constexpr uint16_t FOLDED = 269, CHECKED = 271, CALLED = 273, RAISED = 275, PRIVATE_CARDS = 277,
                              TABLE_INFO = 512, GAME_WAIT = 513, NEXT_BET_ROUND = 514, NEXT_TURN = 515, SHOW_DOWN = 516,
                              SETTLE = 517, BET_POOLS = 518;

    struct Player {
        int seat;
        int64_t pid;
        int64_t chips;
        int status = 1;
    };

    void SetUp() override {
        RoomFixture::SetUp();
        // Actions step only on the running scene.
        engine::director().replaceScene(openScene());
        engine::scheduler().advance(0.05);
    }

    template <class T>
    static engine::Value arr(const std::vector<T>& v) {
        engine::Value a = engine::Value::array();
        for (const auto& x : v) a.push_back(x);
        return a;
    }

    static void run(double seconds) { engine::scheduler().advance(seconds, 0.02); }

    // The players sit down and the table waits for the next hand.
    void seatPlayers(std::vector<Player> ps) {
        players_ = std::move(ps);
        engine::Value rows = engine::Value::array();
        for (const auto& p : players_)
            rows.push_back({{"seat", p.seat - 1}, {"player_id", p.pid}, {"status", p.status}, {"chips", p.chips}});
        publishTable(std::move(rows));
    }

    // The table as the server sends it: the seat rows, the blinds' seats and the street (button at seat 0).
    void publishTable(engine::Value rows, int blindSeat = 0, int smallBlindSeat = 0, int period = 0) {
        publish(TABLE_INFO, {{"rule_id", RULE},
                             {"blind_seat", blindSeat},
                             {"small_blind_seat", smallBlindSeat},
                             {"dealer_seat", 0},
                             {"period", period},
                             {"players", std::move(rows)}});
    }

    Player* byPid(int64_t pid) {
        for (auto& p : players_)
            if (p.pid == pid) return &p;
        return nullptr;
    }
    Player* bySeat(int seat) {
        for (auto& p : players_)
            if (p.seat == seat) return &p;
        return nullptr;
    }

    // A betting round begins; `bets` are the round bets by seat (the blinds at the pre-flop).
    void round(int period, int sb, int bb, int dealer, std::vector<std::pair<int, int64_t>> bets = {},
               std::vector<int> board = {}) {
        engine::Value rows = engine::Value::array();
        for (auto& p : players_) {
            for (auto& [s, b] : bets)
                if (s == p.seat && period == 1) p.chips -= b;
            engine::Value row = {{"player_id", p.pid}, {"status", p.status}, {"chips", p.chips}};
            if (period == 1) row["last_action"] = p.status == 1 ? 0 : 8;
            rows.push_back(row);
        }
        engine::Value chips = engine::Value::array();
        for (auto& [s, b] : bets) chips.push_back({{"seat", s - 1}, {"chips", b}});
        // After the pre-flop every seat of the hand starts the round with no bet, as the server says.
        if (period != 1)
            for (auto& p : players_) chips.push_back({{"seat", p.seat - 1}, {"chips", 0}});
        engine::Value body = {{"period", period},          {"blind_seat", bb - 1}, {"small_blind_seat", sb - 1},
                              {"dealer_seat", dealer - 1}, {"players", rows},      {"seat_chips", chips}};
        if (!board.empty()) body["public_cards"] = arr(board);
        publish(NEXT_BET_ROUND, inRoom(body));
    }
    void turn(int64_t pid) { publish(NEXT_TURN, inRoom({{"player_id", pid}, {"count_down", 15}})); }
    void holeCards(int a, int b) { publish(PRIVATE_CARDS, inRoom({{"player_id", SELF}, {"cards", {a, b}}})); }
    // A call or raise to a round bet of `bet`.
    void bet(uint16_t id, int64_t pid, int64_t bet) {
        auto* p = byPid(pid);
        int64_t before = 0;
        for (auto& [s, rec] : table().seatsInfo)
            if (rec.playerId == pid) before = rec.bet;
        p->chips -= bet - before;
        publish(id, inRoom({{"player_id", pid}, {"seat_chips", bet}, {"chips", p->chips}}));
    }
    void fold(int64_t pid) {
        auto* p = byPid(pid);
        int64_t b = 0;
        for (auto& [s, rec] : table().seatsInfo)
            if (rec.playerId == pid) b = rec.bet;
        publish(FOLDED, inRoom({{"player_id", pid}, {"seat_chips", b}, {"chips", p->chips}}));
    }
    void pools(int period, std::vector<int64_t> amounts) {
        publish(BET_POOLS, inRoom({{"period", period}, {"bet_pools", arr(amounts)}}));
    }
    struct Result {
        int64_t pid;
        std::vector<int64_t> shares;
        std::vector<int> cards;  // shown cards, none for a folded player
    };
    // The settle: every player's new stack is his stack plus his shares.
    void settle(const std::vector<Result>& results, std::vector<int> board) {
        engine::Value rows = engine::Value::array();
        for (const auto& r : results) {
            auto* p = byPid(r.pid);
            for (auto s : r.shares) p->chips += s;
            engine::Value row = {{"player_id", r.pid}, {"settle_chips", arr(r.shares)}, {"chips", p->chips}};
            if (!r.cards.empty()) row["private_cards"] = arr(r.cards);
            rows.push_back(row);
        }
        engine::Value body = {{"players", rows}};
        if (!board.empty()) body["public_cards"] = arr(board);
        publish(SETTLE, inRoom(body));
    }

    // --- What the hand layer shows

    std::shared_ptr<engine::Node> hand(const std::string& name) const {
        auto layer = scene_ ? scene_->hand().layer() : nullptr;
        return layer ? layer->getChildByName(name) : nullptr;
    }
    static std::string img(int code) {
        CardInfo c(code);
        return CardConst::cardImage(c.cardSuit, c.cardNum);
    }
    // The face of a drawn card once fully turned up, "back" while it is not, "-" when not drawn.
    std::string face(const std::string& holder) const {
        auto h = hand(holder);
        if (!h) return "-";
        auto f = std::dynamic_pointer_cast<engine::Sprite>(h->getChildByName("cardFace"));
        auto b = h->getChildByName("cardBack");
        if (!f || !b) return "-";
        if (f->isVisible() && f->getScaleX() > 0.01f && b->getScaleX() < 0.01f) return f->getFile();
        return "back";
    }
    bool greyed(const std::string& holder) const {
        auto h = hand(holder);
        auto f = h ? h->getChildByName("cardFace") : nullptr;
        auto g = f ? f->getChildByName("cardGrey") : nullptr;
        return g && g->isVisible();
    }
    bool bordered(const std::string& holder) const {
        auto h = hand(holder);
        auto f = h ? h->getChildByName("cardFace") : nullptr;
        auto g = f ? f->getChildByName("cardBorder") : nullptr;
        return g && g->isVisible();
    }
    float cardY(const std::string& holder) const {
        auto h = hand(holder);
        auto f = h ? h->getChildByName("cardFace") : nullptr;
        return f ? f->getPositionY() : -1;
    }
    // The amount label of a stack ("" when the stack is not drawn) and its chips.
    std::string stack(const std::string& name) const {
        auto h = hand(name);
        auto l = h ? std::dynamic_pointer_cast<engine::Label>(h->getChildByName("chipLabel")) : nullptr;
        return l ? l->getString() : "";
    }
    size_t chipsIn(const std::string& name) const {
        auto h = hand(name);
        size_t n = 0;
        if (h)
            for (const auto& c : h->getChildren())
                if (c->getName() == "chip") ++n;
        return n;
    }
    static std::string amount(int64_t v) { return StringTools::partNum(v); }
    bool backShown(int seat, int k) const {
        auto b = hand("cardBack_" + std::to_string(seat) + "_" + std::to_string(k));
        return b && b->isVisible();
    }
    // The badge's win glow, and the hand its status plate names while it glows.
    bool glowing(int seat) const {
        auto n = seatNode(seat);
        auto g = n ? n->findByName("winBg") : nullptr;
        return g && g->isVisible();
    }
    std::string handName(int seat) const {
        if (!glowing(seat)) return "";
        auto n = seatNode(seat);
        auto plate = n->findByName("statusImage");
        auto l = plate ? std::dynamic_pointer_cast<engine::Label>(plate->findByName("action")) : nullptr;
        return l && plate->isVisible() ? l->getString() : "";
    }

    std::vector<Player> players_;
};
