/*
 * Turns an id given as text, number or engine value into an optional whole number, and classifies
 * that number for the templates in the header. An empty optional stands for no usable id and falls
 * through each check as false or 0.
 */
#include "app/utils/CheckItemById.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::optional<int64_t> CheckItemById::toId(std::string_view id) {
    while (!id.empty() && id.front() == ' ') id.remove_prefix(1);
    while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
    if (id.empty()) return std::nullopt;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
    if (ec == std::errc() && p == id.data() + id.size()) return v;
    // Second try for whole numbers written in another form: "3007.0" and "3.007e3" both give 3007,
    // while "3007.5" is refused. The 9e15 bound stays below 2^53, up to which a double holds each
    // whole number exactly.
    double d = 0;
    auto [q, ec2] = std::from_chars(id.data(), id.data() + id.size(), d);
    if (ec2 != std::errc() || q != id.data() + id.size() || !std::isfinite(d) || d != std::floor(d) ||
        std::fabs(d) > 9e15)
        return std::nullopt;
    return static_cast<int64_t>(d);
}

std::optional<int64_t> CheckItemById::toId(const engine::Value& id) {
    if (id.is_string()) return toId(std::string_view(id.get_ref<const std::string&>()));
    if (id.is_number_integer()) return id.get<int64_t>();
    if (id.is_number_float()) {
        double d = id.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

bool CheckItemById::inList(std::optional<int64_t> id, std::span<const int64_t> list) {
    return id && std::find(list.begin(), list.end(), *id) != list.end();
}

int CheckItemById::hudongBase(std::optional<int64_t> id) {
    if (!id) return 0;
    switch (*id) {
        case HUDONG_1_TIME_ID: return 1;
        case HUDONG_10_TIMES_ID: return 10;
        case HUDONG_30_TIMES_ID: return 30;
        case HUDONG_50_TIMES_ID: return 50;
        case HUDONG_100_TIMES_ID: return 100;
        default: return 0;
    }
}

int CheckItemById::vipLevel(std::optional<int64_t> id) {
    // Relies on VIP_CARD_IDs being ascending without gaps, since only its ends are compared.
    if (!id || *id < VIP_CARD_IDs.front() || *id > VIP_CARD_IDs.back()) return 0;
    // 1000 gives level 1 and 1003 gives level 4.
    return static_cast<int>(*id - 999);
}
