/*
 * Checks how the table is wired to the rest of the client: which messages reach the room proxy,
 * which scene counts as the current one, and whether the card and chip constants agree with the
 * built art. The registration test resets the dispatcher and proxy singletons so its counts start
 * clean. The scene tests create, dispose and clean up scenes in different orders and ask
 * RoomScene::current() or the window manager who is registered. The constant tests turn card codes
 * into image names and read the image sizes from the build directory.
 */
#include <fstream>
#include <set>
#include <string_view>
#include <utility>

#include "RoomFixture.h"
#include "app/lang/Lang.h"
#include "app/lang/LangConst.h"

#include "app/const/MsgIDConst.h"
#include "app/room/TableConst.h"

using engine::Value;

// A handler registered twice would process each message twice, so every listed id and route must
// have exactly one listener even after a repeated init().
TEST(RoomRegistration, ThirtyTwoIdsAndEightRoutesOnce) {
    MsgDispatcher::resetInstance();
    RoomProxy::resetInstance();
    RoomProxy::instance().init();
    RoomProxy::instance().init();  // a second call adds nothing
    const std::vector<std::string> ids = {"2",     "261",   "263",   "265",   "267",   "269",   "271",   "273",
                                          "275",   "277",   "279",   "282",   "284",   "286",   "287",   "289",
                                          "512",   "513",   "514",   "515",   "516",   "517",   "518",   "519",
                                          "65033", "65039", "65044", "65047", "65049", "65050", "65489", "65490"};
    const std::vector<std::string> routes = {
        "room/interactive", "match/spinandgo/reward", "activity/timebox",           "activity/timebox-reward", "room",
        "room/sittime",     "match/mu/rank",          "activity/lucky-bag/room-bag"};
    ASSERT_EQ(ids.size(), 32u);
    for (const auto& n : ids) EXPECT_EQ(MsgDispatcher::instance().listenerCount(n), 1u) << n;
    for (const auto& r : routes) EXPECT_EQ(MsgDispatcher::instance().listenerCount(r), 1u) << r;
    // The counts do not tell which handler is attached, so three are checked by their member
    // function.
    EXPECT_TRUE(hasEventListener("512", &RoomProxy::onTableInfo));
    EXPECT_TRUE(hasEventListener("65039", &RoomProxy::selfExitedRoom));
    EXPECT_TRUE(hasEventListener("room", &RoomProxy::onRoomPlayers));
    // Every id the id table gives to a table listener is one of these.
    std::set<std::string> mine(ids.begin(), ids.end());
    // Compares both ways: a table id without a listener fails, and so does a listener on an id
    // missing from the list above.
    for (const auto& e : ReceiveMsgIDConst::entries()) {
        bool registered = MsgDispatcher::instance().listenerCount(msgEventName(e.id)) > 0;
        EXPECT_EQ(registered, mine.count(msgEventName(e.id)) == 1) << e.name;
    }
}

class RoomSceneRegistry : public RoomFixture {};

TEST_F(RoomSceneRegistry, RegisteredFromBuildUntilDisposed) {
    auto scene = RoomScene::create();
    EXPECT_EQ(RoomScene::current(), scene);
    scene->dispose();
    EXPECT_FALSE(WndManager::instance().hasWnd("roomwnd"));
    // Entering registers it again.
    scene->onEnter();
    EXPECT_EQ(RoomScene::current(), scene);
}

TEST_F(RoomSceneRegistry, ALateCleanupLeavesTheSuccessor) {
    auto first = RoomScene::create();
    auto second = RoomScene::create();
    // Cleanup of the first scene comes after the second has registered, as in a scene change. It
    // may remove only its own registration, or the new table would become unreachable.
    first->onCleanup();
    EXPECT_EQ(RoomScene::current(), second);
    second->onCleanup();
    EXPECT_FALSE(WndManager::instance().hasWnd("roomwnd"));
    // A scene that is gone cannot be reached.
    auto third = RoomScene::create();
    // This drops the last reference. The registry must not keep a scene alive by itself, and has
    // to answer null afterwards.
    third.reset();
    EXPECT_EQ(RoomScene::current(), nullptr);
}

