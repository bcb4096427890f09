#pragma once
// Facts about the device the client runs on.
#include <string>

namespace engine {
namespace device {

// "windows": the desktop build takes the game's Windows desktop branches.
std::string platformName();
// Operating system and machine, e.g. "Linux x86_64".
std::string model();
// FileSystem's writable directory.
std::string writablePath();
// From LC_ALL / LC_MESSAGES / LANG, e.g. "en_US"; "en_US" when unset or "C".
std::string locale();
// The CURRENT local offset from UTC (runtime().wall) as sign, two digits of hours,
// two of minutes: "+0530", "-0500", "+0000".
std::string timeZoneText();
std::string timeZoneText(int offsetMinutes);
// A random id (32 hex digits) made on first use and kept in the writable directory
// ("device_id"); the same on every later start.
std::string deviceId();

}  // namespace device
}  // namespace engine
