/*
 * Forwards calls to the native bridge of the phone the game runs on, as told by PLATFORM. Both
 * call functions test their own platform first and return an empty optional elsewhere, so a caller
 * may use them without asking. iosText then reduces such an answer, empty or not, to plain text.
 */
#include "app/sdk/NativeCall.h"

#include "app/app/Boot.h"
#include "app/platform/DeviceFunctions.h"
#include "engine/base/Value.h"

namespace sdk {

bool isAndroid() { return PLATFORM == "android"; }
bool isIos() { return PLATFORM == "ios"; }

std::optional<std::string> android(const std::string& method, const std::vector<std::string>& args,
                                   const std::vector<engine::BridgeCallback>& callbacks) {
    if (!isAndroid()) return std::nullopt;
    return engine::nativeBridge().callStatic(kNativeAndroidClass, method, args, callbacks);
}

std::optional<engine::Value> ios(const std::string& method, const engine::Value& fields,
                                 const std::map<std::string, engine::BridgeCallback>& callbacks) {
    if (!isIos()) return std::nullopt;
    return engine::nativeBridge().callStaticNamed(kNativeIosClass, method, fields, callbacks);
}

std::string iosText(const std::optional<engine::Value>& answer, const std::string& field) {
    if (!answer || !answer->is_object()) return {};
    auto it = answer->find(field);
    if (it == answer->end() || it->is_null()) return {};
    // A string comes back without quotes and other types as JSON text, so the number 1 and the
    // string "1" both compare equal to "1".
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

std::string jsonText(const engine::Value& v) { return v.dump(); }

}  // namespace sdk
