/*
 * Publishes one table snapshot and checks that scene and seat received it.
 */
#include "RoomFixture.h"

TEST_F(RoomFixture, SnapshotReachesTheScene) {
    openScene();
    publish(0x0200, snapshot());
    EXPECT_EQ(sceneCalls(), std::vector<std::string>{"updateTableInfo"});
    EXPECT_EQ(seat(1).money, 1000);
}
