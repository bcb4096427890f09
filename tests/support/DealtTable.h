#pragma once
// The test server's dealer run in-process: the frames it sends one player, as
// they arrive after the wire (AMF3 there and back), to be fed to the client's
// table handlers. Hands are dealt from a given deck, so a test knows them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Dealer.h"
#include "engine/services/Amf3.h"

namespace dealt {

struct Frame {
    uint16_t id = 0;
    engine::Value body;
};

inline testserver::TableConfig config(int64_t roomId, int64_t ruleId, int seats, int64_t smallBlind) {
    testserver::TableConfig c;
    c.roomId = roomId;
    c.ruleId = ruleId;
    c.seats = seats;
    c.smallBlind = smallBlind;
    return c;
}

class Table {
public:
    Table(testserver::TableConfig config, int64_t viewer, uint64_t seed = 5) : dealer_(config, seed), viewer_(viewer) {
        dealer_.setOutbox(&out_);
    }

    testserver::Dealer& dealer() { return dealer_; }
    int64_t viewer() const { return viewer_; }

    // What the viewer has been sent since the last call.
    std::vector<Frame> take() {
        std::vector<Frame> got;
        for (auto& o : out_)
            if (o.to == 0 || o.to == viewer_) got.push_back({o.id, wire(o.body)});
        out_.clear();
        return got;
    }
    // TABLE_INFO as the viewer gets it on entry or a reconnect.
    engine::Value snapshot(int countDown = 12) const { return wire(dealer_.tableInfo(viewer_, countDown, {})); }

    static engine::Value wire(const engine::Value& v) { return engine::amf3::decode(engine::amf3::encode(v)).value; }

private:
    testserver::Dealer dealer_;
    std::vector<testserver::Outgoing> out_;
    int64_t viewer_;
};

// A deck in deal order for `players` seated players (the small blind's cards
// first): the viewer's two cards at place `viewerIndex`, the others' after,
// then the board. Unused places are shuffled in by the dealer.
inline std::vector<int> deck(int players, int viewerIndex, std::pair<int, int> own,
                             const std::vector<std::pair<int, int>>& others, const std::vector<int>& board) {
    std::vector<int> d;
    size_t o = 0;
    for (int k = 0; k < players; ++k) {
        std::pair<int, int> c = k == viewerIndex ? own : (o < others.size() ? others[o++] : std::pair{-1, -1});
        d.push_back(c.first);
        d.push_back(c.second);
    }
    d.insert(d.end(), board.begin(), board.end());
    return d;
}

}  // namespace dealt
