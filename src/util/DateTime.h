#pragma once
// Naive wall-clock moments: whole seconds since 30.12.1899 00:00, no time zone, a day is
// always 86 400 s. Reading and writing follow fixed German conventions, not the locale.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

struct DateTime {
    std::int64_t secs = 0; // since 30.12.1899 00:00

    DateTime plusSeconds(std::int64_t s) const;
    friend auto operator<=>(DateTime, DateTime) = default;
};

struct CivilTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// nullopt for impossible dates (31.02., hour 25) and years outside 100..9999.
std::optional<DateTime> makeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                                     int second = 0);
CivilTime toCivil(DateTime t);
int weekdayIndex(DateTime t); // 0 = Sunday .. 6 = Saturday

// "d.m.yyyy h:m[:s]" or "d.m.yyyy" (midnight). Day, month, hour, minute, second one or two
// digits; the year four digits 0100-9999 or two digits (00-29 -> 20xx, 30-99 -> 19xx).
std::optional<DateTime> parseDateTime(std::string_view text);

std::string weekdayShort(DateTime t);      // "Mo"
std::string weekdayLong(DateTime t);       // "Montag"
std::string formatTime(DateTime t);        // "hh:mm:ss"
std::string formatScheduleTag(DateTime t); // "Montag 05.03.2007 22:30:00"
// The three texts of a schedule line at once, written over existing strings (which keep their
// memory): "Mo", "22:30:00", "Montag 05.03.2007 22:30:00".
void writeScheduleStamp(DateTime t, std::string& weekday, std::string& time, std::string& tag);
// "dd.mm.yyyy hh:mm"; at exactly midnight only "dd.mm.yyyy"
std::string formatSleepRow(DateTime t);
std::string formatSleepPreview(DateTime t); // "Mo.  05.03.2007 23:30"
std::string formatDate(DateTime t);         // "05.03.2007"

} // namespace pw
