#pragma once
// Turns each received socket frame into a bus event named by its id in decimal.
// Both sockets share it; the carrying socket makes no difference.
#include <cstdint>
#include <map>
#include <string_view>

#include "app/const/MsgIDConst.h"
#include "engine/base/Value.h"

class SocketCallback {
public:
    static SocketCallback& instance();
    static void resetInstance();

    // Builds the id look-up; later calls do nothing.
    void init();
    bool isInitialized() const { return initialized_; }

    // Publishes a known id under its decimal name ("512"); unknown ids, and every
    // id before init, are dropped without a log line. An empty body is a null record.
    void callback(uint16_t id, const engine::Value& record);

    // The publishing entry of a received name ("TABLE_INFO"): publishes the record
    // under that id's event name, as a frame of that id would. Unknown names do nothing.
    void publish(std::string_view name, const engine::Value& record);

    const MsgIdEntry* entryFor(uint16_t id) const;

private:
    bool initialized_ = false;
    std::map<uint16_t, const MsgIdEntry*> byId_;
};
