#include "app/utils/Date.h"

#include <cmath>
#include <ctime>

#include "engine/base/Scheduler.h"

std::string cmpt(int64_t n) {
    if (n >= 0 && n < 10) return "0" + std::to_string(n);
    return std::to_string(n);
}

namespace {
// The device's local time zone is the wall clock's UTC offset.
int localOffsetSeconds() {
    auto& rt = engine::runtime();
    return rt.wall ? rt.wall->utcOffsetMinutes() * 60 : 0;
}
}  // namespace

Date::Date() {
    auto& rt = engine::runtime();
    double now = rt.wall ? rt.wall->epochSeconds() : static_cast<double>(std::time(nullptr));
    *this = Date(static_cast<int64_t>(std::floor(now)));
}

Date::Date(int64_t seconds) : timeStamp(seconds) {
    std::time_t local = static_cast<std::time_t>(seconds + localOffsetSeconds());
    std::tm tm{};
    gmtime_r(&local, &tm);
    dateTable.year = tm.tm_year + 1900;
    dateTable.month = tm.tm_mon + 1;
    dateTable.day = tm.tm_mday;
    dateTable.wday = tm.tm_wday + 1;
    dateTable.hour = tm.tm_hour;
    dateTable.min = tm.tm_min;
    dateTable.sec = tm.tm_sec;
}

std::string Date::YearMonthDate() const { return std::to_string(year()) + "-" + cmpt(month()) + "-" + cmpt(date()); }

std::string Date::HourMinuteSecond() const { return cmpt(hours()) + ":" + cmpt(minutes()) + ":" + cmpt(seconds()); }

std::string Date::DateFullString() const { return YearMonthDate() + " " + HourMinuteSecond(); }
