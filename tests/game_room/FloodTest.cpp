// A long flood of handled table messages with the table scene open: the heap in
// use after the flood is what it was after the first part of it, so nothing the
// handlers or the scene touch keeps a record per message.
#include <malloc.h>

#include "RoomFixture.h"

using engine::Value;

namespace {

size_t heapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The scene's own test log, where it still has one, is emptied as the flood
// goes; once the scene keeps none this does nothing.
template <class S>
void forgetSceneLog(S& scene) {
    if constexpr (requires { scene.clearCalls(); }) scene.clearCalls();
}

class FloodTest : public RoomFixture {};

TEST_F(FloodTest, TwoHundredThousandTableMessagesLeaveNoGrowth) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks in quarantine";
#endif
    auto scene = openScene();
    publish(512, snapshot({{"current_player", 7}}));
    const Value turn = inRoom({{"player_id", 7}, {"count_down", 10}});
    const Value check = inRoom({{"player_id", 7}, {"seat_chips", 0}, {"chips", 2000}});
    const Value call = inRoom({{"player_id", SELF}, {"seat_chips", 100}, {"chips", 900}});
    const Value pots = inRoom({{"period", 2}, {"bet_pools", Value::array({200})}});
    const Value chat = inRoom({{"player_id", 7}, {"message", "hi"}});
    auto flood = [&](int messages) {
        for (int i = 0; i < messages; ++i) {
            switch (i % 5) {
                case 0: publish(515, turn); break;
                case 1: publish(271, check); break;
                case 2: publish(273, call); break;
                case 3: publish(518, pots); break;
                default: publish(279, chat); break;
            }
            if (i % 1000 == 999) {
                forgetSceneLog(*scene);
                engine::scheduler().advance(1, 0.5);  // animations of the scene end
            }
        }
    };
    constexpr int kWarmUp = 20000, kFlood = 200000;
    flood(kWarmUp);
    const size_t before = heapInUse();
    flood(kFlood);
    const size_t after = heapInUse();
    const double perMessage = after > before ? double(after - before) / kFlood : 0;
    // 95 bytes a message would be 19 MB here; allow a few for the allocator's own slack.
    EXPECT_LT(perMessage, 10.0) << "heap grew by " << (after - before) << " bytes";
    EXPECT_EQ(RoomScene::current(), scene);
    EXPECT_EQ(table().seatsInfo.at(3).money, 2000);
}

}  // namespace
