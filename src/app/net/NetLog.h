#pragma once
// Console echo of requests, replies and socket frames. Secret values never
// reach the log: the fields below are masked wherever they appear.
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace netlog {

// Keys whose values are replaced by "***" in every echo.
bool isSecretKey(std::string_view key);

// A copy of `v` with every secret field (at any depth) masked.
engine::Value masked(const engine::Value& v);

// JSON text of the masked value; binary and invalid UTF-8 never throw.
std::string maskedJson(const engine::Value& v);

}  // namespace netlog
