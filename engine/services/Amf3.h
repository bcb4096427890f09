#pragma once
// AMF3 codec between the socket bodies and the one dynamic value.
//
// Decoding: undefined and null -> null, booleans, integers (29-bit, sign-extended),
// doubles, strings, XML and XMLDocument -> text, dates -> number of milliseconds,
// arrays with only a dense part -> JSON array, arrays with an associative part ->
// JSON object (dense items under "0", "1", ...), objects (sealed and dynamic members)
// -> JSON object, byte arrays -> binary, int/uint/double/object vectors -> JSON
// arrays, dictionaries -> JSON object keyed by the key's text. References to strings,
// traits and objects are resolved; a reference to an object still being decoded
// (a cycle) is an error. The decoder never reads past the input, limits nesting to
// kMaxDepth and the number of values it builds to 8 per input byte (plus 1024), at
// most kMaxNodes, and the text it builds likewise (kMaxBytes): references copy
// values, so a few bytes could otherwise ask for a huge tree.
//
// An empty input decodes as null (a message sent without a record).
//
// Encoding: null -> null, booleans, whole numbers in [-2^28, 2^28-1] -> integer,
// other numbers -> double, strings (with string references), arrays -> dense array,
// objects -> anonymous dynamic object with inline traits (0A 0B 01 ... 01),
// binary -> byte array.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {
namespace amf3 {

constexpr int kMaxDepth = 64;
constexpr size_t kMaxNodes = 2'000'000;
// Text and binary bytes built: 16 per input byte plus 1 MiB, at most this.
constexpr size_t kMaxBytes = size_t(256) << 20;

struct Amf3Result {
    bool ok = false;
    Value value;
    std::string error;  // what was wrong and at which byte offset, when !ok
};

std::string encode(const Value& v);
// Appends the encoding of v to out (no copy of the result).
void encodeTo(std::string& out, const Value& v);

// Decodes one value from the start of bytes; bytes after it are ignored.
// A failure is logged once and returned with ok == false and a null value.
Amf3Result decode(std::string_view bytes);

}  // namespace amf3

using amf3::Amf3Result;

}  // namespace engine
