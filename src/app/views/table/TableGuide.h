#pragma once
// The table scene's calls into the guides that some tables carry: the
// scripted tutorial at the tutorial table and the novice guide at the novice
// table. Each call does nothing at any other table.
class RoomScene;

namespace table_guide {
// The tutorial table: room id 0 and rule id 0 with nine seats.
bool isTutorialRoom();
bool isNoviceRoom();

// While the scene is built: adds the guide its room asks for.
void attach(RoomScene& scene);
// A sit button pressed; true when the guide took the press.
bool pressSit(RoomScene& scene, int seat);
// After the scene redrew its sit buttons.
void buttonUsage(RoomScene& scene);
void updateTableInfo(RoomScene& scene);
void satDown(RoomScene& scene, int seat);
// After a next turn; the first turn of a preflop round also tells the deal.
void gameNextTurn(RoomScene& scene);
// The wait between two hands.
void gameWait(RoomScene& scene);
void gameSettle(RoomScene& scene);
// The payout of the hand has ended.
void finishThisPlay(RoomScene& scene);
// The scene leaves the table: the guides go with every timer they hold.
void leaving(RoomScene& scene);
}  // namespace table_guide
