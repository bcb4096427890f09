/*
 * Formats amounts, timers, names and "%s" templates for display. Amount texts pass through
 * parseWhole into a sign and a digit string, which the short forms scale for the area and then cut
 * to a unit; integer arguments reach the same code as text or through fromInt. Grouping and
 * scaling depend on the language in ServerInfoModel, read at each call, so the same amount can
 * look different after it changes.
 */
#include "app/utils/StringTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "app/infomodel/ServerInfoModel.h"
#include "app/utils/Utf8.h"
#include "engine/base/Value.h"

StrArg::StrArg(double v) : text(engine::val::numberText(v)) {}

namespace {

std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A whole amount read from text: its sign and decimal digits (a fraction is dropped).
// Non-numeric text gives no value.
struct Whole {
    bool negative = false;
    // The magnitude without its sign, kept as text so that a plain amount too long for 64 bits
    // loses no digit.
    std::string digits;
};

// Plain decimals are cut as text and never become a double: "-0012.75" gives negative with digits
// "12". Only other forms go through from_chars.
std::optional<Whole> parseWhole(std::string_view text) {
    std::string_view s = trimSpaces(text);
    Whole w;
    std::string_view body = s;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
        w.negative = body.front() == '-';
        body.remove_prefix(1);
    }
    size_t i = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
    size_t intLen = i;
    bool plain = intLen > 0;
    if (plain && i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
    }
    if (plain && i == body.size()) {
        std::string_view d = body.substr(0, intLen);
        while (d.size() > 1 && d.front() == '0') d.remove_prefix(1);
        w.digits = std::string(d);
        return w;
    }
    // Other number forms ("1e6", ".5"): read as a double and truncate.
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The 1e18 bound keeps the cast below within int64_t.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d) || std::fabs(d) >= 1e18) return std::nullopt;
    int64_t v = static_cast<int64_t>(d);
    // The sign is taken after truncation, so "-.5" becomes a zero without a minus.
    w.negative = v < 0;
    w.digits = std::to_string(v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
    return w;
}

Whole fromInt(int64_t amount) {
    Whole w;
    w.negative = amount < 0;
    // Negating as unsigned also handles the smallest int64_t, whose magnitude has no signed
    // counterpart.
    uint64_t mag = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    w.digits = std::to_string(mag);
    return w;
}

bool allZero(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

}  // namespace

bool StringTools::isIdArea() { return ServerInfoModel::instance().lang == "id_ID"; }

std::vector<std::string> StringTools::split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    // An empty separator would match at the same place forever, so the text is returned as one
    // piece.
    if (sep.empty()) {
        out.emplace_back(text);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) break;
        out.emplace_back(text.substr(start, at - start));
        start = at + sep.size();
    }
    // The rest is added even when empty: "a,,b," split at "," gives "a", "", "b" and "".
    out.emplace_back(text.substr(start));
    return out;
}

