/*
 * Holds compile-time tables only: blind ranges and count steps for the lucky bag, and two separate
 * families of ids kept as text. The families number the same subject differently, so a key of one
 * must not be compared with an id of the other. Both are string views on literals, so they stay
 * valid for the whole run and compare as text, not as numbers.
 */
#pragma once
// Activity keys, activity-centre entries and the lucky-bag bands.
#include <array>
#include <cstdint>
#include <string_view>

struct ActivityConst {
    // One blind range, from st up to ed.
    struct BlindBand {
        int64_t st;
        int64_t ed;
    };
    // Bands ascend without overlapping and leave gaps: the first ends at 200 and the second starts
    // at 400, so a blind of 300 belongs to none. Code that looks up a band has to cope with
    // finding no match.
    static constexpr std::array<BlindBand, 5> LUCKY_BAG_BLIND_LIST{
        {{100, 200}, {400, 1000}, {2000, 5000}, {10000, 20000}, {40000, 100000}}};
    // Steps in ascending order; the array size is part of the type, so adding a step means
    // changing the 6 too.
    static constexpr std::array<int, 6> LUCKY_BAG_PER_GAME_LIST{10, 20, 50, 100, 200, 500};
    static constexpr int RED_BLACK_CARD_LIMIT_LEVEL = 5;

    // Temporary-activity keys (activity_id of the activity list, as text).
    static constexpr std::string_view ACTIVITY_CAISHEN = "1";
    // The numbering has holes: 3 and 6 have no key here, so the keys can't be produced by
    // counting.
    static constexpr std::string_view ACTIVITY_LUCKY_BAG = "2";
    static constexpr std::string_view ACTIVITY_RECHARGE_GIFT = "4";
    static constexpr std::string_view ACTIVITY_REWARD_PACKAGE = "5";
    static constexpr std::string_view ACTIVITY_SECRETARY = "7";
    static constexpr std::string_view ACTIVITY_LFTAR_GAME = "8";
    static constexpr std::string_view ACTIVITY_TREASURE_BOWL = "9";
    // As text "10" sorts before "2"; convert to a number before ordering by key.
    static constexpr std::string_view ACTIVITY_TOKEN_WHEEL = "10";

    // Activity-centre entry ids.
    static constexpr std::string_view EVENT_ID_RECHARGE = "1";
    // Entry ids run from "1" to "34" without a hole or a repeat; a new entry needs a value not yet
    // taken.
    static constexpr std::string_view EVENT_ID_SIGN = "2";
    // Caishen is "3" as an entry but "1" as a temporary activity.
    static constexpr std::string_view EVENT_ID_CAISHEN = "3";
    static constexpr std::string_view EVENT_ID_INVITE = "4";
    static constexpr std::string_view EVENT_ID_TOKENWHEEL = "5";
    // "6" here against "7" for the secretary's temporary-activity key.
    static constexpr std::string_view EVENT_ID_SECRETARY = "6";
    static constexpr std::string_view EVENT_ID_LFTARGAME = "7";
    static constexpr std::string_view EVENT_ID_TREASUREBOWL = "8";
    static constexpr std::string_view EVENT_ID_NATIONALFESTIVAL = "9";
    static constexpr std::string_view EVENT_ID_NOVTOP = "10";
    static constexpr std::string_view EVENT_ID_SEN100 = "11";
    static constexpr std::string_view EVENT_ID_SEN500 = "12";
    static constexpr std::string_view EVENT_ID_LOTTERYWORLD = "13";
    static constexpr std::string_view EVENT_ID_SUPER = "14";
    static constexpr std::string_view EVENT_ID_CARDPLAY = "15";
    static constexpr std::string_view EVENT_ID_CHRISTMAS1 = "16";
    static constexpr std::string_view EVENT_ID_CHRISTMAS2 = "17";
    static constexpr std::string_view EVENT_ID_CHRISTMASTOPUP = "18";
    static constexpr std::string_view EVENT_ID_NOVICESIGNIN1 = "19";
    static constexpr std::string_view EVENT_ID_NOVICESIGNIN2 = "20";
    static constexpr std::string_view EVENT_ID_CARDTYPE = "21";
    static constexpr std::string_view EVENT_ID_50M = "22";
    static constexpr std::string_view EVENT_ID_SCORELOTTERY_JUNIOR = "23";
    static constexpr std::string_view EVENT_ID_SCORELOTTERY_SENIOR = "24";
    static constexpr std::string_view EVENT_ID_LUCKTYPECARD = "25";
    static constexpr std::string_view EVENT_ID_QUESTION = "26";
    static constexpr std::string_view EVENT_ID_MOGPLAY = "27";
    static constexpr std::string_view EVENT_ID_NATIONAL_DAY_HAND = "28";
    static constexpr std::string_view EVENT_ID_NATIONAL_DAY_PLAY = "29";
    static constexpr std::string_view EVENT_ID_NATIONAL_DAY_RECHARGE = "30";
    static constexpr std::string_view EVENT_ID_ANNIVERSARY2_LANDIND = "31";
    static constexpr std::string_view EVENT_ID_ANNIVERSARY2_PLAY = "32";
    static constexpr std::string_view EVENT_ID_ANNIVERSARY2_RECHARGE = "33";
    static constexpr std::string_view EVENT_ID_RECHARGE_REBATE = "34";
};
