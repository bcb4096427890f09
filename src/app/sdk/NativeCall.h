#pragma once
// The game's side of the phone bridge: which phone we run on and one call form
// per phone. Off the phones nothing is called and every answer is empty, so the
// callers keep their defaults.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/services/NativeBridge.h"

namespace sdk {

bool isAndroid();
bool isIos();

// Android: the activity's static method with positional texts and callbacks.
// Nothing is called elsewhere.
std::optional<std::string> android(const std::string& method, const std::vector<std::string>& args = {},
                                   const std::vector<engine::BridgeCallback>& callbacks = {});
// iOS: the application controller's static method with named fields.
// Nothing is called elsewhere.
std::optional<engine::Value> ios(const std::string& method, const engine::Value& fields = engine::Value::object(),
                                 const std::map<std::string, engine::BridgeCallback>& callbacks = {});
// A text field of an iOS answer ("" when the answer or the field is missing).
std::string iosText(const std::optional<engine::Value>& answer, const std::string& field);

// JSON text of a record (compact).
std::string jsonText(const engine::Value& v);

}  // namespace sdk
