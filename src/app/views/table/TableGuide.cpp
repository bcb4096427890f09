/*
 * Routes the table scene's events to the guide attached to that scene, once the room's ids, type
 * and seat count have decided which guide it gets. No guide is kept here: the forwarding calls
 * look it up when they run and do nothing if there is none. attach() therefore has to run before
 * the other calls can have an effect.
 */
#include "app/views/table/TableGuide.h"

#include "app/const/RoomConst.h"
#include "app/const/TutorialConst.h"
#include "app/infomodel/RoomInfoModel.h"
#include "app/scenes/RoomScene.h"
#include "app/scenes/room/TableParts.h"
#include "app/views/table/NoviceRoomLayer.h"
#include "app/views/table/TutorialLayer.h"

namespace table_guide {
namespace {
// The current tutorial layer may sit on another scene, so one whose parent is not this scene
// counts as none.
std::shared_ptr<TutorialLayer> tutorialOf(const RoomScene& scene) {
    auto t = TutorialLayer::current();
    return t && t->getParent() == &scene ? t : nullptr;
}
}  // namespace

bool isTutorialRoom() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    return r.roomId == RoomConst::TutorialRoomId && r.ruleId == RoomConst::TutorialRuleId &&
           r.seatNumber == TutorialConst::seatNumber;
}

bool isNoviceRoom() {
    const auto& r = RoomInfoModel::instance().roomInfo;
    return r.roomType == RoomConst::NoviceRoomType && !isTutorialRoom();
}

void attach(RoomScene& scene) {
    if (isTutorialRoom()) {
        // Created before buttonUsage(), which hides the other sit buttons only once the layer can
        // be found on the scene.
        TutorialLayer::create(scene);
        buttonUsage(scene);
    } else if (isNoviceRoom()) {
        NoviceRoomLayer::create(scene);
    }
}

bool pressSit(RoomScene& scene, int seat) {
    if (auto t = tutorialOf(scene)) {
        // With a tutorial layer every press is taken, even on a wrong seat; only stdPos() starts
        // the script, and only while mySeatIndex() is 0.
        if (seat == scene.seats().stdPos() && scene.mySeatIndex() == 0) t->start();
        return true;
    }
    return false;
}

void buttonUsage(RoomScene& scene) {
    if (auto g = NoviceRoomLayer::of(scene)) g->buttonUsage();
    if (!tutorialOf(scene) || scene.mySeatIndex() > 0) return;
    // Before the tutorial starts only the bottom-centre sit button is offered.
    for (int s = 1; s <= TutorialConst::seatNumber; ++s)
        if (auto node = scene.seats().seatNode(s))
            if (auto sit = node->findByName("sit")) sit->setVisible(s == scene.seats().stdPos());
}

void updateTableInfo(RoomScene& scene) {
    if (auto g = NoviceRoomLayer::of(scene)) g->updateTableInfo();
}

void satDown(RoomScene& scene, int seat) {
    if (seat <= 0 || seat != scene.mySeatIndex()) return;
    if (auto g = NoviceRoomLayer::of(scene)) g->satDown();
}

void gameNextTurn(RoomScene& scene) {
    auto g = NoviceRoomLayer::of(scene);
    if (!g) return;
    // The deal of a hand is told once, on the first turn of its preflop round.
    if (RoomInfoModel::instance().tableInfo.playingState == RoomConst::STATE_PREFLOP && !g->dealTold()) {
        g->setDealTold(true);
        g->preflop();
    }
    g->gameNextTurn();
}

void gameWait(RoomScene& scene) {
    if (auto g = NoviceRoomLayer::of(scene)) {
        // Cleared here and in gameSettle(), so the next hand's preflop turn tells its deal again.
        g->setDealTold(false);
        g->removeTip();
    }
}

void gameSettle(RoomScene& scene) {
    if (auto g = NoviceRoomLayer::of(scene)) {
        g->setDealTold(false);
        g->gameSettle();
    }
}

void finishThisPlay(RoomScene& scene) {
    if (auto g = NoviceRoomLayer::of(scene)) g->finishThisPlay();
    if (auto t = tutorialOf(scene)) t->finishThisPlay();
}

void leaving(RoomScene& scene) {
    if (auto t = tutorialOf(scene)) t->dispose();
    if (auto g = NoviceRoomLayer::of(scene)) g->dispose();
}
}  // namespace table_guide
