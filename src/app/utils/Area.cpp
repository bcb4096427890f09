#include "app/utils/Area.h"

#include "app/const/SysConst.h"
#include "app/info/ModelEnv.h"

const std::string& currentArea() { return modelEnv().area; }

void setCurrentArea(std::string_view area) { modelEnv().area = std::string(area); }

std::string currentLanguage() { return SysConst::langOfArea(currentArea()); }
