#pragma once
// The current area ("id" or "global") and its language ("id_ID" or "en").
// Start-up sets it before the tables and texts are loaded; "id" until then.
#include <string>
#include <string_view>

const std::string& currentArea();
void setCurrentArea(std::string_view area);
// The language of the current area (the area-to-language map of SysConst).
std::string currentLanguage();

// The three folders a kind of area data ("lang", "sourcetable") is read from, in
// search order: the area's update directory, the packaged res/, the phone's assets.
struct AreaDataPaths {
    std::string upd;
    std::string res;
    std::string android;
};
// Computes them for the current area and language and appends each to the file
// system's search paths once.
AreaDataPaths addAreaDataSearchPaths(std::string_view kind);
