// Hands dealt by the test server's dealer, with robots deciding every move,
// fed frame by frame (after the wire: AMF3 there and back) to the table
// handlers and the table scene, without drawing.
//
// BM_DealtHandToTheScene: one recorded hand, TABLE_INFO through GAME_SETTLE
// and GAME_WAIT, replayed per iteration. Target: under 1 ms of CPU.
// BM_ThousandHandsMemory: 1,000 different hands played in-process; the
// counters give the resident set before and after (kB).
#include <benchmark/benchmark.h>

#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Robot.h"
#include "app/app/MyApp.h"
#include "app/app/WndManager.h"
#include "app/command/RoomCommand.h"
#include "app/event/MsgDispatcher.h"
#include "app/event/SocketCallback.h"
#include "app/info/GlobalVars.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/net/MsgSocket.h"
#include "app/net/RoomSocket.h"
#include "app/proxy/RoomProxy.h"
#include "app/scenes/RoomScene.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/HttpClient.h"
#include "tests/support/DealtTable.h"
#include "tests/support/FreshTransport.h"

using engine::Value;

namespace {
constexpr int64_t SELF = 42, ROOM = 31, RULE = 1001;

long rssKb() {
    std::ifstream f("/proc/self/status");
    std::string k;
    long v = 0;
    while (f >> k)
        if (k == "VmRSS:") {
            f >> v;
            return v;
        }
    return 0;
}

// Answers every request with an empty JSON object on the next pump, as a quiet
// server would, and keeps nothing once answered.
class AnsweringHttp : public engine::HttpClient {
public:
    engine::HttpRequestId postForm(const std::string&, const engine::FormFields&, engine::HttpCallback done,
                                   engine::HttpOptions) override {
        return add(std::move(done));
    }
    engine::HttpRequestId get(const std::string&, engine::HttpCallback done, engine::HttpOptions) override {
        return add(std::move(done));
    }
    engine::HttpRequestId getToFile(const std::string&, const std::string&, engine::HttpCallback done,
                                    engine::HttpOptions) override {
        return add(std::move(done));
    }
    void cancel(engine::HttpRequestId id) override {
        for (auto& p : pending_)
            if (p.id == id) p.done = nullptr;
    }
    void pump() override {
        std::deque<Pending> now;
        now.swap(pending_);
        for (auto& p : now)
            if (p.done) p.done(engine::HttpResult{0, 200, "{}", ""});
    }
    size_t pendingCount() const override { return pending_.size(); }

private:
    struct Pending {
        engine::HttpRequestId id;
        engine::HttpCallback done;
    };
    engine::HttpRequestId add(engine::HttpCallback done) {
        pending_.push_back({++next_, std::move(done)});
        return next_;
    }
    std::deque<Pending> pending_;
    engine::HttpRequestId next_ = 0;
};

void publish(const dealt::Frame& f) { MsgDispatcher::instance().dispatchEvent(SocketEvent(std::to_string(f.id), f.body)); }

// Fresh client state with the table scene open on a six-seat room.
struct Client {
    std::unique_ptr<MyApp> app;
    std::shared_ptr<RoomScene> scene;
    Client() {
        MsgSocket::resetInstance();
        RoomSocket::resetInstance();
        engine::resetRuntime(true);
        engine::setDebugLevel(0);
        resetBusModelAndTransport();
        WndManager::resetInstance();
        RoomCommand::resetInstance();
        app = std::make_unique<MyApp>();
        engine::director().replaceScene(std::make_shared<engine::Scene>());
        RoomProxy::resetInstance();
        RoomProxy::instance().init();
        engine::setHttp(std::make_unique<AnsweringHttp>());
        auto& g = GlobalVars::instance();
        g.selfInfo->playerId = SELF;
        g.selfInfo->playerName = "Me";
        auto& r = RoomInfoModel::instance().roomInfo;
        r.roomId = ROOM;
        r.ruleId = RULE;
        r.seatNumber = 6;
        r.smallBlindBet = 50;
        r.bigBlindBet = 100;
        scene = RoomScene::create();
    }
    ~Client() {
        scene->dispose();
        engine::setHttp(nullptr);
        app.reset();
    }
    // The frames of a hand, then the client's own timers and replies of the moment.
    void feed(const std::vector<dealt::Frame>& frames) {
        for (const auto& f : frames) publish(f);
        engine::http().pump();
        engine::scheduler().advance(0.05);
    }
};

// Robots on four seats, the own player among them; each plays until he busts
// and buys in again.
struct RobotTable {
    dealt::Table table{dealt::config(ROOM, RULE, 6, 50), SELF, 9};
    testserver::Rng rng{17};
    RobotTable() {
        for (int s : {0, 1, 3, 4}) table.dealer().sit(s, s == 3 ? SELF : 100 + s, 5000);
        table.take();
    }
    // One hand: the snapshot first when asked, then everything up to the wait.
    std::vector<dealt::Frame> hand(bool withSnapshot) {
        auto& d = table.dealer();
        for (int s : {0, 1, 3, 4})
            if (d.seat(s).player == 0 || d.seat(s).stack == 0) {
                const int64_t who = s == 3 ? SELF : 100 + s;
                if (d.seat(s).player != 0) d.stand(d.seat(s).player);
                d.sit(s, who, 5000);
            }
        std::vector<dealt::Frame> out;
        if (withSnapshot) out.push_back({512, table.snapshot()});
        for (auto& f : table.take()) out.push_back(std::move(f));
        d.startHand();
        for (int guard = 0; d.phase() == testserver::Dealer::Phase::Betting && guard < 1000; ++guard) {
            auto m = testserver::robotDecide(d, rng);
            if (!d.act(d.toActPlayer(), m.move, m.raiseTo)) d.timeOut();
        }
        for (auto& f : table.take()) out.push_back(std::move(f));
        out.push_back({513, dealt::Table::wire({{"room_id", ROOM}})});
        return out;
    }
};

void BM_DealtHandToTheScene(benchmark::State& state) {
    Client client;
    RobotTable robots;
    // A hand that reaches the river and the showdown, so every street is in it.
    std::vector<dealt::Frame> frames;
    for (int tries = 0; tries < 200; ++tries) {
        frames = robots.hand(true);
        bool shown = false;
        for (const auto& f : frames) shown = shown || f.id == 516;
        if (shown) break;
    }
    client.feed(frames);
    for (auto _ : state) client.feed(frames);
    state.counters["frames_per_hand"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_DealtHandToTheScene)->Unit(benchmark::kMicrosecond);

void BM_ThousandHandsMemory(benchmark::State& state) {
    for (auto _ : state) {
        Client client;
        RobotTable robots;
        for (int i = 0; i < 20; ++i) client.feed(robots.hand(i == 0));
        const long before = rssKb();
        for (int i = 0; i < 1000; ++i) client.feed(robots.hand(i % 50 == 0));
        const long after = rssKb();
        state.counters["rss_before_kb"] = static_cast<double>(before);
        state.counters["rss_after_1000_kb"] = static_cast<double>(after);
        state.counters["pending_http"] = static_cast<double>(engine::http().pendingCount());
    }
}
BENCHMARK(BM_ThousandHandsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
