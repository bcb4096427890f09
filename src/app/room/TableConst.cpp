/*
 * Builds image paths from the name tables; an index outside them gives an empty string instead of
 * a read past the end.
 */
#include "app/room/TableConst.h"

#include <cctype>

std::string CardConst::cardImage(int cardSuit, int cardNum) {
    if (cardSuit < 1 || cardSuit > 4 || cardNum < 1 || cardNum > 13) return {};
    std::string name = "cards/card_";
    name += CardSuitType[static_cast<size_t>(cardSuit - 1)];
    name += '_';
    name += CardNumType[static_cast<size_t>(cardNum - 1)];
    name += ".png";
    // Suit 1 with rank 1 ends as cards/card_spade_a.png. Chip names keep their capitals.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string ChipsConst::chipImage(size_t index) {
    if (index >= BET_KINDS) return {};
    return "chips/chip_" + std::string(BetsName[index]) + ".png";
}
