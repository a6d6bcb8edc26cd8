/*
 * Puts text into a SleepEditor's four start and duration fields, sets a calendar day, and checks
 * what comes out: RefreshSchlafendzeit writes the end preview, while addPeriod either appends a
 * row and gives nullopt or gives a message and leaves the rows alone. The rows hold start and end
 * as text, and each new period is checked against them, so a row whose text is no date matters
 * too. An added row becomes the selected one, and removing or clearing sets the selection back to
 * -1.
 */
#include "sleep/SleepEditor.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

// An editor with the design values and 5 March 2007 picked in the calendar.
SleepEditor editorOn5March() {
    SleepEditor e;
    e.calendarDay = *makeDateTime(2007, 3, 5);
    return e;
}

// Overwrites all four input fields but neither the calendar day nor the rows, so successive calls
// on one editor build up a single list.
std::optional<std::string> add(SleepEditor& e, const char* hours, const char* minutes, const char* durHours,
                               const char* durMinutes) {
    e.startHours = hours;
    e.startMinutes = minutes;
    e.durationHours = durHours;
    e.durationMinutes = durMinutes;
    return e.addPeriod();
}

TEST(SleepEditor, DesignValuesPreviewAndAdd) {
    SleepEditor e = editorOn5March();
    // The preview holds this placeholder until the first refresh.
    EXPECT_EQ(e.endPreview, "Endzeit");
    e.RefreshSchlafendzeit();
    EXPECT_EQ(e.endPreview, "Mo.  05.03.2007 23:30");
    EXPECT_EQ(e.addPeriod(), std::nullopt);
    ASSERT_EQ(e.rows().size(), 1u);
    EXPECT_EQ(e.rows()[0].start, "05.03.2007 22:30");
    EXPECT_EQ(e.rows()[0].end, "05.03.2007 23:30");
    EXPECT_EQ(e.selected, 0);
}

TEST(SleepEditor, Previews) {
    struct Case {
        const char *hours, *minutes, *durHours, *durMinutes, *preview;
    };
    // The end is the start on 5 March plus both duration fields. Either field may hold a fraction:
    // 22:30 plus 1,5 h lands on midnight, which the preview still writes as 00:00.
    const Case cases[] = {
        {"22", "30", "8", "0", "Di.  06.03.2007 06:30"},   // into the next day
        {"22", "30", "1,5", "0", "Di.  06.03.2007 00:00"}, // 1,5 h are 90 minutes
        {"25", "30", "01", "00", "Error"},
        {"22", "60", "01", "00", "Error"},
        {"22", "", "01", "00", "Error"},
        {"22", "30", "x", "00", "Error"},
        {"22", "30", "01", "", "Error"},
        {"1", "5", "0", "0,5", "Mo.  05.03.2007 01:05"}, // 30 s are not shown
        {"0", "0", "1.5", "0", "Mo.  05.03.2007 01:30"},
        {"22", "30", "1e9", "0", "Error"},
        {"22", "30", "99999999", "0", "Error"}, // beyond year 9999
    };
    for (const Case& c : cases) {
        // A fresh editor for each case, so a preview left by the case before cannot pass for this
        // one's result.
        SleepEditor e = editorOn5March();
        e.startHours = c.hours;
        e.startMinutes = c.minutes;
        e.durationHours = c.durHours;
        e.durationMinutes = c.durMinutes;
        e.RefreshSchlafendzeit();
        EXPECT_EQ(e.endPreview, c.preview)
            << c.hours << ":" << c.minutes << " + " << c.durHours << ":" << c.durMinutes;
    }
}

TEST(SleepEditor, OverlapRules) {
    struct Case {
        const char *hours, *minutes, *durHours, *durMinutes;
        bool accepted;
    };
    // The borders are not alike. A new period may start at 23:30, where the listed one ends, but
    // may not end at 22:30, where it starts: 21:30 plus 1 h is refused, 21:29 plus 1 h ends at
    // 22:29 and passes.
    const Case cases[] = {
        {"23", "30", "1", "0", true},   // begins where the listed one ends
        {"21", "30", "1", "0", false},  // ends where it begins (rule 2)
        {"21", "29", "1", "0", true},   // ends a minute before it begins
        {"22", "40", "0", "10", false}, // inside it (rule 1)
        {"22", "30", "0", "1", false},  // same start (rule 1)
        {"22", "0", "2", "0", false},   // encloses it (rule 3)
        {"22", "0", "1", "30", false},  // encloses it, same end (rule 3)
        {"23", "0", "2", "0", false},   // begins inside it (rule 1)
    };
    for (const Case& c : cases) {
        SleepEditor e = editorOn5March();
        // The design values list 22:30 to 23:30, the period that each case is held against.
        ASSERT_EQ(e.addPeriod(), std::nullopt);
        const auto message = add(e, c.hours, c.minutes, c.durHours, c.durMinutes);
        if (c.accepted) {
            EXPECT_EQ(message, std::nullopt) << c.hours << ":" << c.minutes;
            EXPECT_EQ(e.rows().size(), 2u);
            EXPECT_EQ(e.selected, 1);
        } else {
            // A refusal must also leave the selection on the row listed first.
            EXPECT_EQ(message, std::string(SleepEditor::kOverlap)) << c.hours << ":" << c.minutes;
            EXPECT_EQ(e.rows().size(), 1u);
            EXPECT_EQ(e.selected, 0);
        }
    }
}

