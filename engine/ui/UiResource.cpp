/*
 * Turns a UI file name into a readable path and reads its bytes, trying paths on disk before
 * mounted archives.
 */
#include "engine/ui/UiResource.h"

#include "engine/core/Resource.h"
#include "engine/services/FileSystem.h"

namespace engine {

std::string uiResolve(const std::string& name) {
    if (name.empty()) return {};
    std::string p = FileSystem::instance().fullPathForFilename(name);
    if (p.empty()) p = resolveResource(name);
    return p;
}

std::optional<std::string> uiReadFile(const std::string& name, std::string* foundAt) {
    std::string p = uiResolve(name);
    if (!p.empty()) {
        if (foundAt) *foundAt = p;
        return FileSystem::readPath(p);
    }
    // Only inside a mounted archive (a staged "load" package).
    if (name.empty() || !FileSystem::instance().isFileFound(name)) return std::nullopt;
    // An archived file has no path of its own, so the caller gets a label such as
    // archive:ui/a.json.
    if (foundAt) *foundAt = "archive:" + name;
    return FileSystem::instance().readFile(name);
}

}  // namespace engine
