// The calendar file as a real iCalendar reader sees it: events, summaries, alarms, folding of
// long lines with umlauts, escaping, floating times, and UIDs that stay when the list changes.
#include "persist/Calendar.h"
#include "support/IcalEvents.h"
#include <gtest/gtest.h>

#include <set>

namespace pw {
namespace {

using test::readIcal;

DateTime at(int y, int mo, int d, int h, int mi, int s) {
    return makeDateTime(y, mo, d, h, mi, s).value();
}

// Two metal mines with a crystal mine between them, so that numbering by tag differs from
// numbering by position. The last click has an empty description. The lead is in seconds: 10 here
// becomes a trigger of -10.
CalendarPlan samplePlan() {
    CalendarPlan p;
    p.planName = "aufbau.pwf";
    p.stampUtc = at(2026, 12, 18, 19, 0, 0);
    p.alarmLead = 10;
    p.clicks = {
        {at(2007, 3, 5, 12, 30, 5), "Metallmine: 1", "GM", "Kosten: 60 Metall, 15 Kristall, 0 Deuterium"},
        {at(2007, 3, 5, 12, 32, 4), "Kristallmine: 1", "GK", "Keine Verzögerung wegen der Ressourcen!"},
        {at(2007, 3, 5, 12, 35, 0), "Metallmine: 2", "GM", ""},
    };
    return p;
}

// Splits at CR LF only. A bare line feed therefore stays inside its line, where a test can find
// it, and a last line without CR LF gets a visible mark instead of passing as complete.
std::vector<std::string> physicalLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const auto end = bytes.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(from) + "<no CR LF>");
            break;
        }
        lines.push_back(bytes.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// Checks the structure only: each lead byte must be followed by its number of continuation bytes.
// Overlong forms are not told apart. A line folded inside a character fails, either because its
// end is cut short or because the next line has a continuation byte where a lead byte belongs.
bool isWholeUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4
        // is 14, so three; 0xF0 >> 3 is 30, so four. A continuation byte such as 0x80 matches none
        // of them and gives 0.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(Calendar, OneEventPerClickWithSummaryAlarmAndFloatingTime) {
    const CalendarFile file = makeCalendar(samplePlan());
    EXPECT_EQ(file.leftOut, 0u);
    const auto cal = readIcal(file.bytes);
    ASSERT_TRUE(cal.parsed);
    EXPECT_EQ(cal.errors, 0);
    ASSERT_EQ(cal.events.size(), 3u);
    EXPECT_EQ(cal.events[0].summary, "Klicken: Metallmine: 1");
    EXPECT_EQ(cal.events[1].summary, "Klicken: Kristallmine: 1");
    EXPECT_EQ(cal.events[0].description, "Kosten: 60 Metall, 15 Kristall, 0 Deuterium");
    EXPECT_EQ(cal.events[1].description, "Keine Verzögerung wegen der Ressourcen!");
    for (const auto& e : cal.events) {
        // Floating means without a time zone, so the event shows the same clock time wherever the
        // calendar is opened.
        EXPECT_TRUE(e.floating);
        EXPECT_EQ(e.alarms, 1);
        EXPECT_EQ(e.alarmAction, "DISPLAY");
        EXPECT_EQ(e.triggerSeconds, -10);
    }
    const icaltimetype s = cal.events[1].start;
    EXPECT_EQ((std::vector<int>{s.year, s.month, s.day, s.hour, s.minute, s.second}),
              (std::vector<int>{2007, 3, 5, 12, 32, 4}));
    // Unlike the event times, the stamp is in UTC and ends in Z.
    EXPECT_NE(file.bytes.find("\r\nDTSTAMP:20261218T190000Z\r\n"), std::string::npos);
    for (const std::string& line : physicalLines(file.bytes))
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST(Calendar, AlarmLeadTimesAndNoAlarm) {
    // The trigger is the lead with its sign turned. A lead of 0 still makes an alarm, at the
    // moment of the click itself.
    for (const auto& [lead, trigger] : {std::pair<std::int64_t, int>{0, 0}, {600, -600}, {86400, -86400}}) {
        CalendarPlan p = samplePlan();
        p.alarmLead = lead;
        const auto cal = readIcal(makeCalendar(p).bytes);
        ASSERT_EQ(cal.events.size(), 3u);
        EXPECT_EQ(cal.events[2].triggerSeconds, trigger) << lead;
    }
    CalendarPlan p = samplePlan();
    // Only an empty lead turns the alarms off; 0 would not.
    p.alarmLead.reset();
    const auto cal = readIcal(makeCalendar(p).bytes);
    ASSERT_EQ(cal.events.size(), 3u);
    for (const auto& e : cal.events)
        EXPECT_EQ(e.alarms, 0);
}

// A line may have at most 75 bytes without its CR LF, and a continuation line starts with a blank
// that counts towards them. The limit is in bytes, so a fold may have to come earlier to keep an
// umlaut whole.
TEST(Calendar, LongLinesAreFoldedBetweenCharacters) {
    CalendarPlan p = samplePlan();
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "Größere Übungsmöglichkeit für Äußerst Ökonomische Öfen ";
    longText += "Ende"; // a reader may drop blanks at a value's end
    p.clicks[0].text = longText;
    p.clicks[0].description = "€" + longText + "€";
    const CalendarFile file = makeCalendar(p);
    const auto lines = physicalLines(file.bytes);
    std::size_t continued = 0;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_TRUE(isWholeUtf8(line)) << line;
        if (!line.empty() && line[0] == ' ') ++continued;
    }
    // The text has 40 times 64 bytes and "Ende", 2564 in all. At up to 74 new bytes a line, that
    // is about 35 continuation lines. More than 40 are reached only if both the summary and the
    // description are folded.
    EXPECT_GT(continued, 40u);
    const auto cal = readIcal(file.bytes);
    ASSERT_EQ(cal.events.size(), 3u);
    EXPECT_EQ(cal.events[0].summary, "Klicken: " + longText);
    EXPECT_EQ(cal.events[0].description, "€" + longText + "€");
    // Each fold point moves back to the start of a character, at every offset.
    for (std::size_t pad = 0; pad < 8; ++pad) {
        const std::string folded = foldCalendarLine(std::string(pad, 'x') + longText);
        for (const std::string& line : physicalLines(folded)) {
            EXPECT_LE(line.size(), 75u);
            EXPECT_TRUE(isWholeUtf8(line)) << pad;
        }
    }
}

