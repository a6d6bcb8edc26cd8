// Schedule lines: weekday, time of day, text and the hidden tag with the delay reason.
#include "model/Schedule.h"
#include <gtest/gtest.h>

namespace pw {
namespace {

// Passes a start date and a number of seconds to AddBauzeit, then checks the weekday, time, text
// and tag of the lines it appends. Each test begins with its own empty Schedule, so the indexes
// into lines follow the order of the calls.
const DateTime kMonday = makeDateTime(2007, 3, 5, 22, 30, 0).value();

TEST(Schedule, LineAtStartDate) {
    Schedule s;
    s.AddBauzeit(kMonday, 0, "Metallmine: 1", "Keine Verzögerung wegen der Ressourcen!");
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].weekday, "Mo");
    EXPECT_EQ(s.lines[0].time, "22:30:00");
    EXPECT_EQ(s.lines[0].text, "Metallmine: 1");
    EXPECT_EQ(s.lines[0].tag, "Montag 05.03.2007 22:30:00 | Keine Verzögerung wegen der Ressourcen!");
}

TEST(Schedule, WeekdayAndTimeFollowTheSeconds) {
    Schedule s;
    // A full day keeps 22:30:00 and moves only the date. 5400 s reach exactly midnight, so the
    // weekday must change too. Six days and 5399 s stop at 23:59:59 on Sunday, one second before
    // the next day.
    s.AddBauzeit(kMonday, 86400, "a");
    s.AddBauzeit(kMonday, 5400, "b");
    s.AddBauzeit(kMonday, 6 * 86400 + 5399, "c");
    EXPECT_EQ(s.lines[0].weekday, "Di");
    EXPECT_EQ(s.lines[0].time, "22:30:00");
    EXPECT_EQ(s.lines[0].tag, "Dienstag 06.03.2007 22:30:00");
    EXPECT_EQ(s.lines[1].weekday, "Di");
    EXPECT_EQ(s.lines[1].time, "00:00:00");
    EXPECT_EQ(s.lines[2].weekday, "So");
    EXPECT_EQ(s.lines[2].tag, "Sonntag 11.03.2007 23:59:59");
}

TEST(Schedule, ReasonOfAtMostOneCharacterIsLeftOut) {
    Schedule s;
    s.AddBauzeit(kMonday, 0, "a", "");
    s.AddBauzeit(kMonday, 0, "b", "x");
    s.AddBauzeit(kMonday, 0, "c", "ä"); // one character, two bytes
    // Two characters make the shortest reason that is appended after the separator.
    s.AddBauzeit(kMonday, 0, "d", "xy");
    EXPECT_EQ(s.lines[0].tag, "Montag 05.03.2007 22:30:00");
    EXPECT_EQ(s.lines[1].tag, "Montag 05.03.2007 22:30:00");
    EXPECT_EQ(s.lines[2].tag, "Montag 05.03.2007 22:30:00");
    EXPECT_EQ(s.lines[3].tag, "Montag 05.03.2007 22:30:00 | xy");
}

} // namespace
} // namespace pw
