// AMF3 codec and frame reader throughput on a realistic table message.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/Amf3.h"
#include "engine/services/Frame.h"

using engine::Value;

namespace {

using Members = std::vector<std::pair<std::string, Value>>;

// The table record as the client holds it: the head's members and nine seat rows.
Value tableValue(const Members& head, Members (*rowOf)(int seat)) {
    Value players = Value::array();
    for (int seat = 0; seat < 9; ++seat) {
        Value row = Value::object();
        for (auto& [k, v] : rowOf(seat)) row[k] = v;
        players.push_back(row);
    }
    Value t = Value::object();
    for (auto& [k, v] : head) t[k] = v;
    t["players"] = players;
    return t;
}

// A TABLE_INFO-like record: the hand's state and 9 seat rows, members in the
// order a server class declares them.
Members seatRow(int seat) {
    return {{"seatId", seat},
            {"playerId", 1000000 + seat * 7919},
            {"userId", "fb_" + std::to_string(100000000 + seat)},
            {"name", "Player Nama " + std::to_string(seat)},
            {"money", 125000000LL + seat * 3333},  // beyond 29 bits: a double
            {"chips", 50000 + seat * 250},
            {"bet", seat % 3 == 0 ? 0 : 2000},
            {"state", seat % 4},
            {"vip", seat % 2 == 0},
            {"level", 12 + seat},
            {"photo", "http://img.example/avatar/" + std::to_string(seat) + ".jpg"},
            {"cards", Value::array({seat, 13 + seat})},
            {"giftId", 0},
            {"isAuto", false}};
}

Members tableHead() {
    return {{"roomId", 10234},
            {"ruleId", 3},
            {"state", 2},
            {"currentSeat", 4},
            {"dealerSeat", 1},
            {"smallBlindSeat", 2},
            {"bigBlindSeat", 3},
            {"smallBlind", 500},
            {"bigBlind", 1000},
            {"pots", Value::array({12000, 3500})},
            {"publicCards", Value::array({4, 17, 30})},
            {"turnTime", 15},
            {"leftTime", 11.5}};
}

Value tableInfo() { return tableValue(tableHead(), seatRow); }

// The same record as a server sending typed objects writes it: sealed members in
// declaration order (not sorted), the rows sharing one traits definition.
void u29(std::string& out, uint32_t v) {
    if (v < 0x80) {
        out += char(v);
    } else if (v < 0x4000) {
        out += char((v >> 7) | 0x80);
        out += char(v & 0x7F);
    } else {
        out += char((v >> 14) | 0x80);
        out += char(((v >> 7) & 0x7F) | 0x80);
        out += char(v & 0x7F);
    }
}
void inlineText(std::string& out, const std::string& s) {
    u29(out, uint32_t(s.size() << 1) | 1);
    out += s;
}
void typedObject(std::string& out, const std::string& cls, const Members& members, int traitsRef) {
    out += char(0x0A);
    if (traitsRef < 0) {
        u29(out, uint32_t(members.size() << 4) | 0x03);  // inline traits, sealed only
        inlineText(out, cls);
        for (const auto& m : members) inlineText(out, m.first);
    } else {
        u29(out, uint32_t(traitsRef << 2) | 0x01);
    }
    for (const auto& m : members) engine::amf3::encodeTo(out, m.second);
}
std::string typedTableInfo() {
    std::string out;
    auto head = tableHead();
    head.emplace_back("players", nullptr);
    out += char(0x0A);
    u29(out, uint32_t(head.size() << 4) | 0x03);
    inlineText(out, "TableInfo");
    for (const auto& m : head) inlineText(out, m.first);
    head.pop_back();
    for (const auto& m : head) engine::amf3::encodeTo(out, m.second);
    out += char(0x09);
    u29(out, (9 << 1) | 1);
    out += char(0x01);
    for (int seat = 0; seat < 9; ++seat) typedObject(out, "SeatRow", seatRow(seat), seat == 0 ? -1 : 1);
    return out;
}

// The record as a server of our own writes it: anonymous objects whose members
// come in the order the server adds them (not sorted), the rows' traits and every
// repeated name and text sent by reference, as AMF3 writers do.
Members serverSeatRow(int seat) {
    return {{"player_id", 1000000 + seat * 7919},
            {"seat_id", seat},
            {"chips", 50000 + seat * 250},
            {"nick_name", "Player Nama " + std::to_string(seat)},
            {"head_url", "http://img.example/avatar/" + std::to_string(seat) + ".jpg"},
            {"money", 125000000LL + seat * 3333},  // beyond 29 bits: a double
            {"user_id", "fb_" + std::to_string(100000000 + seat)},
            {"bet_chips", seat % 3 == 0 ? 0 : 2000},
            {"status", seat % 4},
            {"is_vip", seat % 2 == 0},
            {"level", 12 + seat},
            {"hand_cards", Value::array({seat, 13 + seat})},
            {"gift_id", 0},
            {"is_auto", false}};
}

Members serverTableHead() {
    return {{"room_id", 10234},
            {"rule_id", 3},
            {"game_status", 2},
            {"current_seat", 4},
            {"dealer_seat", 1},
            {"sb_seat", 2},
            {"bb_seat", 3},
            {"small_blind", 500},
            {"big_blind", 1000},
            {"pots", Value::array({12000, 3500})},
            {"public_cards", Value::array({4, 17, 30})},
            {"turn_time", 15},
            {"left_time", 11.5}};
}

Value serverTableValue() { return tableValue(serverTableHead(), serverSeatRow); }

// A writer of its own, not the client's encoder.
class ServerWriter {
public:
    std::string out;

