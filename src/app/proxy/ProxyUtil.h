#pragma once
// Small readers and look-ups the reply handlers share.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/table/TblManager.h"
#include "engine/base/Value.h"

namespace engine {
class Node;
}

namespace proxyutil {

inline int64_t num(const engine::Value& v, std::string_view key, int64_t def = 0) {
    return engine::val::intOr(v, key, def);
}
inline bool has(const engine::Value& v, std::string_view key) { return engine::val::field(v, key) != nullptr; }
// The running scene (the parent of alerts and windows opened "on the running scene").
engine::Node* runningScene();
// The table scene when open, else the lobby when open, else null.
engine::Node* tableOrLobby();
// A static table row by key, null when missing.
template <typename Row>
std::shared_ptr<const Row> row(std::string_view key) {
    return TblManager::instance().getRow<Row>(key);
}
std::string text(std::string_view key);

}  // namespace proxyutil
