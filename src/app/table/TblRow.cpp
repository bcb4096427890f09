/*
 * Reads a field's cell text as a number, ignoring spaces around it; toInt truncates what toNumber
 * gives.
 */
#include "app/table/TblRow.h"

#include <charconv>
#include <cmath>

std::optional<double> TblField::toNumber() const {
    if (number_) return 0.0;
    std::string_view s = text_;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // std::from_chars rejects a leading plus, so "+5" needs this to read as 5.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<long long> TblField::toInt() const {
    auto d = toNumber();
    // Keeps the cast inside the long long range, which ends near 9.22e18.
    if (!d || std::fabs(*d) > 9.2e18) return std::nullopt;
    return static_cast<long long>(*d);
}
