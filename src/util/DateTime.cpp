/*
 * Converts between a count of seconds, whose day 0 is 30.12.1899, and calendar dates, and reads
 * and writes the German text forms of such moments. Going in, parsed or given fields pass the
 * range checks of makeDateTime and become a day number and then seconds. Going out, the seconds
 * are split by floor division into a day and a time of day, so moments before day 0 work too, and
 * the formatters build on that split. ScheduleStamper keeps its last day between calls, so a
 * following day is reached by a step instead of a full conversion.
 */
#include "util/DateTime.h"

#include "util/Digits.h"
#include "util/Numeric.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace pw {

namespace {

constexpr std::int64_t kSecsPerDay = 86400;
constexpr std::int64_t kEpochFrom1970 = -25569; // 30.12.1899 counted from 01.01.1970

// Rounds toward minus infinity, where C++ division cuts toward zero: -1 / 86400 is 0, and the
// correction for unequal signs makes it -1, the day before day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
// Not a - floorDiv(a, b) * b: near the lower end of the range that product leaves int64.
std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    // The remainder takes the sign of a, so -1 % 86400 is -1; adding b gives 86399, the last
    // second of the day.
    const std::int64_t r = a % b;
    return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must already be 1 to 12, as it indexes the table unchecked.
int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && isLeapYear(y)) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// Proleptic Gregorian day numbers, counted in 400-year eras so that negative years work too.
std::int64_t daysFrom1970(std::int64_t y, int m, int d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // (153 * mp + 2) / 5 gives the days before month mp counted from March: 0 for March, 31 for
    // April, 306 for January.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 01.01.1970 era is 4 and doe 135080; 4 * 146097 + 135080 is 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

// The year stays 64 bits wide because the full range of seconds reaches some 292 billion years;
// callers narrow it.
struct YearMonthDay {
    std::int64_t year;
    int month, day;
};

YearMonthDay civilFrom1970(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the era's last day, 146096, the final
    // term matters: 145999 / 365 is 399, while 146000 would give year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// A run of minDigits..maxDigits decimal digits at text[pos]; pos moves behind it.
std::optional<int> readNumber(std::string_view text, std::size_t& pos, std::size_t minDigits,
                              std::size_t maxDigits) {
    std::size_t count = 0;
    int value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // A longer run is refused, not split, and the limit also keeps value from overflowing. On
        // failure pos may already have moved, so callers give up.
        if (++count > maxDigits) return std::nullopt;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (count < minDigits) return std::nullopt;
    return value;
}

bool readChar(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// Two digits stand for 2000-2029 and 1930-1999; four digits are taken as written.
std::optional<int> readYear(std::string_view text, std::size_t& pos) {
    const std::size_t begin = pos;
    const auto year = readNumber(text, pos, 2, 4);
    if (!year) return std::nullopt;
    const std::size_t digits = pos - begin;
    // "29" becomes 2029 and "30" becomes 1930; three digits fall through to nullopt.
    if (digits == 2) return *year < 30 ? 2000 + *year : 1900 + *year;
    if (digits == 4) return *year;
    return std::nullopt;
}

std::string twoDigits(int v) {
    if (v >= 0 && v < 100)
        return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    return std::to_string(v);
}

// Sunday comes first in both tables, matching the numbering of weekdayIndex.
constexpr std::array<const char*, 7> kShortNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
constexpr std::array<const char*, 7> kLongNames = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                                   "Donnerstag", "Freitag", "Samstag"};

std::string hoursMinutes(const CivilTime& c) {
    return twoDigits(c.hour) + ":" + twoDigits(c.minute);
}

} // namespace

DateTime DateTime::plusSeconds(std::int64_t s) const {
    return DateTime{satAdd(secs, s)};
}

std::optional<DateTime> makeDateTime(int year, int month, int day, int hour, int minute, int second) {
    // The month is checked before daysInMonth uses it as an index.
    if (year < 100 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    const std::int64_t days = daysFrom1970(year, month, day) - kEpochFrom1970;
    return DateTime{days * kSecsPerDay + hour * 3600 + minute * 60 + second};
}

CivilTime toCivil(DateTime t) {
    const std::int64_t days = floorDiv(t.secs, kSecsPerDay);
    const std::int64_t secOfDay = floorMod(t.secs, kSecsPerDay);
    const YearMonthDay ymd = civilFrom1970(days + kEpochFrom1970);
    CivilTime c;
    // Only the year is clamped; month and day stay those of the true date.
    c.year = clampToInt32(ymd.year);
    c.month = ymd.month;
    c.day = ymd.day;
    c.hour = static_cast<int>(secOfDay / 3600);
    c.minute = static_cast<int>(secOfDay / 60 % 60);
    c.second = static_cast<int>(secOfDay % 60);
    return c;
}

// Sunday is 0 and Saturday 6. Day 25569, 01.01.1970, gives 25575 mod 7 = 4, a Thursday.
int weekdayIndex(DateTime t) {
    // Day 0, 30.12.1899, was a Saturday.
    return static_cast<int>(floorMod(floorDiv(t.secs, kSecsPerDay) + 6, 7));
}

// Accepts day.month.year, then optionally one blank and hour:minute with optional seconds;
// anything left over, even a trailing blank, gives nullopt. Only the shape is checked here:
// "31.2.2007" is read to its end and then refused by makeDateTime.
std::optional<DateTime> parseDateTime(std::string_view text) {
    std::size_t pos = 0;
    const auto day = readNumber(text, pos, 1, 2);
    if (!day || !readChar(text, pos, '.')) return std::nullopt;
    const auto month = readNumber(text, pos, 1, 2);
    if (!month || !readChar(text, pos, '.')) return std::nullopt;
    const auto year = readYear(text, pos);
    if (!year) return std::nullopt;
    if (pos == text.size()) return makeDateTime(*year, *month, *day);

    if (!readChar(text, pos, ' ')) return std::nullopt;
    const auto hour = readNumber(text, pos, 1, 2);
    if (!hour || !readChar(text, pos, ':')) return std::nullopt;
    const auto minute = readNumber(text, pos, 1, 2);
    if (!minute) return std::nullopt;
    int second = 0;
    if (pos < text.size()) {
        if (!readChar(text, pos, ':')) return std::nullopt;
        const auto s = readNumber(text, pos, 1, 2);
        if (!s || pos != text.size()) return std::nullopt;
        second = *s;
    }
    return makeDateTime(*year, *month, *day, *hour, *minute, second);
}

std::string weekdayShort(DateTime t) {
    return kShortNames[static_cast<std::size_t>(weekdayIndex(t))];
}
std::string weekdayLong(DateTime t) {
    return kLongNames[static_cast<std::size_t>(weekdayIndex(t))];
}

std::string formatTime(DateTime t) {
    const CivilTime c = toCivil(t);
    return hoursMinutes(c) + ":" + twoDigits(c.second);
}

std::string formatDate(DateTime t) {
    const CivilTime c = toCivil(t);
    std::string year = std::to_string(c.year);
    if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return twoDigits(c.day) + "." + twoDigits(c.month) + "." + year;
}

std::string formatScheduleTag(DateTime t) {
    return weekdayLong(t) + " " + formatDate(t) + " " + formatTime(t);
}

void writeScheduleStamp(DateTime t, std::string& weekday, std::string& timeText, std::string& tag) {
    ScheduleStamper stamp;
    stamp.at(t);
    // The texts are copied into the caller's strings before the local stamp goes away.
    weekday.assign(stamp.weekday());
    timeText.assign(stamp.time());
    tag.assign(stamp.tag());
}

void ScheduleStamper::moveTo(std::int64_t day) {
    // Most lines fall on the day of the line before or on the next one.
    if (day_ != kNoDay && day == day_ + 1 && year_ >= 1 && year_ <= 9999) {
        // From Monday 31.12.2007 this branch steps to weekday 2, day 1, month 1, year 2008. The
        // year limits above keep a clamped year from being incremented.
        weekday_ = weekday_ == 6 ? 0 : weekday_ + 1;
        if (dayOfMonth_ < daysInMonth(year_, month_)) {
            ++dayOfMonth_;
        } else {
            dayOfMonth_ = 1;
            if (month_ < 12) {
                ++month_;
            } else {
                month_ = 1;
                ++year_;
            }
        }
    } else {
        const YearMonthDay ymd = civilFrom1970(day + kEpochFrom1970);
        year_ = clampToInt32(ymd.year);
        month_ = ymd.month;
        dayOfMonth_ = ymd.day;
        weekday_ = static_cast<int>(floorMod(day + 6, 7)); // day 0 was a Saturday
    }
    day_ = day;
    writeDatePart();
}

// Needs weekday_, dayOfMonth_, month_ and year_ set for the new day. The longest result is 29
// characters: "Donnerstag", two blanks, six for day and month, and an eleven-character negative
// year.
void ScheduleStamper::writeDatePart() {
    // "Donnerstag 05.03.2007 "
    const char* name = kLongNames[static_cast<std::size_t>(weekday_)];
    const std::size_t nameLength = std::char_traits<char>::length(name);
    std::memcpy(tag_, name, nameLength);
    char* at = tag_ + nameLength;
    *at++ = ' ';
    writeTwoDigits(at, static_cast<unsigned>(dayOfMonth_));
    at[2] = '.';
    writeTwoDigits(at + 3, static_cast<unsigned>(month_));
    at[5] = '.';
    at += 6;
    if (year_ >= 1000 && year_ <= 9999) {
        // Fills the four digits from the last to the first.
        for (int i = 3, y = year_; i >= 0; --i, y /= 10)
            at[i] = static_cast<char>('0' + y % 10);
        at += 4;
    } else {
        // Padded as a text: a negative year reads "00-5".
        std::string y = std::to_string(year_);
        if (y.size() < 4) y.insert(0, 4 - y.size(), '0');
        std::memcpy(at, y.data(), y.size());
        at += y.size();
    }
    *at++ = ' ';
    // The length includes the closing blank.
    datePartLength_ = static_cast<std::size_t>(at - tag_);
}

// Seconds are dropped but still count for the midnight test: 00:00:30 is written with " 00:00",
// 00:00:00 without.
std::string formatSleepRow(DateTime t) {
    // The date text of a moment at exactly midnight is written without its time.
    if (floorMod(t.secs, kSecsPerDay) == 0) return formatDate(t);
    return formatDate(t) + " " + hoursMinutes(toCivil(t));
}

// Unlike formatSleepRow, midnight keeps its " 00:00" here.
std::string formatSleepPreview(DateTime t) {
    return weekdayShort(t) + ".  " + formatDate(t) + " " + hoursMinutes(toCivil(t));
}

} // namespace pw