TEST(SleepEditor, AddedRowsAndMessages) {
    SleepEditor e = editorOn5March();
    EXPECT_EQ(add(e, "22", "30", "8", "0"), std::nullopt);
    EXPECT_EQ(e.rows().back().end, "06.03.2007 06:30");
    // This period starts before the one already listed and still ends up at the back: rows stay in
    // the order they were added.
    EXPECT_EQ(add(e, "10", "0", "1,5", "0"), std::nullopt); // 90 minutes
    EXPECT_EQ(e.rows().back().start, "05.03.2007 10:00");
    EXPECT_EQ(e.rows().back().end, "05.03.2007 11:30");
    // Start and end then read the same in the row, and the period is accepted all the same.
    EXPECT_EQ(add(e, "12", "0", "0", "0,75"), std::nullopt); // 45 s are dropped from the end
    EXPECT_EQ(e.rows().back().end, "05.03.2007 12:00");
    EXPECT_EQ(add(e, "0", "0", "1", "0"), std::nullopt); // a midnight start has no time part
    EXPECT_EQ(e.rows().back().start, "05.03.2007");
    EXPECT_EQ(e.rows().back().end, "05.03.2007 01:00");

    // Taken before the refused inputs, to show at the end that none of them added a row.
    const std::size_t count = e.rows().size();
    EXPECT_EQ(add(e, "25", "0", "1", "0"), std::string(SleepEditor::kNoDate));
    EXPECT_EQ(add(e, "14", "0", "", "0"), std::string(SleepEditor::kNoDuration));
    EXPECT_EQ(add(e, "14", "0", "1", "abc"), std::string(SleepEditor::kNoDuration));
    // The duration is checked first.
    EXPECT_EQ(add(e, "25", "0", "x", "0"), std::string(SleepEditor::kNoDuration));
    EXPECT_EQ(e.rows().size(), count);
}

TEST(SleepEditor, NegativeDurationsAndEndsAfterTheLastDay) {
    // The sum of both fields decides, not the sign of one: 1 h and -61 min make -1 min and are
    // refused, 1 h and -60 min make 0 and are added. In 9999 the start is 22:30 on the last day,
    // so 1:29 ends at 23:59 and fits, while 1:30 would reach the year 10000.
    const struct {
        int year;
        const char *hours, *minutes;
        const char* message; // nullptr: added
    } cases[] = {
        {2007, "-1", "0", SleepEditor::kNoDuration},
        {2007, "0", "-1", SleepEditor::kNoDuration},
        {2007, "1", "-61", SleepEditor::kNoDuration},
        {2007, "-0,01", "0", SleepEditor::kNoDuration},
        {2007, "0", "0", nullptr},
        {2007, "1", "-60", nullptr},
        {9999, "1", "29", nullptr},
        {9999, "1", "30", SleepEditor::kNoDate},
        {2007, "99999999", "0", SleepEditor::kNoDate},
        {9999, "-1", "0", SleepEditor::kNoDuration},
    };
    for (const auto& c : cases) {
        SleepEditor e;
        e.calendarDay = *makeDateTime(c.year, 12, 31);
        const auto error = add(e, "22", "30", c.hours, c.minutes);
        // The null pointer has to become nullopt here, since a std::string must not be built from
        // it.
        EXPECT_EQ(error, c.message ? std::optional<std::string>(c.message) : std::nullopt)
            << c.year << " " << c.hours << ":" << c.minutes;
        EXPECT_EQ(e.rows().size(), c.message ? 0u : 1u);
    }
}

TEST(SleepEditor, DamagedRowsAreSkippedInTheOverlapTest) {
    SleepEditor e = editorOn5March();
    // The unreadable row takes no part in the comparison but stays in the list, hence two rows
    // after the add.
    e.setRows({{"kein Datum", "05.03.2007 23:30"}});
    EXPECT_EQ(e.addPeriod(), std::nullopt);
    EXPECT_EQ(e.rows().size(), 2u);
    // A row at midnight (date only) takes part in the test.
    auto rows = e.rows();
    rows.push_back({"06.03.2007", "06.03.2007 02:00"});
    e.setRows(rows);
    EXPECT_EQ(add(e, "0", "30", "1", "0"), std::nullopt); // 5 March: no conflict
    // On 6 March the new period, 01:00 to 01:30, lies inside the midnight row's 00:00 to 02:00,
    // which shows that the date-only start was read as 00:00.
    e.calendarDay = *makeDateTime(2007, 3, 6);
    EXPECT_EQ(add(e, "1", "0", "0", "30"), std::string(SleepEditor::kOverlap));
}

TEST(SleepEditor, RemoveAndClear) {
    SleepEditor e = editorOn5March();
    e.removeSelected(); // nothing selected, nothing happens
    ASSERT_EQ(add(e, "1", "0", "1", "0"), std::nullopt);
    ASSERT_EQ(add(e, "3", "0", "1", "0"), std::nullopt);
    ASSERT_EQ(add(e, "5", "0", "1", "0"), std::nullopt);
    // The middle row is picked so that the two starts left over, 01:00 and 05:00, prove which one
    // went.
    e.selected = 1;
    e.removeSelected();
    ASSERT_EQ(e.rows().size(), 2u);
    EXPECT_EQ(e.rows()[0].start, "05.03.2007 01:00");
    EXPECT_EQ(e.rows()[1].start, "05.03.2007 05:00");
    // With the selection gone, a repeated removal cannot take the neighbouring row.
    EXPECT_EQ(e.selected, -1);
    e.removeSelected();
    EXPECT_EQ(e.rows().size(), 2u);
    // Only indices 0 and 1 exist now, so an index past the end must remove nothing.
    e.selected = 7; // stale selection
    e.removeSelected();
    EXPECT_EQ(e.rows().size(), 2u);
    e.clearAll();
    EXPECT_TRUE(e.rows().empty());
    EXPECT_EQ(e.selected, -1);
}

} // namespace
} // namespace pw
