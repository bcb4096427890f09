#pragma once
// The current area ("id" or "global") and its language ("id_ID" or "en").
// The boot value lives in the model's environment so every module reads one value;
// start-up sets it before the tables and texts are loaded.
#include <string>
#include <string_view>

const std::string& currentArea();
void setCurrentArea(std::string_view area);
// The language of the current area (the area-to-language map of SysConst).
std::string currentLanguage();
