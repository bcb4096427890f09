#pragma once
// Card, chip and timing constants of the table: read by the table scene, the
// card and chip views, the profile's best hand and the red-black card game.
// Everything is fixed except the position tables and the hand names, which
// the table scene fills when it is built.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/poker/CardTypes.h"

struct TablePoint {
    float x = 0;
    float y = 0;
};

struct CardConst {
    // Suit names by suit number 1..4 (index 0 is suit 1), used in image names.
    static constexpr std::array<std::string_view, 4> CardSuitType{"spade", "heart", "club", "diamond"};
    static constexpr int CARD_SUIT_SPADE = CardTypes::CARD_SUIT_SPADE;
    static constexpr int CARD_SUIT_HEART = CardTypes::CARD_SUIT_HEART;
    static constexpr int CARD_SUIT_CLUB = CardTypes::CARD_SUIT_CLUB;
    static constexpr int CARD_SUIT_DIAMOND = CardTypes::CARD_SUIT_DIAMOND;
    // Rank names by client rank 1 (ace) .. 13 (king); index 0 is rank 1.
    static constexpr std::array<std::string_view, 13> CardNumType{"A", "2", "3",  "4", "5", "6", "7",
                                                                  "8", "9", "10", "J", "Q", "K"};
    static constexpr int NUMBER_OF_SUIT = CardTypes::NUMBER_OF_SUIT;
    static constexpr int NUMBER_PER_SUIT = CardTypes::NUMBER_PER_SUIT;

    static constexpr int HIGH_CARD = CardTypes::HIGH_CARD;
    static constexpr int ONE_PAIR = CardTypes::ONE_PAIR;
    static constexpr int TWO_PAIRS = CardTypes::TWO_PAIRS;
    static constexpr int THREE_OF_A_KIND = CardTypes::THREE_OF_A_KIND;
    static constexpr int STRAIGHT = CardTypes::STRAIGHT;
    static constexpr int FLUSH = CardTypes::FLUSH;
    static constexpr int FULL_HOUSE = CardTypes::FULL_HOUSE;
    static constexpr int FOUR_OF_A_KIND = CardTypes::FOUR_OF_A_KIND;
    static constexpr int STRAIGHT_FLUSH = CardTypes::STRAIGHT_FLUSH;
    static constexpr int ROYAL_FLUSH = CardTypes::ROYAL_FLUSH;
    // By hand type (index 0 is HIGH_CARD): cards of the five that make the type.
    static constexpr const std::array<int, CardTypes::HAND_TYPE_COUNT>& cardTypeLen = CardTypes::cardTypeLen;
    // Hand names by hand type (index 0 is HIGH_CARD); filled by the table scene.
    static inline std::vector<std::string> CARD_TYPE_NAME;

    static constexpr int CARD_WIDTH = 82;
    static constexpr int CARD_HEIGHT = 112;
    static constexpr float COMM_CARD_SCALE = 1.0f;
    static constexpr float HOLE_CARD_SCALE = 0.9f;
    static constexpr float CARD_BACK_SCALE = 0.3f;
    static constexpr int PlayerCardGap = 0;
    static constexpr int ROTATION_DEGREE = 12;
    static constexpr int CommLiftingHeight = 5;
    static constexpr int PrivLiftingHeight = 3;
    // Filled by the table scene.
    static inline TablePoint DealerCardPos{};
    static inline std::vector<TablePoint> CardBackPos;
    static inline std::vector<TablePoint> PrivCardsPos;
    static inline std::vector<TablePoint> HoleCardsPos;

    // "cards/card_<suit>_<rank>.png" in lower case; "" for a suit or rank out of range.
    static std::string cardImage(int cardSuit, int cardNum);
    static constexpr std::string_view CARD_BACK_IMAGE = "cards/card_back.png";
    static constexpr std::string_view CARD_BORDER_IMAGE = "cards/card_border.png";
};

