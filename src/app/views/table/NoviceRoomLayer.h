#pragma once
// The novice room's guide over the table (room type 0): only the bottom-centre
// sit button on offer, numbered tips in a bubble beside the dealer figure, the
// comparison board after each settle, and leaving by itself after the fifth
// scripted hand. It sends no request; it reads the table model and acts on
// the table scene. A full-screen node named "NoviceRoomLayer"; touches pass through.
#include <memory>
#include <string>

#include "app/app/Wnd.h"

class RoomScene;
class NoviceCardTypeBoard;
namespace engine {
class Label;
class Sprite;
}  // namespace engine

class NoviceRoomLayer : public Wnd {
public:
    static constexpr double TIP_LAST_TIME = 5;
    static constexpr double RETURN_TIME = 5;
    static constexpr const char* NODE_NAME = "NoviceRoomLayer";
    static constexpr const char* TIP_IMAGE = "room/NoviceRoom/noviceTip.png";

    NoviceRoomLayer(RoomScene& scene, float scale);
    static std::shared_ptr<NoviceRoomLayer> create(RoomScene& scene, float scale = 1);
    // The guide of a table scene, or nullptr at other tables.
    static std::shared_ptr<NoviceRoomLayer> of(const RoomScene& scene);

    // --- Called by the table scene
    void buttonUsage();
    void updateTableInfo();
    void satDown();
    void preflop();
    void gameNextTurn();
    void removeTip();
    void gameSettle();
    void finishThisPlay();
    void dispose() override;

    // --- Tips and the board
    void setTip();
    void showTip(const std::string& text);
    void removeBoard();
    void checkSerialNumber();

    int tipState() const { return tipState_; }
    bool isTipShown() const;
    std::string tipText() const;
    std::shared_ptr<NoviceCardTypeBoard> board() const { return board_; }
    bool isReturnPending() const { return returnTimer_ != 0; }
    // Whether the deal of the hand under way was told (preflop()).
    bool dealTold() const { return dealTold_; }
    void setDealTold(bool told) { dealTold_ = told; }

protected:
    void onOpen() override;

private:
    void showBoard();
    bool myTurn() const;
    bool myFolded() const;

    RoomScene* scene_;
    float scale_;
    int tipState_ = 0;
    bool dealTold_ = false;
    engine::TimerId tipTimer_ = 0, returnTimer_ = 0;
    std::shared_ptr<engine::Sprite> bubble_;
    std::shared_ptr<engine::Label> tipLabel_;
    std::shared_ptr<NoviceCardTypeBoard> board_;
};
