#pragma once
// The one dynamic value (JSON replies, AMF3 bodies, event data, saved state) and
// the lenient readers every handler shares.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/ValueMap.h"
#include "engine/base/ValuePool.h"

namespace engine {

// nlohmann's JSON value with objects kept in a sorted vector (ValueMap.h) and its
// containers drawn from the value pool (ValuePool.h).
using Value =
    nlohmann::basic_json<ValueMap, std::vector, std::string, bool, std::int64_t, std::uint64_t, double, ValueAllocator>;

}  // namespace engine

#include "engine/base/ValueDestroy.h"

namespace engine {

namespace val {

// Nesting allowed in JSON from a server or a file: far more than any real reply
// uses, and low enough that copying or printing the value cannot exhaust the stack.
constexpr int kMaxJsonDepth = 64;
// Packaged layouts and animations: each widget level nests two JSON levels.
constexpr int kMaxFileJsonDepth = 256;

// The value of a JSON text, or a discarded value (is_discarded()) when the text is
// not JSON or nests arrays and objects deeper than maxDepth (logged).
Value parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
// Deepest nesting of arrays and objects in a JSON text (strings skipped); stops
// counting once past `limit`.
int jsonDepth(std::string_view text, int limit);

// Field of an object, or nullptr when `v` is not an object or has no such key.
const Value* field(const Value& v, std::string_view key);

// A number, or a text holding a decimal number ("12", " -3.5"); anything else is no value.
std::optional<double> num(const Value& v);
std::optional<double> num(const Value& obj, std::string_view key);
// As num, truncated toward zero to a whole number.
std::optional<int64_t> integer(const Value& v);
std::optional<int64_t> integer(const Value& obj, std::string_view key);
// Reader with a default for missing or non-numeric values.
int64_t intOr(const Value& obj, std::string_view key, int64_t def);
double numOr(const Value& obj, std::string_view key, double def);

// A text as it stands; a number as its decimal text (whole numbers without ".0");
// a boolean as "true"/"false"; anything else is no value.
std::optional<std::string> text(const Value& v);
std::optional<std::string> text(const Value& obj, std::string_view key);
std::string textOr(const Value& obj, std::string_view key, std::string_view def = "");

// Truth as the game reads flags: true, a non-zero number, or a text other than
// "", "0" and "false".
bool truthy(const Value& v);
bool truthy(const Value& obj, std::string_view key);

// Ids used as map keys: their decimal text ("12" for 12, 12.0 and "12").
std::string idKey(const Value& v);
std::string idKey(int64_t id);

// Decimal text of a number as the game shows it: whole numbers with no fraction.
std::string numberText(double d);

}  // namespace val
}  // namespace engine