TEST(Calendar, TextIsEscaped) {
    CalendarPlan p = samplePlan();
    // Holds a real backslash, a line feed, a CR LF and, at the end, a backslash followed by the
    // letter n. After reading, the CR LF has become one line feed, while the last pair must still
    // be two characters and not a line break.
    const std::string hostile = "Kosten: 1,5; a\\b\nzweite Zeile\r\ndritte, ;\\n";
    p.clicks[1].text = "A,B;C\\D";
    p.clicks[1].description = hostile;
    const CalendarFile file = makeCalendar(p);
    EXPECT_NE(file.bytes.find("SUMMARY:Klicken: A\\,B\\;C\\\\D\r\n"), std::string::npos);
    const auto cal = readIcal(file.bytes);
    ASSERT_EQ(cal.events.size(), 3u);
    EXPECT_EQ(cal.errors, 0);
    EXPECT_EQ(cal.events[1].summary, "Klicken: A,B;C\\D");
    EXPECT_EQ(cal.events[1].description, "Kosten: 1,5; a\\b\nzweite Zeile\ndritte, ;\\n");
    // Bytes that are no UTF-8 at all are still cut, never looped over.
    EXPECT_EQ(foldCalendarLine(std::string(100, '\x80')).size(), 100u + 3u + 2u);
    // Comma, semicolon and backslash get a backslash, a line feed becomes a backslash and n, and
    // the control character is dropped.
    EXPECT_EQ(escapeCalendarText("a,b;c\\d\ne\x01"), "a\\,b\\;c\\\\d\\ne");
}

// A set merges equal UIDs, so a size of 3 for three events also shows that they are distinct.
std::set<std::string> uids(const test::IcalFile& cal) {
    std::set<std::string> out;
    for (const auto& e : cal.events)
        out.insert(e.uid);
    return out;
}

TEST(Calendar, UidsStayAcrossExportsAndReordersWhileTheSequenceGrows) {
    CalendarPlan p = samplePlan();
    const auto first = readIcal(makeCalendar(p).bytes);
    // The sequence follows the stamp in seconds: 90 seconds later means 90 higher, which marks the
    // newer export as an update of the same events.
    p.stampUtc = p.stampUtc.plusSeconds(90);
    // The crystal mine moves to the front, the times change: the k-th metal mine keeps its UID.
    std::swap(p.clicks[0], p.clicks[1]);
    // Events keep the order of the clicks in the plan and are not sorted by time. The crystal mine
    // is still the later one, 12:31:04 against 12:30:05, but comes first in the file.
    p.clicks[0].moment = p.clicks[0].moment.plusSeconds(-60);
    const auto second = readIcal(makeCalendar(p).bytes);
    ASSERT_EQ(first.events.size(), 3u);
    ASSERT_EQ(second.events.size(), 3u);
    EXPECT_EQ(uids(first), uids(second));
    EXPECT_EQ(uids(first).size(), 3u);
    EXPECT_EQ(first.events[0].uid, second.events[1].uid); // the first metal mine
    // Plan name, tag and a count within that tag make the UID. Neither the moment nor the position
    // goes into it, or a moved click would show up as a new event.
    EXPECT_EQ(first.events[0].uid, "aufbau.pwf-GM-1@planwerk");
    EXPECT_EQ(second.events[0].sequence, first.events[0].sequence + 90);
    // Another plan file gives other events.
    p.planName = "zweiter Plan.pwf";
    const auto other = readIcal(makeCalendar(p).bytes);
    // The blank in the file name is percent-encoded. The crystal mine leads because the swap above
    // still holds.
    EXPECT_EQ(other.events[0].uid, "zweiter%20Plan.pwf-GK-1@planwerk");
}

