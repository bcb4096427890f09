#pragma once
// The saved-state store: one record kept in a named file of the writable
// directory. The record's JSON text goes through the caller's save transform
// (bytes -> bytes, e.g. a cipher); the file holds a format tag, an HMAC-SHA256
// digest of the transformed bytes under the integrity key, and the bytes. Loading
// checks the digest, runs the load transform and parses the JSON. Writes are
// atomic (temporary file, then rename), and each save first keeps the state it
// replaces as "<file>.last". A damaged file (empty, truncated, foreign, failing
// the digest) is moved to "<file>.damaged" and the last good state is loaded in
// its place; every such step is logged.
//
// File layout: "SST1\n" + 64 lower-case hex digits + "\n" + transformed bytes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

class SavedStore {
public:
    // Nothing means the transform failed (the save is not written, the load is empty).
    using Transform = std::function<std::optional<std::string>(std::string_view)>;

    // fileName is relative to the writable directory (FileSystem); an absolute
    // path is used as it stands. Empty transforms mean identity.
    SavedStore(std::string fileName, std::string integrityKey, Transform save = {}, Transform load = {});

    // False when the transform fails or the file cannot be written; the old file
    // is then untouched.
    bool save(const Value& record);
    // The record, or the last good one when the file is damaged; nothing when
    // neither reads back (logged, except a first start with no file at all).
    std::optional<Value> load();

    std::string path() const;
    // The state before the latest save, and where a damaged current file is kept.
    std::string lastGoodPath() const;
    std::string damagedPath() const;

private:
    std::optional<Value> decode(std::string_view data, std::string& why) const;
    std::string file_;
    std::string key_;
    Transform save_;
    Transform load_;
};

}  // namespace engine