    void text(const std::string& s) {
        if (s.empty()) {
            out += char(0x01);
            return;
        }
        for (size_t i = 0; i < strings_.size(); ++i) {
            if (strings_[i] == s) {
                u29(out, uint32_t(i << 1));
                return;
            }
        }
        strings_.push_back(s);
        inlineText(out, s);
    }
    void value(const Value& v) {
        if (v.is_boolean()) {
            out += char(v.get<bool>() ? 0x03 : 0x02);
        } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < (1 << 21)) {
            out += char(0x04);
            u29(out, uint32_t(v.get<int64_t>()));
        } else if (v.is_number()) {
            out += engine::amf3::encode(Value(v.get<double>()));
        } else if (v.is_string()) {
            out += char(0x06);
            text(v.get<std::string>());
        } else if (v.is_array()) {
            out += char(0x09);
            u29(out, uint32_t(v.size() << 1) | 1);
            out += char(0x01);
            for (const auto& e : v) value(e);
        } else {
            out += char(0x01);
        }
    }
    void object(const Members& members, const std::function<void(const std::string&)>& special = {}) {
        out += char(0x0A);
        if (anonymousTraits_ < 0) {
            out += char(0x0B);  // inline traits, dynamic, no sealed members
            out += char(0x01);  // anonymous
            anonymousTraits_ = traits_++;
        } else {
            u29(out, uint32_t(anonymousTraits_ << 2) | 0x01);
        }
        for (const auto& [k, v] : members) {
            text(k);
            value(v);
        }
        if (special) special("players");
        out += char(0x01);
    }

private:
    std::vector<std::string> strings_;
    int traits_ = 0;
    int anonymousTraits_ = -1;
};

std::string serverTableInfo() {
    ServerWriter w;
    w.object(serverTableHead(), [&](const std::string& key) {
        w.text(key);
        w.out += char(0x09);
        u29(w.out, (9 << 1) | 1);
        w.out += char(0x01);
        for (int seat = 0; seat < 9; ++seat) w.object(serverSeatRow(seat));
    });
    return w.out;
}

// A number-dense table message: rows of seats made of many small integers and
// doubles (stacks, bets, timers, odds), as a table server's full snapshot is.
Members denseSeatRow(int seat) {
    return {{"seat", seat},
            {"player_id", 1000000 + seat * 7919},
            {"status", seat % 3},
            {"chips", 50000 + seat * 250},
            {"bet", seat % 3 == 0 ? 0 : 2000},
            {"last_bet", seat % 2 == 0 ? 0 : 1000},
            {"last_action", seat % 9},
            {"money", 125000000.0 + seat * 3333.5},
            {"win_rate", 0.125 * seat},
            {"vip", seat % 4},
            {"level", 12 + seat},
            {"exp", 3400 + seat * 17},
            {"hands", 900 + seat},
            {"wins", 120 + seat},
            {"gift_id", seat % 5},
            {"timeout", 0},
            {"left_time", 11.5 - seat},
            {"auto_buyin", seat % 2},
            {"settle_chips", Value::array({0, seat * 100, 0})},
            {"private_cards", Value::array({seat, 13 + seat})}};
}

