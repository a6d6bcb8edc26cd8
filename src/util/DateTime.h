#pragma once
// Naive wall-clock moments: whole seconds since 30.12.1899 00:00, no time zone, a day is
// always 86 400 s. Reading and writing follow fixed German conventions, not the locale.
#include "util/Digits.h"
#include <compare>
#include <cstdint>
#include <cstring>
#include <limits>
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
// The stamps of moments that mostly follow each other closely, as a run's schedule lines do: the
// date part of the tag is kept for the day of the last moment and carried to the next day, so
// the civil date is worked out afresh only after a jump of more than a day (or back).
class ScheduleStamper {
  public:
    // Makes the texts below those of t.
    void at(DateTime t) {
        const std::int64_t day = dayOf(t);
        if (day != day_) moveTo(day);
        writeTime(secondOfDay(t, day));
    }
    std::string_view weekday() const { return {kShort[weekday_], 2}; }    // "Mo"
    std::string_view time() const { return {tag_ + datePartLength_, 8}; } // "22:30:00"
    std::string_view tag() const { return {tag_, datePartLength_ + 8}; }  // "Montag 05.03.2007 22:30:00"

  private:
    static constexpr std::int64_t kNoDay = std::numeric_limits<std::int64_t>::min();
    static constexpr const char* kShort[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    static std::int64_t dayOf(DateTime t) { return t.secs / 86400 - (t.secs % 86400 < 0); }
    // In unsigned arithmetic: day * 86400 can leave int64 near its lower end, the difference cannot.
    static int secondOfDay(DateTime t, std::int64_t day) {
        return static_cast<int>(static_cast<std::uint64_t>(t.secs) -
                                static_cast<std::uint64_t>(day) * 86400u);
    }
    void moveTo(std::int64_t day);
    void writeDatePart();
    void writeTime(int second) {
        const auto s = static_cast<unsigned>(second);
        const unsigned hour = s / 3600, rest = s - hour * 3600, minute = rest / 60;
        char time[8] = {0, 0, ':', 0, 0, ':', 0, 0};
        writeTwoDigits(time, hour);
        writeTwoDigits(time + 3, minute);
        writeTwoDigits(time + 6, rest - minute * 60);
        std::memcpy(tag_ + datePartLength_, time, sizeof time);
    }

    std::int64_t day_ = kNoDay;
    int year_ = 0, month_ = 0, dayOfMonth_ = 0, weekday_ = 0;
    char tag_[48] = {}; // the date part ("Montag 05.03.2007 "), then the time
    std::size_t datePartLength_ = 0;
};

// "dd.mm.yyyy hh:mm"; at exactly midnight only "dd.mm.yyyy"
std::string formatSleepRow(DateTime t);
std::string formatSleepPreview(DateTime t); // "Mo.  05.03.2007 23:30"
std::string formatDate(DateTime t);         // "05.03.2007"

} // namespace pw
