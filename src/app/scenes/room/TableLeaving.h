#pragma once
// Leaving the table: the menu (stand up, lobby, change table), the back key,
// the leave question at a playing table, the waiting layer that covers the
// table while it is entered or left, and the scene's teardown.
//
// Node names: "closeBtnSet" (the menu button), "panel" (standButton,
// exitButton, changeButton), "waiting_layer" (with "text" and "back").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Node;
class Button;
}  // namespace engine
class TableContext;

class TableLeaving {
public:
    explicit TableLeaving(TableContext& ctx);

    void buildMenu();
    bool menuBuilt() const { return menuPanel_ != nullptr; }
    void listenBackKey();
    // The menu entries the own seat and the room allow.
    void menuUsage(bool seated);
    std::shared_ptr<engine::Button> menuButton(std::string_view name) const;

    // Posts "room/exit", then closeRoomScene with the same flag.
    void closeScene(bool muDispatch);
    // Covers the table with the waiting layer and its way back to the lobby.
    void closeRoomScene(bool muDispatch);
    // The way out has begun: what comes for the player now is for the lobby.
    bool isClosing() const { return closing_; }
    void showWaitingLayer(const std::string& text);
    void removeWaitingWnd();
    void stopMoveSprites();
    // Everything the scene started or registered ends here, once.
    void teardown();

private:
    void standUpPressed();
    void exitPressed();
    void changePressed();
    void backPressed();
    // The leave question of a seated player at a playing table.
    void confirmQuit();
    // The waiting layer covers the table: entering, or a way out is under way.
    bool leavingUnderWay() const;
    // No table server stands behind the tutorial: nothing would confirm an exit.
    void leaveTutorial();

    TableContext& ctx_;
    std::shared_ptr<engine::Node> menuPanel_;
    uint64_t backKey_ = 0;
    bool tornDown_ = false;
    bool closing_ = false;
};
