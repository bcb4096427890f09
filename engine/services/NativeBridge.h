#pragma once
// The call surface to the phone's native application: static methods of a class,
// called on Android with positional texts and callbacks (returning at most one
// text), on iOS with named fields (returning a record of named fields). The
// desktop build has no native side: every call does nothing and returns no value,
// so callers keep their defaults.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// A callback from the native side, with its result text.
using BridgeCallback = std::function<void(const std::string& result)>;

class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    // Android style: className.method(args..., callbacks...).
    virtual std::optional<std::string> callStatic(const std::string& className, const std::string& method,
                                                  const std::vector<std::string>& args = {},
                                                  const std::vector<BridgeCallback>& callbacks = {}) = 0;
    // iOS style: named fields in, named fields out; callbacks are named fields too
    // (e.g. "listener").
    virtual std::optional<Value> callStaticNamed(const std::string& className, const std::string& method,
                                                 const Value& fields = Value::object(),
                                                 const std::map<std::string, BridgeCallback>& callbacks = {}) = 0;
};

// The desktop bridge: nothing is called.
class DesktopNativeBridge : public NativeBridge {
public:
    std::optional<std::string> callStatic(const std::string&, const std::string&, const std::vector<std::string>&,
                                          const std::vector<BridgeCallback>&) override {
        return std::nullopt;
    }
    std::optional<Value> callStaticNamed(const std::string&, const std::string&, const Value&,
                                         const std::map<std::string, BridgeCallback>&) override {
        return std::nullopt;
    }
};

// The process-wide bridge (desktop unless a test installed another).
NativeBridge& nativeBridge();
// nullptr restores the desktop bridge.
void setNativeBridge(std::unique_ptr<NativeBridge> bridge);

}  // namespace engine
