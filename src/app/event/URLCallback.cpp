/*
 * Publishes API replies on the event bus and produces the masked text used to log them. A reply
 * first settles the windows waiting on its route, then is looked up in the map filled by init, and
 * is dispatched only when an entry is found. Before init the map is empty, so windows are still
 * freed but nothing is published.
 */
#include "app/event/URLCallback.h"

#include <memory>

#include "app/app/Wnd.h"
#include "app/event/MsgDispatcher.h"
#include "app/info/TextCut.h"
#include "engine/base/Log.h"

namespace {
std::unique_ptr<URLCallback>& slot() {
    static std::unique_ptr<URLCallback> s;
    return s;
}

bool isSecretKey(std::string_view key) {
    return key == "access_token" || key == "token" || key.find("pwd") != std::string_view::npos ||
           key.find("password") != std::string_view::npos;
}

// Walks nested objects and arrays in place. A secret key that holds an object or array is not
// replaced whole; the walk goes into it and masks by the inner keys.
void mask(engine::Value& v) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (isSecretKey(it.key()) && !it.value().is_structured()) it.value() = "***";
            else mask(it.value());
        }
    } else if (v.is_array()) {
        for (auto& e : v) mask(e);
    }
}
}  // namespace

URLCallback& URLCallback::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<URLCallback>();
    return *s;
}

void URLCallback::resetInstance() { slot() = std::make_unique<URLCallback>(); }

void URLCallback::init() {
    if (initialized_) return;
    initialized_ = true;
    for (const auto& r : URLConst::routes())
        if (r.hasReplyFunction()) routeMap_.emplace(std::string(r.path), &r);
}

const URLRoute* URLCallback::replyFor(std::string_view route) const {
    auto it = routeMap_.find(route);
    return it == routeMap_.end() ? nullptr : it->second;
}

std::string URLCallback::echoText(const engine::Value& record, size_t maxBytes) {
    engine::Value copy = record;
    mask(copy);
    // The replace handler matters: with the default one, dump throws on invalid UTF-8, and a log
    // line could then stop the reply from being dispatched.
    std::string text = copy.dump(-1, ' ', false, engine::Value::error_handler_t::replace);
    return cutUtf8(text, maxBytes);
}

void URLCallback::callback(std::string_view route, const engine::Value& record) {
    // The reply frees the windows that waited on it before their handlers run.
    Wnd::settle(route);
    const URLRoute* entry = replyFor(route);
    if (!entry) {
        engine::log("URLCallback: no reply function for route ", route);
        return;
    }
    if (engine::debugLevel() > 0) engine::log("接到了消息--", entry->replyFunction, "--", echoText(record));
    MsgDispatcher::instance().dispatchEvent(SocketEvent(std::string(entry->eventName()), record));
}
