/*
 * Answers questions about the host from uname, the environment and the runtime's wall clock,
 * computing each answer afresh. The device id is the one fact that lasts between calls. It lives
 * in a file under FileSystem's writable directory and is generated when that file holds no usable
 * id.
 */
#include "engine/services/Device.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/services/FileSystem.h"
#include "engine/services/Md5.h"

namespace engine {
namespace device {

std::string platformName() { return "windows"; }

std::string model() {
    utsname u{};
    if (::uname(&u) != 0) return "desktop";
    return std::string(u.sysname) + " " + u.machine;
}

std::string writablePath() { return FileSystem::instance().writablePath(); }

std::string locale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        s = s.substr(0, s.find_first_of(".@"));
        // "en_US.UTF-8" has been cut to "en_US" by now; a "C" or "POSIX" value ends the search, so
        // later variables are not consulted.
        if (s == "C" || s == "POSIX" || s.empty()) break;
        return s;
    }
    return "en_US";
}

std::string timeZoneText(int offsetMinutes) {
    char sign = offsetMinutes < 0 ? '-' : '+';
    int m = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[16];
    // For -330 the sign is '-' and m is 330, giving 5 and 30, so "-0530".
    std::snprintf(buf, sizeof buf, "%c%02d%02d", sign, (m / 60) % 100, m % 60);
    return buf;
}

std::string timeZoneText() { return timeZoneText(runtime().wall->utcOffsetMinutes()); }

std::string deviceId() {
    const std::string path = writablePath() + "device_id";
    if (auto s = FileSystem::readPath(path)) {
        // Content of another length or with a non-hex character is discarded and a new id replaces
        // it.
        bool hex = s->size() == 32;
        for (char c : *s) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        if (hex) return *s;
    }
    std::random_device rd;
    std::string raw(16, '\0');
    for (auto& c : raw) c = char(rd() & 0xFF);
    std::string id = toHex(raw);
    if (!FileSystem::writeFile(path, id)) log("cannot keep the device id in ", path);
    return id;
}

}  // namespace device
}  // namespace engine
