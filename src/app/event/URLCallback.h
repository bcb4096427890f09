#pragma once
// Turns each decoded API reply (status 200) into a bus event named by its route.
#include <map>
#include <string>
#include <string_view>

#include "app/const/URLConst.h"
#include "engine/base/Value.h"

class URLCallback {
public:
    static URLCallback& instance();
    static void resetInstance();

    // Fills the route map (every route that has a reply function); later calls do nothing.
    void init();
    bool isInitialized() const { return initialized_; }

    // Publishes the reply under its route's event name ("player/create" as
    // "player"); every listener runs before this returns. A route without a
    // reply function publishes nothing and is logged.
    void callback(std::string_view route, const engine::Value& record);

    // The reply-function entry of a route, or nullptr when it has none (or before init).
    const URLRoute* replyFor(std::string_view route) const;
    size_t routeCount() const { return routeMap_.size(); }

    // The debug echo of a reply: the JSON with token and password values masked,
    // cut at `maxBytes` on a character boundary.
    static std::string echoText(const engine::Value& record, size_t maxBytes = 2048);

private:
    bool initialized_ = false;
    std::map<std::string, const URLRoute*, std::less<>> routeMap_;
};
