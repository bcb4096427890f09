/*
 * Builds a fixed nine-seat table scene that benchmarks can draw and alter between frames. A
 * successful build resets the runtime and globals, starts the director, places the views and draws
 * one warm-up frame, so later frames don't pay for first-time work. The views stay in vectors that
 * callers index directly, which makes the order of creation part of the contract. tearDown belongs
 * after a successful build and also shuts the shared director down.
 */
#pragma once
// A full 9-seat table drawn with the table's own views, headless: nine seat
// badges (seat 3 with its turn clock running), two cards at every seat, each
// seat's chip pile, five board cards and three pots.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/info/GlobalVars.h"
#include "app/room/TableConst.h"
#include "app/views/table/Card.h"
#include "app/views/table/ChipSet.h"
#include "app/views/table/RoomPlayerInf.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Resource.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/services/FileSystem.h"

// Entries follow creation order. Seat n has badges[n - 1], chips[n - 1] and cards[2n - 2] and [2n
// - 1]; the board is cards[18] to [22] and the pots are chips[9] to [11]. chipHomes runs parallel
// to chips, so both must grow together.
struct NineSeatTable {
    static constexpr float cx = 640, cy = 380;
    std::shared_ptr<engine::Scene> scene;
    std::vector<std::shared_ptr<RoomPlayerInf>> badges;
    std::vector<std::shared_ptr<Card>> cards;
    std::vector<std::shared_ptr<ChipSet>> chips;
    std::vector<engine::Vec2> chipHomes;  // where each pile was placed

    // False when there is no renderer. Headless unless `window` is given (a
    // window on SDL's off-screen driver).
    bool build(const engine::AppOptions* window = nullptr) {
        using namespace engine;
        resetRuntime(true);
        Director& d = director();
        // A failure returns before any view exists or the resolver is set, so callers leave
        // without tearDown.
        if (window ? !d.init(*window) : !d.initHeadless(1280, 720)) return false;
        ensureFrameDriver();
        FileSystem::resetInstance();
        FileSystem::instance().setSearchPaths(
            {std::string(CLIENT_BINARY_DIR) + "/res/", std::string(CLIENT_SOURCE_DIR) + "/res/"});
        setResourceResolver([](const std::string& name) { return FileSystem::instance().fullPathForFilename(name); });
        GlobalVars::resetInstance();
        GlobalVars::instance().selfInfo->playerId = 1;
        scene = Node::create<Scene>();
        auto bg = Node::create<Sprite>("images/common/scene_bg.png");
        bg->setAnchorPoint({0, 0});
        bg->setContentSize({1280, 720});
        scene->addChild(bg);
        d.runWithScene(scene);
        for (int seat = 1; seat <= 9; ++seat) {
            // Seats lie 40 degrees apart on an ellipse, with seat 5 at -90 degrees: x = 640, y =
            // 380 - 260 = 120.
            const double a = 3.14159265 * 2 * (seat - 5) / 9 - 3.14159265 / 2;
            const float x = cx + 520 * static_cast<float>(std::cos(a)), y = cy + 260 * static_cast<float>(std::sin(a));
            auto p = std::make_shared<PlayerInfo>(seat);
            p->playerName = "Pemain " + std::to_string(seat);
            // Registered before the badge is updated, because updatePlayerInf is handed only the
            // seat number.
            GlobalVars::instance().otherPlayerInfo[std::to_string(seat)] = p;
            auto b = RoomPlayerInf::create(scene.get(), seat, nullptr, x, y, seat);
            b->updatePlayerInf(seat);
            b->setMoney(1234567 * seat);
            b->setStatus(seat == 3 ? 10 : 9);
            if (seat == 3) b->displayClock(15, 15);
            badges.push_back(std::move(b));
            for (int k = 0; k < 2; ++k) {
                auto c = Card::create(scene.get(), CardInfo(seat * 5 + k), CardConst::HOLE_CARD_SCALE);
                c->setPos(x + 20 + 24.f * k, y - 30, true, true);
                c->setCardAnchor({0.1f, 0});
                c->setCardRotation(k ? 12.f : -12.f);
                cards.push_back(std::move(c));
            }
            auto s = ChipSet::create(scene.get());
            // The same angle on a smaller ellipse puts the pile between badge and centre; for seat
            // 5 that is (640, 230).
            chipHomes.push_back(
                {cx + 300 * static_cast<float>(std::cos(a)), cy + 150 * static_cast<float>(std::sin(a))});
            s->setBet(999 * seat, seat, chipHomes.back().x, chipHomes.back().y);
            chips.push_back(std::move(s));
        }
        for (int k = 1; k <= 5; ++k) {
            auto c = Card::create(scene.get(), CardInfo(40 + k), CardConst::COMM_CARD_SCALE);
            // Subtracting 3 centres the row on cx, giving x = 466, 553, 640, 727 and 814.
            c->setPos(cx + (k - 3) * 87.f, cy + 25, true, true);
            if (k <= 3) c->showBorder();
            cards.push_back(std::move(c));
        }
        for (int pot = 1; pot <= 3; ++pot) {
            auto s = ChipSet::create(scene.get());
            chipHomes.push_back({cx - 200 + 160.f * pot, cy - 70});
            // Pots pass negative numbers where seats pass 1 to 9, so the two never coincide. The
            // largest amount, 370370367, still fits a 32-bit int.
            s->setBet(123456789 * pot, -pot, chipHomes.back().x, chipHomes.back().y);
            chips.push_back(std::move(s));
        }
        d.frame(1.0 / 60);  // textures and label surfaces made once
        return true;
    }
    // Index 2 is seat 3, whose clock build started. The table must be built, as badges is
    // otherwise empty.
    void restartClock() { badges[2]->displayClock(15, 15); }
    void tearDown() {
        // The views leave the table before the director goes, as the table lets them go.
        for (auto& b : badges) b->dispose();
        for (auto& c : cards) c->dispose();
        for (auto& c : chips) c->dispose();
        badges.clear();
        cards.clear();
        chips.clear();
        scene.reset();
        engine::setResourceResolver(nullptr);
        engine::director().shutdown();
    }
};
