#pragma once
// Where the UI layer finds its files (layouts, animations, sounds): the file
// system's search paths first (so a downloaded copy in the update folder wins),
// then the engine's resource resolver.
#include <optional>
#include <string>

namespace engine {

// A readable path for the name, or "" (also for names found only inside an archive).
std::string uiResolve(const std::string& name);
// The file's bytes, from a directory or a mounted archive; none when missing.
std::optional<std::string> uiReadFile(const std::string& name, std::string* foundAt = nullptr);

}  // namespace engine
