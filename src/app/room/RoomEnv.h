#pragma once
// Where the table's reply handlers open windows and scenes of other parts of
// the client. Each hook is optional: unbound, the handler uses the common
// form (the lobby through the application object, SelfRankLayer, the
// bottom-left panel, the mail window); tests bind them to watch the calls.
#include <cstdint>
#include <functional>
#include <string>

#include "app/const/MessageConst.h"

struct GuessPokerRewardPrompt {
    std::string label;      // the reward text
    std::string title;      // GLOBAL_RECEIVE_REWARD
    std::string yesLabel;   // GLOBAL_CONFIRM
    std::string photoPath = "NationalFestivalWnd/nfw_a7_icon.png";
    double time = 15;       // slides away by itself
    int msgWndTab = MessageConst::MSG_TYPE_GIFT_PACK + 1;  // its button opens the mail window there
};

struct RoomEnv {
    // After the own exit from a table with nowhere else to go. Unbound:
    // enterMainScene, then returnToPreLayer of the new lobby.
    std::function<void()> enterLobbyAfterExit;
    // The lucky-bag result. Unbound: a SelfRankLayer on the running scene.
    std::function<void(const std::string& text, int64_t chips)> showLuckyBagResult;
    // The bottom-left prompt of a card-guessing reward. Unbound: the common
    // bottom-left panel on the running scene, whose button calls openMsgWnd.
    std::function<void(const GuessPokerRewardPrompt& prompt)> showGuessPokerReward;
    // Opens the mail window (MsgWnd) at a tab counted from 1. Unbound: the mail
    // window on the running scene, scaled by getScaleH.
    std::function<void(int tab)> openMsgWnd;
};

RoomEnv& roomEnv();
// Back to no hooks (tests).
void resetRoomEnv();