std::string StringTools::toMoney(std::string_view text) {
    const char sepChar = isIdArea() ? '.' : ',';
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    // A second minus means the text is no amount.
    if (s.find('-') != std::string_view::npos) return "0";
    size_t dot = s.find('.');
    std::string_view intPart = s.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : s.substr(dot);
    std::string out;
    out.reserve(text.size() + text.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (size_t i = 0; i < intPart.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: for "1234567" that is
        // before index 1 and index 4, giving 1,234,567 or 1.234.567.
        if (i > 0 && (intPart.size() - i) % 3 == 0) out.push_back(sepChar);
        out.push_back(intPart[i]);
    }
    out.append(fraction);
    return out;
}

std::string StringTools::toMoney(int64_t amount) { return toMoney(std::to_string(amount)); }

std::string StringTools::toMoneyID(std::string_view text) {
    // Outside the id area the text is only grouped, so its fraction stays; in the id area it is
    // dropped, and "12.9" becomes 12, then "120000", shown as "120.000".
    if (!isIdArea()) return toMoney(text);
    auto w = parseWhole(text);
    // Zero, and text that is no amount at all, show as a plain "0".
    if (!w || allZero(w->digits)) return "0";
    // The amount times 10000, grouped as one whole number.
    return toMoney((w->negative ? "-" : "") + w->digits + "0000");
}

std::string StringTools::toMoneyID(int64_t amount) { return toMoneyID(std::to_string(amount)); }

namespace {

// The amount's digits as the area shows them: id appends "0000"; no leading zeros.
std::string digitString(std::string_view magnitude) {
    std::string d(magnitude);
    if (StringTools::isIdArea()) d += "0000";
    // Appending to a zero amount gives "00000", which must end up as a single "0".
    size_t nz = d.find_first_not_of('0');
    if (nz == std::string::npos) return "0";
    return d.substr(nz);
}

// Shortens without losing a digit, because only trailing zeros are replaced by a unit. Outside the
// id area 1500000 has five zeros, so one group is cut and "1,500K" results, while 1999 stays
// "1,999".
std::string partNumOf(const Whole& w) {
    std::string d = digitString(w.digits);
    size_t nz = d.find_last_not_of('0');
    size_t zeros = nz == std::string::npos ? d.size() : d.size() - nz - 1;
    std::string out;
    if (zeros < 3) {
        out = StringTools::toMoney(d);
    } else {
        static constexpr const char* units[] = {"K", "M", "B", "T"};
        // Capped at the last unit: 15 zeros make five groups, but four are cut, so 1 followed by
        // 15 zeros reads "1,000T".
        size_t step = std::min<size_t>(zeros / 3, 4);
        out = StringTools::toMoney(std::string_view(d).substr(0, d.size() - step * 3)) + units[step - 1];
    }
    if (w.negative && out != "0") return "-" + out;
    return out;
}

// Picks the unit by length and drops the lower digits without rounding: outside the id area 1999
// becomes "1K" and 2500000 becomes "2M". Unlike partNumOf, this loses precision.
std::string shortenOf(const Whole& w) {
    std::string d = digitString(w.digits);
    size_t len = d.size();
    std::string out;
    if (len < 4) out = d;
    else if (len <= 6) out = d.substr(0, len - 3) + "K";
    else if (len <= 9) out = d.substr(0, len - 6) + "M";
    else if (len <= 12) out = d.substr(0, len - 9) + "B";
    else out = StringTools::toMoney(std::string_view(d).substr(0, len - 12)) + "T";
    // Text such as "-0" parses as negative, so the minus is withheld from a zero result.
    if (w.negative && out != "0") return "-" + out;
    return out;
}

}  // namespace

std::string StringTools::partNum(std::string_view text) {
    auto w = parseWhole(text);
    return w ? partNumOf(*w) : std::string("0");
}

std::string StringTools::partNum(int64_t amount) { return partNumOf(fromInt(amount)); }

std::string StringTools::numberShorten(int64_t amount) { return shortenOf(fromInt(amount)); }

std::string StringTools::numberShorten(std::string_view text) {
    auto w = parseWhole(text);
    return w ? shortenOf(*w) : std::string("0");
}

// Pads with zeros on the left to a width counted in bytes, so "7" at width 2 gives "07". A longer
// value is cut to its beginning, and a negative width returns it untouched.
std::string StringTools::MultiDigit(std::string_view value, int width) {
    if (width < 0) return std::string(value);
    size_t w = static_cast<size_t>(width);
    if (value.size() > w) return std::string(utf8Prefix(value, w));
    return std::string(w - value.size(), '0') + std::string(value);
}

std::string StringTools::MultiDigit(int64_t value, int width) { return MultiDigit(std::to_string(value), width); }

std::string StringTools::secondToTimer(double seconds) {
    // NaN and infinity must be replaced before the cast to an integer, which is undefined for
    // them.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    int64_t s = static_cast<int64_t>(std::floor(seconds));
    int64_t sec = s % 60;
    int64_t min = (s / 60) % 60;
    // 3725.9 seconds floor to 3725, which splits into 1 hour, 2 minutes and 5 seconds: "01:02:05".
    int64_t hours = s / 3600;
    std::string tail = MultiDigit(min, 2) + ":" + MultiDigit(sec, 2);
    if (hours == 0) return tail;
    // MultiDigit would cut 100 hours to "10", so the hours are padded by hand and may grow past
    // two digits.
    std::string h = std::to_string(hours);
    if (h.size() < 2) h = "0" + h;
    return h + ":" + tail;
}

std::string StringTools::secondToTimer(std::string_view seconds) {
    std::string_view s = trimSpaces(seconds);
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // Text with anything left over after the number counts as 0 and shows "00:00".
    if (ec != std::errc() || p != s.data() + s.size()) d = 0;
    return secondToTimer(d);
}

std::string StringTools::cutName(std::string_view name, int length) {
    // Only the part before the first space is used; a name that starts with a space gives an empty
    // word.
    std::string_view word = name.substr(0, name.find(' '));
    if (length < 0) length = 0;
    if (word.size() <= static_cast<size_t>(length)) return std::string(word);
    // One byte less than the limit is kept before the dots: at length 8, "Christopher" becomes
    // "Christo...", so the result can be longer than the limit.
    size_t keep = length > 0 ? static_cast<size_t>(length - 1) : 0;
    return std::string(utf8Prefix(word, keep)) + "...";
}

std::string StringTools::forEachStrReplace(std::string_view text, const StrArgs& args) {
    if (text.empty() || args.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    size_t pos = 0;
    for (const StrArg& a : args) {
        size_t at = text.find("%s", pos);
        // Arguments beyond the last "%s" are ignored, and a "%s" without an argument stays in the
        // text. The search runs over the template only, so a "%s" inside an argument is not
        // replaced.
        if (at == std::string_view::npos) break;
        out.append(text.substr(pos, at - pos));
        out.append(a.text);
        pos = at + 2;
    }
    out.append(text.substr(pos));
    return out;
}

// The order lists zero-based argument indexes: with order "1,0", separator "," and arguments A and
// B, the content "%s of %s" becomes "B of A". An index may repeat.
std::string StringTools::strReplaceByOrder(const StrEntry& entry, const StrArgs& args, std::string_view sep) {
    if (entry.order.empty()) return forEachStrReplace(entry.content, args);
    StrArgs selected;
    for (const std::string& piece : split(entry.order, sep)) {
        std::string_view p = trimSpaces(piece);
        long long idx = -1;
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), idx);
        // An unreadable or out-of-range index is skipped without leaving a gap, so the arguments
        // after it move one "%s" forward.
        if (ec != std::errc() || end != p.data() + p.size() || p.empty()) continue;
        if (idx >= 0 && static_cast<size_t>(idx) < args.size()) selected.push_back(args[idx]);
    }
    return forEachStrReplace(entry.content, selected);
}