struct ChipsConst {
    static constexpr size_t BET_KINDS = 27;
    // The chip denominations, ascending: 1, 2 and 5 times 10^k for k = 0..8.
    static constexpr std::array<int64_t, BET_KINDS> Bets{
        1,       2,       5,       10,       20,       50,       100,       200,       500,
        1000,    2000,    5000,    10000,    20000,    50000,    100000,    200000,    500000,
        1000000, 2000000, 5000000, 10000000, 20000000, 50000000, 100000000, 200000000, 500000000};
    // Image name of each denomination (the denomination times 10000).
    static constexpr std::array<std::string_view, BET_KINDS> BetsName{
        "10K",  "20K", "50K", "100K", "200K", "500K", "1M",  "2M",   "5M",   "10M",  "20M", "50M", "100M", "200M",
        "500M", "1B",  "2B",  "5B",   "10B",  "20B",  "50B", "100B", "200B", "500B", "1T",  "2T",  "5T"};
    static constexpr int MostChipSetHeight = 8;
    static constexpr float Scale = 0.6f;
    static constexpr TablePoint CHIP_DELTA_POS{0, 2.8f};

    static constexpr int TYPE_INIT_CHIP = 0;
    static constexpr int TYPE_PLAYER_CHIP_1 = 1;
    static constexpr int TYPE_PLAYER_CHIP_2 = 2;
    static constexpr int TYPE_PLAYER_CHIP_3 = 3;
    static constexpr int TYPE_PLAYER_CHIP_4 = 4;
    static constexpr int TYPE_PLAYER_CHIP_5 = 5;
    static constexpr int TYPE_PLAYER_CHIP_6 = 6;
    static constexpr int TYPE_PLAYER_CHIP_7 = 7;
    static constexpr int TYPE_PLAYER_CHIP_8 = 8;
    static constexpr int TYPE_PLAYER_CHIP_9 = 9;
    static constexpr int TYPE_BETPOOL_CHIP_1 = -1;
    static constexpr int TYPE_BETPOOL_CHIP_2 = -2;
    static constexpr int TYPE_BETPOOL_CHIP_3 = -3;
    static constexpr int TYPE_BETPOOL_CHIP_4 = -4;
    static constexpr int TYPE_BETPOOL_CHIP_5 = -5;
    static constexpr int TYPE_BETPOOL_CHIP_6 = -6;
    static constexpr int TYPE_BETPOOL_CHIP_7 = -7;
    static constexpr int TYPE_BETPOOL_CHIP_8 = -8;
    static constexpr int TYPE_BETPOOL_CHIP_9 = -9;
    // Filled by the table scene: bet spots by rotated seat index, pot spots by pot number.
    static inline std::vector<TablePoint> PlayerChipsPos;
    static inline std::vector<TablePoint> BetPoolChipsPos;

    // "chips/chip_<name>.png" of denomination index i (0..26); "" out of range.
    static std::string chipImage(size_t index);
    // The label of a stack of this kind stands on its left: at the right side's
    // seats (slots 2..4), whose plates run towards the table's middle, and at the
    // top left one (9), whose plate runs under its badge.
    static constexpr bool labelOnLeft(int chipType) { return (chipType >= 2 && chipType <= 4) || chipType == 9; }
};

struct DelayConst {
    static constexpr double ChipsFromBetPool = 1;
    static constexpr double ChipsToBetPool = 0.5;
    static constexpr double YouWin = 2;
};

struct DurationConst {
    static constexpr double PreFlop = 0.2;
    static constexpr double Fold = 0.5;
    static constexpr double ChipFromPlayer = 0.15;
    static constexpr double ChipToBetPool = 0.5;
    static constexpr double ChipsFromBetPool = 0.6;
    static constexpr double ShowWinCards = 0.3;
    static constexpr double DealerPt = 0.8;
    static constexpr double GiveFeeChipSet = 1;
    static constexpr double UseActiveItem = 1;
    static constexpr double SendChipSet = 1.5;
    static constexpr double YouWin = 0.5;
    static constexpr double AddFriendMove = 2;
};
