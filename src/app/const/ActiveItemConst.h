#pragma once
// The interactive items thrown at players.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

struct ActiveItemConst {
    static constexpr std::array<int, 7> ActiveItemShowList{0, 1, 2, 3, 4, 5, 7};
    static inline const std::vector<int> ActiveGiftList{};
    static constexpr std::string_view ActiveItemType = "activeItem";
    static constexpr std::string_view ActiveItemName = "";

    // act_id of an item (item + 1001) and back (act_id mod 1000, less 1).
    static constexpr int64_t actIdOf(int item) { return item + 1001; }
    static int itemOfActId(int64_t actId);
};
