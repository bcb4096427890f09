#pragma once
// What the list windows' rows share: a record's field read as a number, and a
// text cut to the width of its column.
#include <cstdint>
#include <string>

#include "engine/base/Value.h"
#include "engine/ui/Widgets.h"

namespace row_text {

// The field as a whole number: an integer, or a text holding one; 0 otherwise.
int64_t numberOf(const engine::Value& row, const char* key);
// Writes `full`; while it is wider than `maxWidth`, whole characters go from
// its end and "..." stands in for them.
// With `tail` ("x 2" after a name), only `full` is cut: the tail always shows.
void setFitting(engine::Text& t, const std::string& full, float maxWidth, const std::string& tail = {});

}  // namespace row_text
