#pragma once
// The boot values: set once before the update scene starts and read everywhere.
// The update scene may replace VERSION, SVN_VERSION and VERSION_INFO from the
// applied update list.
#include <string>

#include "engine/base/Value.h"

extern std::string GAME_ID;
extern std::string LOCAL_CODE;
extern std::string BASE_AREA;
extern std::string CURRENT_AREA;
extern std::string TIME_ZONE;
extern std::string FONT_NAME;
extern std::string VERSION_PRE;
extern std::string VERSION;
extern std::string VERSION_INFO;
extern std::string SVN_VERSION;
// Platform name ("android", "ios", "windows"); the device's own unless a test sets it.
extern std::string PLATFORM;
// "flist_" + PLATFORM, and the update list in use at this start (null when the
// update directory was not available).
extern std::string LIST_FILENAME;
extern engine::Value fileList;
extern int DEBUG;

namespace boot {

inline constexpr const char* kBuildNumber = "15100";

// The built-in two-part version and release notes of a platform and area.
std::string builtInVersion(const std::string& platform, const std::string& area);
std::string builtInVersionInfo(const std::string& platform, const std::string& area);

// The area: the phone's ("id" when it gives none or anything else), unless the
// "area" setting was changed from its default.
std::string resolveArea(const std::string& platform);

// Sets every boot value from the platform, the phone bridge and the settings,
// and hands the area to the modules that read it (tables, texts, model).
void initBootValues();
// initBootValues with a given platform (tests run the phone branches).
void initBootValues(const std::string& platform);

// The update directory: writable directory + "upd/".
std::string updateDir();
// The area's part of it: updateDir() + CURRENT_AREA + "/".
std::string areaUpdateDir();

}  // namespace boot
