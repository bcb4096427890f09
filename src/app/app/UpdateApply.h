#pragma once
// Applying the update staged by the background updater: the update list is a
// JSON document read as data (never run), validated, its staged files tested
// against their digests, "load" packages mounted as resource archives ahead of
// the packaged resources, "zip" archives unpacked once per version, removals
// done, and the applied version kept in "upd/clientVersion".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Value.h"

// Staged "load" packages of this start, in list order (full paths); start-up
// mounts them as resource archives ahead of the packaged resources.
extern std::vector<std::string> LOADED_PACKAGES;

namespace UpdateApply {

inline constexpr const char* CLIENT_VERSION_FILE = "clientVersion";

// A relative name that stays inside the update directory.
bool isSafeName(std::string_view name);
// The list, or nothing when the text is not JSON, not an object, a member has
// the wrong type, or a name is absolute or has a ".." segment. Absent `stage`
// and `remove` become empty lists.
std::optional<engine::Value> parseList(std::string_view text);

// MD5 (lower-case hex) of the content written as upper-case hex text: the
// bytes 0A FF are hashed as the four characters "0AFF".
std::string contentDigest(std::string_view bytes);
// The file exists, can be read, and the entry has no code or the code equals
// the content digest (hex digits compared without regard to case).
bool digestTest(const std::string& path, const engine::Value& code);

// The list used when there is none: VERSION_PRE + ".0", nothing staged.
engine::Value defaultList();
// The list used instead of one from an older build: removes the area's directory.
engine::Value olderBuildList();

struct Prepared {
    bool available = false;  // the update directory exists (or was made)
    bool fromFile = false;   // the list on disk is used as it stands
    engine::Value list;      // what becomes fileList
};
// Entry steps: make the update directory, read and choose the list. Sets fileList.
Prepared prepare();

struct Result {
    bool passed = false;                // every stage entry passed its digest test
    bool unpackFailed = false;          // an archive did not unpack whole; retried next start
    std::vector<std::string> unpacked;  // staged archives unpacked at this start
    std::vector<std::string> loaded;    // staged packages mounted at this start
};
// The apply step over the prepared list (sets VERSION, SVN_VERSION,
// VERSION_INFO, LOADED_PACKAGES, and "clientVersion").
Result apply(const engine::Value& list);

}  // namespace UpdateApply
