#include "engine/base/Clock.h"

#include <ctime>

namespace engine {

double SystemWallClock::epochSeconds() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int SystemWallClock::utcOffsetMinutes() const {
    // The offset in force now, not at the epoch.
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace engine
