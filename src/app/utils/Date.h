#pragma once
// A point in time broken into the device's local calendar fields.
#include <cstdint>
#include <string>

// "0" in front of a number below 10 (date and time fields).
std::string cmpt(int64_t n);

class Date {
public:
    struct Table {
        int year = 1970;
        int month = 1;  // 1-12
        int day = 1;    // day of the month 1-31
        int wday = 5;   // 1 Sunday .. 7 Saturday
        int hour = 0;
        int min = 0;
        int sec = 0;
    };

    // Now, by the device's wall clock.
    Date();
    explicit Date(int64_t seconds);

    int64_t timeStamp = 0;
    Table dateTable;

    int date() const { return dateTable.day; }
    int day() const { return dateTable.wday - 1; }  // 0 Sunday .. 6 Saturday
    int month() const { return dateTable.month; }
    int year() const { return dateTable.year; }
    int hours() const { return dateTable.hour; }
    int minutes() const { return dateTable.min; }
    int seconds() const { return dateTable.sec; }

    std::string YearMonthDate() const;     // 2016-03-05
    std::string HourMinuteSecond() const;  // 09:07:03
    std::string DateFullString() const;    // 2016-03-05 09:07:03
};

// A moment as the area writes it, in the device's local time, where a C
// locale format would be English whatever the area:
// date: "30/11/2023" ("id", day first), "11/30/2023" ("global");
// date and time: "Rab, 23 Des 2026 04:31:40" ("id"), "Wed, Dec 23 2026 04:31:40" ("global").
std::string areaDate(int64_t seconds);
std::string areaDateTime(int64_t seconds);
