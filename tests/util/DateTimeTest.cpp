#include "util/DateTime.h"

#include <gtest/gtest.h>
#include <limits>

namespace pw {
namespace {

// Takes the value out of the optional unchecked, so it may be given valid moments only. Tests of
// refused input call makeDateTime directly.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *makeDateTime(y, mo, d, h, mi, s);
}

TEST(DateTime, EpochAndDayCounts) {
    EXPECT_EQ(at(1899, 12, 30).secs, 0);
    EXPECT_EQ(at(1899, 12, 31).secs, 86400);
    EXPECT_EQ(at(1900, 3, 1).secs, 61 * 86400LL); // 1900 was no leap year
    // 39146 whole days, then 22:30 as 81000 seconds.
    EXPECT_EQ(at(2007, 3, 5, 22, 30).secs, 39146LL * 86400 + 22 * 3600 + 30 * 60);
    // The count simply runs on below zero: one second before the start is -1, not a negative day
    // with a positive time.
    EXPECT_EQ(at(1899, 12, 29, 23, 59, 59).secs, -1);
}

TEST(DateTime, InvalidMomentsAreRefused) {
    struct Case {
        int y, mo, d, h, mi, s;
    };
    // One field is out of range at a time, or the day does not exist in its month. The years 99
    // and 10000 lie just outside the range whose ends are accepted below.
    const Case bad[] = {{2007, 2, 29, 0, 0, 0}, {2007, 2, 31, 0, 0, 0}, {2007, 4, 31, 0, 0, 0},
                        {2007, 13, 1, 0, 0, 0}, {2007, 0, 1, 0, 0, 0},  {2007, 1, 0, 0, 0, 0},
                        {2007, 1, 1, 24, 0, 0}, {2007, 1, 1, 0, 60, 0}, {2007, 1, 1, 0, 0, 60},
                        {99, 1, 1, 0, 0, 0},    {10000, 1, 1, 0, 0, 0}, {2007, 1, 1, -1, 0, 0},
                        {1900, 2, 29, 0, 0, 0}};
    for (const Case& c : bad)
        EXPECT_FALSE(makeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s)) << c.y << "-" << c.mo;
    // Divisible by 400, so a leap year, unlike 1900 above.
    EXPECT_TRUE(makeDateTime(2000, 2, 29));
    EXPECT_TRUE(makeDateTime(2008, 2, 29, 23, 59, 59));
    EXPECT_TRUE(makeDateTime(100, 1, 1));
    EXPECT_TRUE(makeDateTime(9999, 12, 31));
}

TEST(DateTime, CivilRoundTripAndWeekdays) {
    // Three of these lie before the starting point or at the lower end of the range, where the day
    // has to be rounded down: cutting towards zero would put 29.02.1600 01:02:03 on the wrong day.
    for (const DateTime t : {at(100, 1, 1), at(1899, 12, 30), at(1600, 2, 29, 1, 2, 3),
                             at(2007, 3, 5, 22, 30, 15), at(9999, 12, 31, 23, 59, 59)}) {
        const CivilTime c = toCivil(t);
        EXPECT_EQ(at(c.year, c.month, c.day, c.hour, c.minute, c.second), t);
    }
    // The index runs from 0 for Sunday to 6 for Saturday. The third check has a negative count and
    // still has to give an index within that range.
    EXPECT_EQ(weekdayIndex(at(1899, 12, 30)), 6);
    EXPECT_EQ(weekdayIndex(at(2007, 3, 5)), 1);
    EXPECT_EQ(weekdayIndex(at(1899, 12, 24)), 0);
    EXPECT_EQ(weekdayShort(at(2007, 3, 5)), "Mo");
    EXPECT_EQ(weekdayLong(at(2007, 3, 5)), "Montag");
    const char* shortNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    const char* longNames[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                               "Freitag", "Samstag",  "Sonntag"};
    // 5 to 11 March 2007 run from Monday to Sunday, so the tables start with Monday although the
    // index starts with Sunday.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(weekdayShort(at(2007, 3, 5 + i)), shortNames[i]);
        EXPECT_EQ(weekdayLong(at(2007, 3, 5 + i)), longNames[i]);
    }
    EXPECT_EQ(at(2007, 3, 5).plusSeconds(86400 + 61), at(2007, 3, 6, 0, 1, 1));
}

