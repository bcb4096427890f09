#pragma once
// What the table's reply handlers need of windows and scenes built by other
// parts of the client, bound at start-up. An unbound hook only logs, so the
// model is still updated.
#include <cstdint>
#include <functional>
#include <string>

struct GuessPokerRewardPrompt {
    std::string label;      // the reward text
    std::string title;      // GLOBAL_RECEIVE_REWARD
    std::string yesLabel;   // GLOBAL_CONFIRM
    std::string photoPath = "NationalFestivalWnd/nfw_a7_icon.png";
    double time = 15;       // slides away by itself
    int msgWndTab = 5;      // its button opens the mail window at the gift-pack tab
};

struct RoomEnv {
    // After the own exit from a table with nowhere else to go: enters a new
    // lobby scene (enterMainScene) and tells it returnToPreLayer.
    std::function<void()> enterLobbyAfterExit;
    // The lucky-bag result layer (SelfRankLayer) on the running scene.
    std::function<void(const std::string& text, int64_t chips)> showLuckyBagResult;
    // The bottom-left prompt of a card-guessing reward. Unbound: the common
    // bottom-left panel on the running scene, whose button calls openMsgWnd.
    std::function<void(const GuessPokerRewardPrompt& prompt)> showGuessPokerReward;
    // Opens the mail window (MsgWnd) on the running scene at a tab index.
    std::function<void(int tab)> openMsgWnd;
};

RoomEnv& roomEnv();
// Back to no hooks (tests).
void resetRoomEnv();
