#pragma once
// Socket message ids, received and sent. Both tables come from MsgIDs.def.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct MsgIdEntry {
    std::string_view name;      // e.g. "TABLE_INFO"
    uint16_t id;                // e.g. 0x0200
    std::string_view listener;  // handler that owns a received id; empty for sent ids
};

struct ReceiveMsgIDConst {
#define RECEIVE_MSG(NAME, ID, LISTENER) static constexpr uint16_t NAME = ID;
#include "app/const/MsgIDs.def"
#undef RECEIVE_MSG

    // The 47 distinct received ids (BROADCAST, listed twice by the servers'
    // table, stands here once).
    static std::span<const MsgIdEntry> entries();
    static const MsgIdEntry* find(uint16_t id);
    static const MsgIdEntry* findByName(std::string_view name);
};

struct SendMsgIDConst {
#define SEND_MSG(NAME, ID) static constexpr uint16_t NAME = ID;
#include "app/const/MsgIDs.def"
#undef SEND_MSG

    static std::span<const MsgIdEntry> entries();
    static const MsgIdEntry* findByName(std::string_view name);
};

// The bus name of a received id: its decimal value ("512" for 0x0200).
std::string msgEventName(uint16_t id);