TEST(DateTime, Parsing) {
    struct Case {
        const char* text;
        std::optional<DateTime> value;
    };
    // Two-digit years split at 30: 29 becomes 2029, 30 becomes 1930. Four digits are taken as they
    // stand, so 0100 is the year 100 and 0099 is too early; three or five are refused. Seconds may
    // be left out, minutes may not once an hour is given. The whole text has to match, so a blank
    // too many or a trailing colon refuses it.
    const Case cases[] = {
        {"5.3.2007", at(2007, 3, 5)},
        {"05.03.2007 22:30", at(2007, 3, 5, 22, 30)},
        {"5.3.2007 2:3:4", at(2007, 3, 5, 2, 3, 4)},
        {"05.03.07 22:30", at(2007, 3, 5, 22, 30)},
        {"1.1.29", at(2029, 1, 1)},
        {"1.1.30", at(1930, 1, 1)},
        {"1.1.00", at(2000, 1, 1)},
        {"1.1.0100", at(100, 1, 1)},
        {"31.12.9999 23:59:59", at(9999, 12, 31, 23, 59, 59)},
        {"31.02.2007", std::nullopt},
        {"05.03.2007 25:30", std::nullopt},
        {"05.03.2007 22:60", std::nullopt},
        {"1.1.0099", std::nullopt},
        {"1.1.207", std::nullopt},
        {"1.1.20071", std::nullopt},
        {"005.03.2007", std::nullopt},
        {" 05.03.2007", std::nullopt},
        {"05.03.2007 ", std::nullopt},
        {"05.03.2007 22", std::nullopt},
        {"05.03.2007 22:", std::nullopt},
        {"05.03.2007  22:30", std::nullopt},
        {"05.03.2007 22:30:", std::nullopt},
        {"05.03.2007 22:30:00:00", std::nullopt},
        {"05-03-2007", std::nullopt},
        {"05.03.2007T22:30", std::nullopt},
        {"", std::nullopt},
        {"..", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDateTime(c.text), c.value) << c.text;
}

TEST(DateTime, Formatting) {
    const DateTime t = at(2007, 3, 5, 22, 30);
    EXPECT_EQ(formatTime(at(2007, 3, 5, 7, 8, 9)), "07:08:09");
    EXPECT_EQ(formatDate(t), "05.03.2007");
    // The year is padded to four digits, which also lets the parser read it back as 100.
    EXPECT_EQ(formatDate(at(100, 1, 1)), "01.01.0100");
    EXPECT_EQ(formatScheduleTag(t), "Montag 05.03.2007 22:30:00");
    // The schedule tag keeps the time at midnight, unlike the sleep row below.
    EXPECT_EQ(formatScheduleTag(at(2007, 3, 6)), "Dienstag 06.03.2007 00:00:00");
    EXPECT_EQ(formatSleepRow(t), "05.03.2007 22:30");
    EXPECT_EQ(formatSleepRow(at(2007, 3, 6)), "06.03.2007"); // midnight has no time part
    // One minute past midnight is enough to bring the time part back.
    EXPECT_EQ(formatSleepRow(at(2007, 3, 6, 0, 1)), "06.03.2007 00:01");
    // The preview puts a dot and two blanks after the short weekday, and it writes 00:00 out.
    EXPECT_EQ(formatSleepPreview(at(2007, 3, 5, 23, 30)), "Mo.  05.03.2007 23:30");
    EXPECT_EQ(formatSleepPreview(at(2007, 3, 6)), "Di.  06.03.2007 00:00");
}

// The stamper carries the date from line to line; every stamp must read as the moment's own.
void expectStampsOf(ScheduleStamper& stamp, DateTime t) {
    stamp.at(t);
    ASSERT_EQ(stamp.weekday(), weekdayShort(t)) << t.secs;
    ASSERT_EQ(stamp.time(), formatTime(t)) << t.secs;
    ASSERT_EQ(stamp.tag(), formatScheduleTag(t)) << t.secs;
}

TEST(DateTime, StampsCarriedFromDayToDayReadAsTheMomentsOwn) {
    // Walks of a day and some seconds a step, so that the day moves on by one or by two, across
    // month and year ends, 29 February of leap years and of the century years that are none.
    const DateTime walks[] = {at(1899, 12, 1), at(1999, 12, 1, 23, 59, 30), at(2007, 1, 20, 12, 30),
                              at(9998, 12, 1)};
    for (const DateTime from : walks) {
        ScheduleStamper stamp;
        for (int step = 0; step < 800; ++step)
            expectStampsOf(stamp, from.plusSeconds(step * std::int64_t{86400 + 3607}));
    }
    // Jumps: within the day, to the next day's first second, over gaps of many days and years,
    // backwards, to years without four digits and to both ends of the range.
    const std::int64_t day = 86400, kMax = std::numeric_limits<std::int64_t>::max(),
                       kMin = std::numeric_limits<std::int64_t>::min();
    const std::int64_t jumps[] = {0,    1,        day - 2,      1,    day, 40 * day, 365 * day,
                                  -day, -3 * day, 146097 * day, 0,    -1,  1,        kMax,
                                  -1,   1,        kMin,         kMin, 1,   day};
    for (const DateTime from :
         {at(2007, 3, 5, 22, 30), at(9999, 12, 31, 23, 59, 59), at(100, 1, 1), DateTime{}}) {
        ScheduleStamper stamp;
        DateTime t = from;
        for (const std::int64_t jump : jumps)
            expectStampsOf(stamp, t = t.plusSeconds(jump));
    }
    // Years below 1000 and beyond 9999 (a start far back or a very long run) as the plain texts write them.
    ScheduleStamper stamp;
    for (const DateTime t :
         {DateTime{kMin + 5}, DateTime{at(100, 1, 1).secs - 400 * 365 * day}, at(999, 12, 31, 23, 59, 59),
          at(999, 12, 31).plusSeconds(day), at(9999, 12, 31).plusSeconds(day),
          at(9999, 12, 31).plusSeconds(2 * day), DateTime{-day}, DateTime{-1}, DateTime{kMin},
          DateTime{kMin + day}, DateTime{kMax}})
        expectStampsOf(stamp, t);
}

} // namespace
} // namespace pw
