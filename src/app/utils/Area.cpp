/*
 * Holds the current area and derives from it the language and the data folders. The folders are
 * computed at the moment of the call, so the area must be set first; a later change leaves the
 * search paths already added in place.
 */
#include "app/utils/Area.h"

#include "app/const/SysConst.h"
#include "engine/services/FileSystem.h"

namespace {
std::string& areaSlot() {
    static std::string area = "id";
    return area;
}
}  // namespace

const std::string& currentArea() { return areaSlot(); }

void setCurrentArea(std::string_view area) { areaSlot() = std::string(area); }

std::string currentLanguage() { return SysConst::langOfArea(currentArea()); }

namespace {
void appendSearchPathOnce(const std::string& path) {
    auto& fs = engine::FileSystem::instance();
    for (const std::string& p : fs.searchPaths())
        if (p == path) return;
    fs.addSearchPath(path);
}
}  // namespace

AreaDataPaths addAreaDataSearchPaths(std::string_view kind) {
    const std::string lang = currentLanguage();
    const std::string tail = std::string(kind) + "/" + lang + "/";
    // With area "id", language "id_ID" and kind "lang", the tails are "upd/id/lang/id_ID/",
    // "res/lang/id_ID/" and "assets/res/lang/id_ID/".
    AreaDataPaths p{engine::FileSystem::instance().writablePath() + "upd/" + currentArea() + "/" + tail, "res/" + tail,
                    "assets/res/" + tail};
    appendSearchPathOnce(p.upd);
    appendSearchPathOnce(p.res);
    appendSearchPathOnce(p.android);
    return p;
}
