/*
 * Breaks a moment into local calendar fields and writes it in the area's style. The constructors
 * fill dateTable once from the seconds, and the formatting methods only read those fields, so
 * changing timeStamp afterwards does not update them. The zone comes from the engine's wall clock
 * and the area from StringTools::isIdArea.
 */
#include "app/utils/Date.h"

#include <cmath>
#include <ctime>

#include "app/utils/StringTools.h"
#include "engine/base/Scheduler.h"

// Negative numbers and those from 10 up are written without padding.
std::string cmpt(int64_t n) {
    if (n >= 0 && n < 10) return "0" + std::to_string(n);
    return std::to_string(n);
}

namespace {
// The device's local time zone is the wall clock's UTC offset.
int localOffsetSeconds() {
    auto& rt = engine::runtime();
    // Without a wall clock the offset is 0, so local time equals UTC.
    return rt.wall ? rt.wall->utcOffsetMinutes() * 60 : 0;
}
}  // namespace

Date::Date() {
    auto& rt = engine::runtime();
    double now = rt.wall ? rt.wall->epochSeconds() : static_cast<double>(std::time(nullptr));
    *this = Date(static_cast<int64_t>(std::floor(now)));
}

Date::Date(int64_t seconds) : timeStamp(seconds) {
    // Shifting the seconds first lets gmtime_r produce local fields without the C library's time
    // zone. With an offset of 420 minutes, 25200 seconds are added; timeStamp itself keeps the
    // unshifted value.
    std::time_t local = static_cast<std::time_t>(seconds + localOffsetSeconds());
    std::tm tm{};
    gmtime_r(&local, &tm);
    dateTable.year = tm.tm_year + 1900;
    dateTable.month = tm.tm_mon + 1;
    dateTable.day = tm.tm_mday;
    // Stored from 1 for Sunday, while tm_wday starts at 0; day() takes the 1 off again.
    dateTable.wday = tm.tm_wday + 1;
    dateTable.hour = tm.tm_hour;
    dateTable.min = tm.tm_min;
    dateTable.sec = tm.tm_sec;
}

std::string Date::YearMonthDate() const { return std::to_string(year()) + "-" + cmpt(month()) + "-" + cmpt(date()); }

std::string Date::HourMinuteSecond() const { return cmpt(hours()) + ":" + cmpt(minutes()) + ":" + cmpt(seconds()); }

std::string Date::DateFullString() const { return YearMonthDate() + " " + HourMinuteSecond(); }

namespace {
// Both day lists must start with Sunday, because day() is their index.
const char* const kIdDays[] = {"Min", "Sen", "Sel", "Rab", "Kam", "Jum", "Sab"};
const char* const kEnDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kIdMonths[] = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
const char* const kEnMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

std::string areaDate(int64_t seconds) {
    const Date d(seconds);
    const std::string year = std::to_string(d.year());
    if (StringTools::isIdArea()) return cmpt(d.date()) + "/" + cmpt(d.month()) + "/" + year;
    return cmpt(d.month()) + "/" + cmpt(d.date()) + "/" + year;
}

std::string areaDateTime(int64_t seconds) {
    const Date d(seconds);
    // Maps month 1-12 to index 0-11: December gives (12 + 11) % 12 = 11. The remainders also keep
    // both indexes inside the name lists if a field is out of range.
    const int wd = (d.day() % 7 + 7) % 7, mo = (d.month() + 11) % 12;
    const std::string year = std::to_string(d.year()), time = d.HourMinuteSecond();
    if (StringTools::isIdArea())
        return std::string(kIdDays[wd]) + ", " + std::to_string(d.date()) + " " + kIdMonths[mo] + " " + year + " " +
               time;
    return std::string(kEnDays[wd]) + ", " + kEnMonths[mo] + " " + std::to_string(d.date()) + " " + year + " " + time;
}
