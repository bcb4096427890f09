#pragma once
// Zip archives (libzip).
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Unpacks every entry of `archive` under `targetDir` (created when missing),
// replacing existing files. An entry with an absolute path, a ".." component, or
// any path that would land outside targetDir is refused and makes the result false;
// the other entries are still written. True only when every entry was written.
// On failure a reason is logged and, when `error` is given, stored there.
bool unpackZip(const std::string& archive, const std::string& targetDir, std::string* error = nullptr);

// One file out of an archive; nothing when the archive or the entry is missing,
// the entry is larger than maxSize, or it cannot be read whole.
std::optional<std::string> readZipEntry(const std::string& archive, const std::string& name,
                                        size_t maxSize = 256 * 1024 * 1024);

// Names of the file entries (not directories) of an archive; empty when unreadable.
std::vector<std::string> zipEntryNames(const std::string& archive);

}  // namespace engine
