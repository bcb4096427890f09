/*
 * Passes socket frames on to the event bus. Both publishing paths end in a synchronous dispatch
 * under the decimal event name, so listeners have run when they return. The id path needs init
 * first, because it checks byId_; the name path searches ReceiveMsgIDConst itself and works
 * without it.
 */
#include "app/event/SocketCallback.h"

#include <memory>

#include "app/event/MsgDispatcher.h"

namespace {
std::unique_ptr<SocketCallback>& slot() {
    static std::unique_ptr<SocketCallback> s;
    return s;
}
}  // namespace

SocketCallback& SocketCallback::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<SocketCallback>();
    return *s;
}

void SocketCallback::resetInstance() { slot() = std::make_unique<SocketCallback>(); }

void SocketCallback::init() {
    if (initialized_) return;
    initialized_ = true;
    // The map keeps pointers into the entries() table, which must therefore stay in place while
    // this object lives.
    for (const auto& e : ReceiveMsgIDConst::entries()) byId_.emplace(e.id, &e);
}

const MsgIdEntry* SocketCallback::entryFor(uint16_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void SocketCallback::callback(uint16_t id, const engine::Value& record) {
    if (!entryFor(id)) return;
    MsgDispatcher::instance().dispatchEvent(SocketEvent(msgEventName(id), record));
}

void SocketCallback::publish(std::string_view name, const engine::Value& record) {
    const MsgIdEntry* e = ReceiveMsgIDConst::findByName(name);
    if (!e) return;
    MsgDispatcher::instance().dispatchEvent(SocketEvent(msgEventName(e->id), record));
}
