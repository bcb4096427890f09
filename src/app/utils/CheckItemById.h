#pragma once
// Item ids with behaviour of their own, and one predicate per class. Every
// predicate takes the id as a number or as its decimal text; a missing or
// non-numeric id matches nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

class CheckItemById {
public:
    static constexpr std::array<int64_t, 0> ACTIVE_GIFT_LIST{};
    static constexpr std::array<int64_t, 15> GAF_LIST{5001, 5002, 5003, 5004, 5018, 5020, 4033, 4034,
                                                      4052, 4053, 4054, 4055, 4056, 4057, 4058};
    static constexpr std::array<int64_t, 1> PHOTO_FRAME_LIST{5019};
    static constexpr int64_t RELIEF_CARD_ID = 3007;
    static constexpr int64_t HUDONG_10_TIMES_ID = 3002;
    static constexpr int64_t HUDONG_30_TIMES_ID = 3003;
    static constexpr int64_t HUDONG_50_TIMES_ID = 3004;
    static constexpr int64_t HUDONG_100_TIMES_ID = 3005;
    static constexpr int64_t HUDONG_1_TIME_ID = 5010;
    static constexpr int64_t WEEKEND_MATCH_CARD = 3024;
    static constexpr int64_t ITEM_TYPHON = 3010;
    static constexpr std::array<int64_t, 4> VIP_CARD_IDs{1000, 1001, 1002, 1003};
    static constexpr std::array<int64_t, 6> DUANG_LIST{5022, 5023, 5024, 5025, 5026, 5027};

    // The id as a number: a whole number, or a text holding one.
    static std::optional<int64_t> toId(const engine::Value& id);
    static std::optional<int64_t> toId(std::string_view id);
    static std::optional<int64_t> toId(const char* id) { return toId(std::string_view(id ? id : "")); }
    static std::optional<int64_t> toId(const std::string& id) { return toId(std::string_view(id)); }
    static std::optional<int64_t> toId(int64_t id) { return id; }
    static std::optional<int64_t> toId(std::optional<int64_t> id) { return id; }

    template <typename T>
    static bool isActiveGift(const T& id) {
        return inList(toId(id), ACTIVE_GIFT_LIST);
    }
    template <typename T>
    static bool isGAFSprite(const T& id) {
        return inList(toId(id), GAF_LIST);
    }
    template <typename T>
    static bool isPhotoFrame(const T& id) {
        return inList(toId(id), PHOTO_FRAME_LIST);
    }
    template <typename T>
    static bool isReliefCard(const T& id) {
        return toId(id) == RELIEF_CARD_ID;
    }
    template <typename T>
    static bool isWeekendMatchCard(const T& id) {
        return toId(id) == WEEKEND_MATCH_CARD;
    }
    template <typename T>
    static bool isTyphon(const T& id) {
        return toId(id) == ITEM_TYPHON;
    }
    template <typename T>
    static bool isDuang(const T& id) {
        return inList(toId(id), DUANG_LIST);
    }
    // Uses per interaction pack: 1, 10, 30, 50 or 100; 0 for any other id.
    template <typename T>
    static int getHudongPropBase(const T& id) {
        return hudongBase(toId(id));
    }
    // The VIP level 1-4 of a VIP card id, 0 for any other id.
    template <typename T>
    static int isVIPCard(const T& id) {
        return vipLevel(toId(id));
    }

private:
    static bool inList(std::optional<int64_t> id, std::span<const int64_t> list);
    static int hudongBase(std::optional<int64_t> id);
    static int vipLevel(std::optional<int64_t> id);
};
