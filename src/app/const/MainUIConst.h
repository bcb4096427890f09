#pragma once
// Item ids, device codes, rank and shop channels, the invite limit, the fan page.
#include <array>
#include <cstdint>
#include <string>

#include "app/const/AreaText.h"

struct MainUIConst {
    static constexpr int64_t ITEM_DOUBLE_EXP_CARD = 3006;
    static constexpr int64_t ITEM_MONTH_CARD = 2005;
    static constexpr int64_t ITEM_MATCH_CARD = 2012;
    static constexpr int64_t ITEM_TYPHON = 3010;
    static constexpr int64_t ITEM_EMOTION_CARD = 5009;

    static constexpr int DEVICE_PC = 0;
    static constexpr int DEVICE_ANDROID = 1;
    static constexpr int DEVICE_IOS = 2;

    // The social-network fan page per area: a setting the start-up may replace.
    static inline AreaSetting FANS_PAGE_URL{"https://www.facebook.com/pokerid", "https://www.facebook.com/pokerglobal"};

    static constexpr int RANK_CHANNEL_ALL = 1;
    static constexpr int RANK_CHANNEL_FRIENDS = 2;
    static constexpr int RANK_CHANNEL_FB_FRIENDS = 3;
    static constexpr int RANK_CHANNEL_SIT_N_GO = 4;
    static constexpr int RANK_CHANNEL_SPIN_N_GO = 5;

    static constexpr int INVITE_OFFLINE_NOTIFICATION_TIMES = 3;

    static constexpr int SHOP_CHANNEL_PROP = 1;
    static constexpr int SHOP_CHANNEL_GIFT = 2;
    static constexpr int SHOP_CHANNEL_REWARDS = 3;
    static constexpr std::array<int64_t, 3> SHOP_REWARDS_SPREE{7, 8, 9};
};