TEST_F(RoomSceneRegistry, SceneOperationsForOtherHandlers) {
    auto scene = RoomScene::create();
    GlobalVars::instance().serverInfoModel.setServerTime(1'700'000'500);
    scene->sendChipsSuccess();
    EXPECT_EQ(GlobalVars::instance().selfInfo->lastGiveChipsTime, 1'700'000'500);
    // Before any table message the player has no seat, reported as 0; the snapshot then places
    // them at seat 1.
    EXPECT_EQ(scene->mySeatIndex(), 0);
    publish(512, snapshot());
    EXPECT_EQ(scene->mySeatIndex(), 1);
    // The own player's record reads the seat through the model's hook.
    EXPECT_EQ(GlobalVars::instance().selfInfo->selfInRoomSeatIndex(), 1);
    // Leaving: a dispatch closes without "room/exit", otherwise it is posted first.
    EXPECT_TRUE(RoomScene::leaveTable(true));
    EXPECT_EQ(lastPost("room/exit"), nullptr);
    EXPECT_TRUE(RoomScene::leaveTable(false));
    EXPECT_NE(lastPost("room/exit"), nullptr);
    auto waiting = scene->getChildByName("waiting_layer");
    auto text = [&] { return std::dynamic_pointer_cast<engine::Label>(waiting->getChildByName("text"))->getString(); };
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(text(), Lang::instance().parse(LangConst::GLOBAL_CHANGE_ROOM));
    // With -1 the room is being left for good, so the waiting text changes from changing rooms to
    // exiting.
    LobbyInfoModel::instance().lobbyInfo.changeRoom = -1;
    scene->closeRoomScene(false);
    EXPECT_EQ(text(), Lang::instance().parse(LangConst::GLOBAL_EXIT_ROOM));
    EXPECT_NE(waiting->getChildByName("back"), nullptr);  // the way back to the lobby
    scene->dispose();
    // With no current scene there is nothing to leave, and the call reports false.
    EXPECT_FALSE(RoomScene::leaveTable(false));
}

// Big-endian width and height of a PNG file; {0, 0} when it is not one.
static std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, which puts
    // the width at byte 16 and the height at byte 20. A file shorter than 24 bytes fails the read
    // and gives {0, 0}.
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    // Joins four bytes, highest first: 0, 0, 1, 44 gives 256 + 44 = 300.
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

TEST(TableConstants, EveryCardCodeNamesItsOwnImageOfTheBuiltDeck) {
    // The art step writes the deck under the game's names; a code whose name the
    // deck lacks would draw as a flat box at the table.
    const std::string art = std::string(CLIENT_BINARY_DIR) + "/res/";
    std::set<std::string> names;
    for (int code = 0; code < CardConst::NUMBER_OF_SUIT * CardConst::NUMBER_PER_SUIT; ++code) {
        CardInfo c(code);
        const std::string name = CardConst::cardImage(c.cardSuit, c.cardNum);
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty()) << code;
        // The set reveals two codes sharing one image, which the size check alone would miss; 52
        // codes must leave 52 names.
        names.insert(name);
        // A missing file reads as {0, 0} and fails here too.
        EXPECT_EQ(pngSize(art + name), (std::pair<int, int>{CardConst::CARD_WIDTH, CardConst::CARD_HEIGHT}));
    }
    EXPECT_EQ(names.size(), 52u);
    // {code, name}: the suit and rank order of the wire codes.
    for (auto [code, name] : {std::pair<int, const char*>{0, "cards/card_spade_2.png"},
                              {12, "cards/card_spade_a.png"},
                              {13, "cards/card_heart_2.png"},
                              {25, "cards/card_heart_a.png"},
                              {37, "cards/card_club_k.png"},
                              {48, "cards/card_diamond_j.png"}}) {
        CardInfo c(code);
        EXPECT_EQ(CardConst::cardImage(c.cardSuit, c.cardNum), name) << code;
    }
    // The back and the border must have the size of a card face.
    for (std::string_view extra : {CardConst::CARD_BACK_IMAGE, CardConst::CARD_BORDER_IMAGE})
        EXPECT_EQ(pngSize(art + std::string(extra)),
                  (std::pair<int, int>{CardConst::CARD_WIDTH, CardConst::CARD_HEIGHT}))
            << extra;
}

TEST(TableConstants, CardsChipsAndTimes) {
    // Suits count from 1 and the ace is number 1, not 14. A suit outside the four gives an empty
    // name.
    EXPECT_EQ(CardConst::cardImage(2, 1), "cards/card_heart_a.png");
    EXPECT_EQ(CardConst::cardImage(1, 10), "cards/card_spade_10.png");
    EXPECT_EQ(CardConst::cardImage(5, 1), "");
    // 51 is 3 * 13 + 12: the fourth suit and its last rank, the ace.
    CardInfo aceOfDiamonds(51);
    EXPECT_EQ(CardConst::cardImage(aceOfDiamonds.cardSuit, aceOfDiamonds.cardNum), "cards/card_diamond_a.png");
    EXPECT_EQ(ChipsConst::Bets.front(), 1);
    EXPECT_EQ(ChipsConst::Bets.back(), 500000000);
    EXPECT_EQ(ChipsConst::chipImage(0), "chips/chip_10K.png");
    EXPECT_EQ(ChipsConst::chipImage(26), "chips/chip_5T.png");
    // Indices 0 to 26 have a chip image; the first one past the end gives an empty name.
    EXPECT_EQ(ChipsConst::chipImage(27), "");
    // The bets must rise strictly, so a duplicate value fails as well.
    for (size_t i = 1; i < ChipsConst::Bets.size(); ++i) EXPECT_LT(ChipsConst::Bets[i - 1], ChipsConst::Bets[i]);
    EXPECT_EQ(CardConst::cardTypeLen[CardConst::FOUR_OF_A_KIND], 4);
    EXPECT_EQ(CardConst::cardTypeLen[CardConst::TWO_PAIRS], 4);
    EXPECT_EQ(CardConst::cardTypeLen[CardConst::THREE_OF_A_KIND], 3);
    EXPECT_LT(CardConst::HOLE_CARD_SCALE, CardConst::COMM_CARD_SCALE);
    // The label's side changes between 4 and 5, and a negative index does not count as left.
    EXPECT_TRUE(ChipsConst::labelOnLeft(4));
    EXPECT_FALSE(ChipsConst::labelOnLeft(5));
    EXPECT_FALSE(ChipsConst::labelOnLeft(-1));
    EXPECT_EQ(DurationConst::SendChipSet, 1.5);
    EXPECT_EQ(DelayConst::YouWin, 2);
}