Members denseTableHead() {
    return {{"room_id", 10234},
            {"rule_id", 3},
            {"period", 2},
            {"blind_seat", 3},
            {"small_blind_seat", 2},
            {"dealer_seat", 1},
            {"current_player", 1007919},
            {"count_down", 11},
            {"small_blind", 500},
            {"blind_times", 1},
            {"most_raise_amount", 1000},
            {"host_fee", 0},
            {"serial", 81234},
            {"turn_time", 15.0},
            {"rake", 0.05},
            {"pot_odds", 0.333},
            {"bet_pools", Value::array({12000, 3500, 800})},
            {"public_cards", Value::array({4, 17, 30})}};
}

std::string denseTableInfo() {
    ServerWriter w;
    w.object(denseTableHead(), [&](const std::string& key) {
        w.text(key);
        w.out += char(0x09);
        u29(w.out, (9 << 1) | 1);
        w.out += char(0x01);
        for (int seat = 0; seat < 9; ++seat) w.object(denseSeatRow(seat));
    });
    return w.out;
}
Value denseTableValue() { return tableValue(denseTableHead(), denseSeatRow); }

// Decoding (and freeing the result, as every message's record is) of one body.
void BM_Amf3Decode(benchmark::State& state, const std::string& bytes, const Value& expected) {
    if (engine::amf3::decode(bytes).value != expected) state.SkipWithError("decodes differently");
    for (auto _ : state) {
        auto r = engine::amf3::decode(bytes);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["message_bytes"] = double(bytes.size());
}
// Rows as our own encoder writes them: anonymous objects, keys sorted.
BENCHMARK_CAPTURE(BM_Amf3Decode, anonymous_rows, engine::amf3::encode(tableInfo()), tableInfo())->Repetitions(5);
BENCHMARK_CAPTURE(BM_Amf3Decode, typed_rows, typedTableInfo(), tableInfo())->Repetitions(5);
BENCHMARK_CAPTURE(BM_Amf3Decode, server_rows_in_insertion_order, serverTableInfo(), serverTableValue())->Repetitions(5);
BENCHMARK_CAPTURE(BM_Amf3Decode, number_dense_rows, denseTableInfo(), denseTableValue())->Repetitions(5);

// The floor for any decoder into the dynamic value: building (copying) the same
// tree a decode benchmark builds and freeing it, with no parsing at all. Each
// message's floor is named as its decode benchmark (number_dense_rows beside
// BM_Amf3Decode/number_dense_rows), so the two divide.
void BM_ValueCopyBaseline(benchmark::State& state, const std::string& bytes, const Value& v) {
    for (auto _ : state) {
        Value copy = v;
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["message_bytes"] = double(bytes.size());
}
BENCHMARK_CAPTURE(BM_ValueCopyBaseline, anonymous_rows, engine::amf3::encode(tableInfo()), tableInfo());
BENCHMARK_CAPTURE(BM_ValueCopyBaseline, number_dense_rows, denseTableInfo(), denseTableValue())->Repetitions(5);

void BM_Amf3Encode(benchmark::State& state) {
    const Value v = tableInfo();
    size_t size = 0;
    std::string out;
    for (auto _ : state) {
        out.clear();
        engine::amf3::encodeTo(out, v);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_Amf3Encode);

// 1000 small frames per feed, read one by one.
void BM_FrameReaderSmallFrames(benchmark::State& state) {
    std::string chunk;
    for (int i = 0; i < 1000; ++i) engine::frame::encodeTo(chunk, uint16_t(i), "0123456789abcdef");
    engine::frame::FrameReader reader;
    size_t frames = 0;
    for (auto _ : state) {
        reader.feed(chunk);
        while (auto f = reader.next()) {
            benchmark::DoNotOptimize(f->body.data());
            ++frames;
        }
    }
    state.SetItemsProcessed(int64_t(frames));
}
BENCHMARK(BM_FrameReaderSmallFrames);

}  // namespace