TEST(Calendar, MomentsAfterTheYear9999AreLeftOut) {
    CalendarPlan p = samplePlan();
    // The first second of the year 10000, which no longer fits the four-digit year of a calendar
    // date. The click before it takes the last second that does.
    p.clicks[2].moment = at(9999, 12, 31, 23, 59, 59).plusSeconds(1);
    p.clicks[1].moment = at(9999, 12, 31, 23, 59, 59);
    cSchlafzeit night;
    night.Init(at(2007, 3, 5, 22, 30, 0), at(2007, 3, 6, 6, 30, 0));
    p.sleepPeriods = {night};
    const CalendarFile file = makeCalendar(p);
    EXPECT_EQ(file.leftOut, 1u);
    EXPECT_EQ(leftOutMessage(1),
              "Ein Kalender reicht nur bis zum 31.12.9999: 1 Termin danach wurde ausgelassen.");
    const auto cal = readIcal(file.bytes);
    ASSERT_EQ(cal.events.size(), 3u);
    EXPECT_EQ(cal.events[1].start.year, 9999);
    // The sleep period follows the clicks that are left and has a UID of its own kind, but no
    // alarm.
    EXPECT_EQ(cal.events[2].summary, "Schlafzeit");
    EXPECT_EQ(cal.events[2].alarms, 0);
    EXPECT_EQ(cal.events[2].uid, "aufbau.pwf-Schlafzeit-1@planwerk");
}

TEST(Calendar, NothingBeforeTheYear10000MakesNoEvent) {
    CalendarPlan p = samplePlan();
    for (CalendarClick& c : p.clicks)
        c.moment = at(9999, 12, 31, 23, 59, 59).plusSeconds(5);
    // All three clicks lie four seconds into the year 10000. They count as left out, not as
    // events.
    EXPECT_EQ(makeCalendar(p).events, 0u);
    EXPECT_EQ(makeCalendar(p).leftOut, 3u);
    cSchlafzeit night;
    night.Init(at(2007, 3, 5, 22, 30, 0), at(2007, 3, 6, 6, 30, 0));
    p.sleepPeriods = {night};
    EXPECT_EQ(makeCalendar(p).events, 1u); // the night is one
    EXPECT_EQ(makeCalendar(samplePlan()).events, 3u);
}

// The calendar's name is the file name, whose bytes need not be UTF-8.
TEST(Calendar, NameOfAFileThatIsNotUtf8) {
    CalendarPlan p = samplePlan();
    p.planName = "Aufbau \xE4\xF6.pwf"; // Windows-1252 umlauts
    const CalendarFile file = makeCalendar(p);
    EXPECT_TRUE(isWholeUtf8(file.bytes));
    EXPECT_NE(file.bytes.find("X-WR-CALNAME:PlanWerk: Aufbau \xEF\xBF\xBD\xEF\xBF\xBD.pwf\r\n"),
              std::string::npos);
    // The name shown gets one replacement character for each bad byte, while the UID encodes the
    // bytes themselves. Two files whose names differ only in such bytes therefore still get
    // different UIDs.
    EXPECT_NE(file.bytes.find("UID:Aufbau%20%E4%F6.pwf-GM-1@planwerk"), std::string::npos);
}

TEST(Calendar, InvalidUtf8BecomesTheReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";
    // A sequence that is right as far as it goes but breaks off counts as one error: E2 82 gives
    // one replacement. If the second byte is already out of range for its lead byte, as in E0 80
    // AF, the lead byte and each byte after it are replaced singly, which gives three.
    const std::pair<std::string, std::string> cases[] = {
        {"Ausbau \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80", "Ausbau \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\x80"
         "b",
         "a" + r + "b"},                     // a stray continuation byte
        {"\xC0\xAF", r + r},                 // overlong
        {"\xE0\x80\xAF", r + r + r},         // overlong, three bytes
        {"\xED\xA0\x80", r + r + r},         // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
        {"\xE2\x82", r},                     // cut short at the end
        {"\xE2\x82x", r + "x"},              // cut short before another character
        {"\xF0\x9F\x98\xC3\xA4", r + "\xC3\xA4"},
        {"\xFF\xFE", r + r},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(validUtf8(in), out) << in;
}

} // namespace
} // namespace pw
