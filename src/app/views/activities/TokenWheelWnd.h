#pragma once
// The token wheel: twenty prize labels on a wheel over a cycle of fifty
// positions, a free spin whenever the server's timer has run out and paid
// spins at 1, 10 or 100 tokens. The server picks the position; the window
// rewrites the half of the wheel that comes to the pointer, turns it there and
// shows the chips in the result popup (TokenWheelRewardWnd).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/app/Wnd.h"
#include "app/views/activities/WheelKit.h"
#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

struct TokenWheelInfo;

class TokenWheelWnd : public Wnd {
public:
    static constexpr const char* WND_KEY = "TokenWheelWnd";
    static constexpr const char* LAYOUT = "Activity/TokenWheelWnd/TokenWheelWnd.json";
    static constexpr int WHEEL_ITEM_COUNT = 20;
    // A prize's box on the rim (a segment's width there) and its font size.
    static constexpr float ITEM_W = 38, ITEM_H = 24, ITEM_FONT = 15;
    static constexpr int WHEEL_TOTAL_COUNT = 50;
    static constexpr int DEFAULT_POS = 26;
    static constexpr std::array<int, 2> WHEEL_INIT{33, 43};
    static constexpr std::array<double, 2> TURN_TIMES{9.5, 10};
    static constexpr double TURN_TIME = 4;
    static constexpr std::array<int, 4> TOKEN_BY_INDEX{0, 1, 10, 100};

    // `params`: "scale" (default 1); the window is centred on the screen.
    explicit TokenWheelWnd(engine::Value params = engine::Value::object());
    // Builds it, registers its key and adds it to `parent` when given.
    static std::shared_ptr<TokenWheelWnd> create(engine::Node* parent = nullptr,
                                                 engine::Value params = engine::Value::object());

    void updateSelectLabels(int k);
    void updateFreeTimeLeft();
    void updateFreeTimeLeftLabel();
    // Turns to the stored position; the prize is of the level the reply names
    // (`type`, a token count), else of the level staked.
    void receiveAndPlay(const engine::Value& reply = engine::Value());
    // A play reply the wheel cannot turn to, or a lost play: the failure text,
    // no turn, the wheel and its levels free again.
    void spinFailed();
    void startWheel();
    bool canStart() const;
    // Prize labels at the level of `token` (the chosen level's when below 0).
    void initWheelItems(int pos, bool half, int token = -1);
    static TokenWheelInfo& tokenWheelInfo();
    int currentToken() const { return TOKEN_BY_INDEX[static_cast<size_t>(selectedIndex_)]; }
    void wantToUseToken() { updateSelectLabels(1); }
    void updateTokenLabel();
    void setCloseCallBack(std::function<void()> f) { closeCallBack_ = std::move(f); }
    void dispose() override;

    // The start button's press.
    void start();
    void toggleLevels();

    // Arrangement 1 or 2 for the whole process; flips after every spin.
    static int& wheelFlag();
    static wheelkit::SpinGuard& spinGuard();
    // Label i (1..20) stands for this position of the cycle in arrangement `flag`.
    static int positionOfLabel(int pos, int label, int flag);
    // Where the wheel rests after a spin into arrangement `flag`.
    static float targetAngle(int flag) {
        return static_cast<float>(360 * TURN_TIMES[static_cast<size_t>(flag - 1)] - 8);
    }
    // The chips of a position at a token count, 0 when the table has none.
    static int64_t prizeAt(int pos, int token);
    // Writes a prize into its rim box, smaller where it is wider than the box.
    static void writePrize(engine::Text& item, const std::string& prize);

    int selectedIndex() const { return selectedIndex_; }
    const std::array<int, 3>& levelList() const { return currentList_; }
    const std::shared_ptr<engine::Node>& wheel() const { return wheel_; }
    bool counting() const { return counting_; }

protected:
    void onOpen() override;

private:
    void spinEnded(int64_t chips);
    void showLevelTexts();
    void lockLevels(bool locked);

    float scale_ = 1;
    int selectedIndex_ = 0;
    std::array<int, 3> currentList_{1, 2, 3};
    bool counting_ = false;
    // The token counts of the spin out: staked, and the one the prize is read at.
    int stake_ = -1;
    int playToken_ = 0;
    std::function<void()> closeCallBack_;
    std::map<int, std::array<std::string, 3>> minMax_;

    std::shared_ptr<engine::Node> bg_, wheel_, downPanel_;
    engine::ButtonPtr start_, recharge_, down_, close_;
    std::array<engine::ButtonPtr, 3> entries_;
    std::shared_ptr<engine::Text> countDown_, tokenDesc_;
    std::array<std::shared_ptr<engine::Text>, WHEEL_ITEM_COUNT> items_;
};
