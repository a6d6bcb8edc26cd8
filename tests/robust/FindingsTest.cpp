// Inputs the fuzzers found, kept so that what was fixed stays fixed.
#include "persist/Ini.h"
#include "persist/PlanFile.h"
#include "sleep/SleepEditor.h"
#include "util/DateTime.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace pw {
namespace {

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// fuzz_util: the second of the day of the earliest representable moment was computed as
// a - floor(a / 86400) * 86400, whose product lies below the int64 range.
TEST(Findings, MomentsAtTheEndsOfTheRangeCanBeShown) {
    for (const std::int64_t secs : {kMin64, kMin64 + 1, kMin64 + 86399, kMax64, kMax64 - 86399}) {
        const DateTime t{secs};
        const CivilTime c = toCivil(t);
        EXPECT_GE(c.hour, 0);
        EXPECT_LE(c.hour, 23);
        EXPECT_GE(c.second, 0);
        EXPECT_LE(c.second, 59);
        EXPECT_GE(weekdayIndex(t), 0);
        EXPECT_LE(weekdayIndex(t), 6);
        EXPECT_FALSE(formatScheduleTag(t).empty());
        EXPECT_FALSE(formatSleepRow(t).empty());
    }
    // -9223372036854775808 s is -106751991167301 days and 30592 s: 08:29:52.
    EXPECT_EQ(formatTime(DateTime{kMin64}), "08:29:52");
    EXPECT_EQ(formatTime(DateTime{-1}), "23:59:59");
    EXPECT_EQ(formatTime(DateTime{86400 + 61}), "00:01:01");
}

// The same moment reached from the sleep editor: a day in the year 100 and a duration of
// minus 10^300 hours end at the lower bound of the clock.
TEST(Findings, SleepEditorWithAHugeNegativeDuration) {
    SleepEditor editor;
    editor.calendarDay = *makeDateTime(100, 1, 1);
    editor.durationHours = "-1" + std::string(300, '0');
    editor.RefreshSchlafendzeit();
    EXPECT_EQ(editor.endPreview, "Error");
    EXPECT_EQ(editor.addPeriod(), std::string(SleepEditor::kNoDuration));
    EXPECT_TRUE(editor.rows().empty());
}

// The INI writer looked for a section's last non-blank line by walking back over every blank
// line at its end, and inserted in front of them, for each new key: a plan saved over a file
// whose list section ends in 300 000 blank lines took 13 s for 9999 entries.
TEST(Findings, NewKeysGoInFrontOfTrailingBlankLinesInLinearTime) {
    std::string bytes = "[Bauliste]\r\nItemCount=0\r\n";
    for (int i = 0; i < 300000; ++i)
        bytes += (i % 3 == 0) ? " \t\r\n" : "\r\n";
    bytes += "[Schlafzeiten]\r\nItemCount=0\r\n";
    IniDocument doc = IniDocument::parse(bytes);

    const auto started = std::chrono::steady_clock::now();
    for (std::size_t n = 1; n <= 9999; ++n)
        doc.set("Bauliste", planItemKey("Item_", n), "GM");
    const std::string out = doc.serialize();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    // Every new key right behind the last one, the blank lines (with their blanks) after them.
    std::string expected = "[Bauliste]\r\nItemCount=0\r\n";
    for (std::size_t n = 1; n <= 9999; ++n)
        expected += planItemKey("Item_", n) + "=GM\r\n";
    for (int i = 0; i < 300000; ++i)
        expected += (i % 3 == 0) ? " \t\r\n" : "\r\n";
    expected += "[Schlafzeiten]\r\nItemCount=0\r\n";
    EXPECT_TRUE(out == expected);
    EXPECT_EQ(IniDocument::parse(out).get("Bauliste", "Item_9999"), "GM");
}

TEST(Findings, BlankLinesBetweenKeysStayWhereTheyAre) {
    IniDocument doc = IniDocument::parse("[A]\r\nx=1\r\n\r\n  \r\ny=2\r\n\r\n[B]\r\n\r\n");
    doc.set("A", "z", "3");
    doc.set("B", "k", "v");
    doc.set("A", "x", "9");
    EXPECT_EQ(doc.serialize(), "[A]\r\nx=9\r\n\r\n  \r\ny=2\r\nz=3\r\n\r\n[B]\r\nk=v\r\n\r\n");
    EXPECT_EQ(doc.get("A", "y"), "2");
    EXPECT_EQ(doc.get("A", "z"), "3");
}

} // namespace
} // namespace pw
