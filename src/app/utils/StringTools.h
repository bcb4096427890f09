#pragma once
// Text and number operations: cutting at a separator, amounts per area (separators,
// the "id" area's four extra zeros, K/M/B/T), zero filling, countdowns, short names
// and "%s" filling. The area rules follow `lang` of ServerInfoModel: "id_ID" takes
// the id rules, anything else the global ones.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One argument of a text: a text as it stands, a number as its decimal text.
struct StrArg {
    std::string text;
    StrArg(std::string s) : text(std::move(s)) {}
    StrArg(std::string_view s) : text(s) {}
    StrArg(const char* s) : text(s ? s : "") {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) StrArg(T v) : text(std::to_string(v)) {}
    StrArg(double v);
};
using StrArgs = std::vector<StrArg>;

// A stored text: its content with "%s" placeholders and an optional argument order.
struct StrEntry {
    std::string content;
    std::string order;  // 0-based argument indexes joined by a separator; empty: none
};

class StringTools {
public:
    // True when the id-area rules apply (the client's language is "id_ID").
    static bool isIdArea();

    // Pieces between plain-text separators, empty pieces included; always at least one.
    static std::vector<std::string> split(std::string_view text, std::string_view sep);

    // Thousands separators ("." in the id area, "," otherwise); a fraction from the
    // first "." is kept; an inner "-" gives "0".
    static std::string toMoney(std::string_view text);
    static std::string toMoney(int64_t amount);
    // The full amount as the area shows it (id: with "0000", except 0).
    static std::string toMoneyID(std::string_view text);
    static std::string toMoneyID(int64_t amount);
    // Shortened only by whole thousands, so the value stays exact.
    static std::string partNum(std::string_view text);
    static std::string partNum(int64_t amount);
    // Leading digits with a unit letter; digits are dropped, never rounded.
    static std::string numberShorten(int64_t amount);
    static std::string numberShorten(std::string_view text);

    // The value's text cut to, or zero-filled up to, the width (negative: its own length).
    static std::string MultiDigit(std::string_view value, int width = -1);
    static std::string MultiDigit(int64_t value, int width = -1);
    // "mm:ss", or "hh:mm:ss" from one hour on; negative seconds count as 0.
    static std::string secondToTimer(double seconds);
    static std::string secondToTimer(std::string_view seconds);
    // The first word, cut to `length` bytes with "..." (never inside a character).
    static std::string cutName(std::string_view name, int length = 7);

    // Each argument fills the next "%s" of the text, inserted literally; an inserted
    // argument is never searched for placeholders itself.
    static std::string forEachStrReplace(std::string_view text, const StrArgs& args);
    // Selects the arguments by the entry's order (indexes cut at `sep`), then fills.
    static std::string strReplaceByOrder(const StrEntry& entry, const StrArgs& args, std::string_view sep = ",");
};
