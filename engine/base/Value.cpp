/*
 * Parses JSON text and reads values out of it leniently: a missing key, a wrong type or an
 * unusable number gives an empty optional or a default instead of an exception. Text is scanned
 * for nesting depth before the parser sees it. Readers that take a key find the member through
 * field and hand it to the single-value reader of the same name, and the forms with a default wrap
 * those. Nothing is kept between calls, so they need no order.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"

namespace engine::val {

// Brackets are counted without being matched, so malformed text gets a depth too and is left for
// the parser to reject. With limit 2, "[[[[" returns 3 at the third bracket.
int jsonDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return deepest;
                }
                break;
            case ']':
            case '}':
                // Without this guard stray closers would hide later nesting: "]][[" counts as 2,
                // not 0.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

Value parseJson(std::string_view text, int maxDepth) {
    // The parser itself does not recurse, but copies, dumps and readers of the
    // value do: refuse the text before a value exists.
    if (jsonDepth(text, maxDepth) > maxDepth) {
        log("JSON nested deeper than ", maxDepth, " levels, dropped (", text.size(), " bytes)");
        return Value(Value::value_t::discarded);
    }
    // With exceptions off, malformed text also yields a discarded value, so one check covers both
    // refusals.
    return Value::parse(text, nullptr, false);
}

// The pointer leads into v itself and goes stale once that object gains or loses a member.
const Value* field(const Value& v, std::string_view key) {
    if (!v.is_object()) return nullptr;
    auto it = v.find(key);
    return it == v.end() ? nullptr : &*it;
}

static std::optional<double> parseDecimal(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    if (b == e) return std::nullopt;
    std::string t = s.substr(b, e - b);
    // Only plain decimal numbers: no hex, inf or nan.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    // strtod stops at the first character it cannot use: "1-2" passes the filter above but ends
    // after "1" and is refused. "1e999" overflows to infinity and is refused too.
    if (end != t.c_str() + t.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<double> num(const Value& v) {
    if (v.is_number()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    if (v.is_string()) return parseDecimal(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> num(const Value& obj, std::string_view key) {
    const Value* f = field(obj, key);
    return f ? num(*f) : std::nullopt;
}

// Stored integers skip the double path, which is exact only up to 2^53.
std::optional<int64_t> integer(const Value& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
            return static_cast<int64_t>(u);
        }
        return v.get<int64_t>();
    }
    auto d = num(v);
    // The bound lies just under 2^63, which keeps the cast below defined.
    if (!d || std::fabs(*d) > 9.2e18) return std::nullopt;
    return static_cast<int64_t>(std::trunc(*d));
}

std::optional<int64_t> integer(const Value& obj, std::string_view key) {
    const Value* f = field(obj, key);
    return f ? integer(*f) : std::nullopt;
}

int64_t intOr(const Value& obj, std::string_view key, int64_t def) { return integer(obj, key).value_or(def); }
double numOr(const Value& obj, std::string_view key, double def) { return num(obj, key).value_or(def); }

std::string numberText(double d) {
    // A whole double such as 3.0 prints as "3"; 0.5 falls through to the library's dump.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) return std::to_string(static_cast<int64_t>(d));
    Value v = d;
    return v.dump();
}

std::optional<std::string> text(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return v.dump();
    if (v.is_number_float()) return numberText(v.get<double>());
    if (v.is_boolean()) return std::string(v.get<bool>() ? "true" : "false");
    return std::nullopt;
}

std::optional<std::string> text(const Value& obj, std::string_view key) {
    const Value* f = field(obj, key);
    return f ? text(*f) : std::nullopt;
}

std::string textOr(const Value& obj, std::string_view key, std::string_view def) {
    auto t = text(obj, key);
    return t ? *t : std::string(def);
}

// Texts are compared exactly, so "0.0" counts as true; null, arrays and objects are false even
// when filled.
bool truthy(const Value& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        return !(s.empty() || s == "0" || s == "false");
    }
    return false;
}

bool truthy(const Value& obj, std::string_view key) {
    const Value* f = field(obj, key);
    return f ? truthy(*f) : false;
}

// The integer reading comes first so that equal ids share a key; "abc" stays as it is, and null
// gives an empty key.
std::string idKey(const Value& v) {
    if (auto i = integer(v)) return std::to_string(*i);
    return text(v).value_or("");
}
std::string idKey(int64_t id) { return std::to_string(id); }

}  // namespace engine::val
