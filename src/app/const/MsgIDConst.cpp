/*
 * Builds the received and sent id tables from MsgIDs.def and searches them linearly. The header
 * makes its constants from the same list, so names and ids can't drift apart.
 */
#include "app/const/MsgIDConst.h"

namespace {
// #NAME turns the constant's name into the text that findByName compares.
constexpr MsgIdEntry kReceived[] = {
#define RECEIVE_MSG(NAME, ID, LISTENER) {#NAME, ID, LISTENER},
#include "app/const/MsgIDs.def"
#undef RECEIVE_MSG
};
constexpr MsgIdEntry kSent[] = {
#define SEND_MSG(NAME, ID) {#NAME, ID, ""},
#include "app/const/MsgIDs.def"
#undef SEND_MSG
};

// The result points into a static table: never free it, and expect nullptr for an unknown name.
const MsgIdEntry* findIn(std::span<const MsgIdEntry> table, std::string_view name) {
    for (const auto& e : table)
        if (e.name == name) return &e;
    return nullptr;
}
}  // namespace

std::span<const MsgIdEntry> ReceiveMsgIDConst::entries() { return kReceived; }

const MsgIdEntry* ReceiveMsgIDConst::find(uint16_t id) {
    // The first entry with the id wins.
    for (const auto& e : kReceived)
        if (e.id == id) return &e;
    return nullptr;
}

const MsgIdEntry* ReceiveMsgIDConst::findByName(std::string_view name) { return findIn(kReceived, name); }

std::span<const MsgIdEntry> SendMsgIDConst::entries() { return kSent; }

const MsgIdEntry* SendMsgIDConst::findByName(std::string_view name) { return findIn(kSent, name); }

std::string msgEventName(uint16_t id) { return std::to_string(id); }
