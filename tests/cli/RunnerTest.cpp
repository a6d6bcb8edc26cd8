// The headless runner as a whole process: golden reports of small plans whose numbers were
// worked out by hand (see fixtures/README.md), and its exit status.
#include "RunSim.h"
#include "support/FileBytes.h"
#include "support/IcalEvents.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using pw::test::readFile;
using pw::test::RunResult;
using pw::test::runSim;

// A plan and its expected report share a name here and differ only in the extension, so a test
// parameter is the bare name.
std::string fixture(const std::string& name) {
    return std::string(PW_TEST_DATA) + "/fixtures/" + name;
}

class GoldenReport : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenReport, MatchesHandCheckedReport) {
    const std::string name = GetParam();
    const RunResult r = runSim("--tsv " + fixture(name + ".pwf"));
    EXPECT_EQ(r.status, 0);
    // The whole output is compared byte for byte, so a changed order, tab or line end fails as
    // surely as a wrong number.
    EXPECT_EQ(r.out, readFile(fixture(name + ".tsv")));
}

INSTANTIATE_TEST_SUITE_P(Plans, GoldenReport,
                         ::testing::Values("one_metal_mine", "queue_wait", "building_and_research",
                                           "dear_first_entry", "sleep_period", "factor_event",
                                           "no_deuterium_source", "clock_goes_back", "start_state"));

TEST(Runner, UsageAndUnreadableFilesExitTwoWithoutReport) {
    // The rows cover a missing plan, an unknown flag, two plans at once, a path that does not
    // exist and a directory, which has a path but cannot be read as a plan.
    for (const std::string args :
         {"", "--tsv", "--bogus x.pwf", "a.pwf b.pwf", "/nonexistent/plan.pwf", "/tmp"}) {
        const RunResult r = runSim(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
    }
}

// A plan file the load refuses: its click buffer is no number.
std::string damagedPlan(const pw::test::TempDir& dir) {
    dir.write("bad.pwf", "[Einstellungen]\r\nKlickPuffer=abc\r\n");
    return dir.file("bad.pwf");
}

TEST(Runner, StoppedLoadExitsOneAndStillPrintsTheLabels) {
    pw::test::TempDir dir;
    const std::string path = damagedPlan(dir);
    const RunResult r = runSim("--tsv " + path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("M\tSchwerer Ausnahmefehler 1337 !\tDie Bauliste konnte nicht geladen werden...\n"),
              std::string::npos);
    // Before any run the labels keep their design texts and the tooltip is empty.
    EXPECT_NE(r.out.find("R\tLBL_Timegone\tDauer: dd:hh:mm:ss\n"), std::string::npos);
    // Nothing stands between the last tab and the line end: an empty value still gets its record
    // and its field.
    EXPECT_NE(r.out.find("R\tLBL_Punkte.ToolTip\t\n"), std::string::npos);
}

// Splits a report into lines and each line at its tabs. Empty fields are kept, so "R\tX\t" gives
// three fields with an empty last one, and even an empty line has one field. That is why r[0] can
// be read below without a check.
std::vector<std::vector<std::string>> records(const std::string& out) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        // What follows the last tab has no tab of its own to end it, so it is added after the
        // loop.
        fields.push_back(line.substr(from));
        lines.push_back(std::move(fields));
    }
    return lines;
}

class FactsReport : public ::testing::TestWithParam<const char*> {};

// The shape of the facts beside the schedule of the same plan: an E line per entry in list
// order whose wait is the sum of its segments, the schedule's reasons, the S lines from second 0.
TEST_P(FactsReport, OneLinePerEntryAndEvent) {
    const std::string plan = fixture(std::string(GetParam()) + ".pwf");
    const RunResult facts = runSim("--facts " + plan);
    const RunResult tsv = runSim("--tsv " + plan);
    ASSERT_EQ(facts.status, 0);
    std::vector<std::string> entries, reasons;
    for (const auto& r : records(tsv.out)) {
        if (r[0] == "L") entries.push_back(r[1]);
        if (r[0] == "B") {
            // The separator is three characters long, hence the +3. A tag without it adds an empty
            // reason rather than none, which keeps the number of reasons equal to the number of
            // entries.
            const std::size_t bar = r[4].find(" | ");
            reasons.push_back(bar == std::string::npos ? std::string() : r[4].substr(bar + 3));
        }
    }
    std::vector<std::string> positions, factReasons;
    std::size_t states = 0;
    std::int64_t lastStart = 0;
    for (const auto& r : records(facts.out)) {
        ASSERT_TRUE(r[0] == "E" || r[0] == "S") << r[0];
        if (r[0] == "S") {
            ASSERT_EQ(r.size(), 10u);
            // Counts the S lines while checking the first: the states have to begin with the one
            // at second 0, before anything was built.
            if (states++ == 0) {
                EXPECT_EQ(r[1], "0");
            }
            continue;
        }
        // The count doubles as a marker: once an S line was seen, a further E line is out of
        // order.
        ASSERT_EQ(states, 0u) << "E lines come first";
        ASSERT_GE(r.size(), 7u);
        positions.push_back(r[1]);
        EXPECT_TRUE(r[2] == "G" || r[2] == "F" || r[2] == "W");
        const std::int64_t takenUp = std::stoll(r[3]), start = std::stoll(r[4]), finish = std::stoll(r[5]);
        // An entry is taken up the moment the one before it starts, and the first one at second 0.
        // The starts therefore form a chain, and lastStart carries it from line to line.
        EXPECT_EQ(takenUp, lastStart);
        EXPECT_LE(start, finish);
        lastStart = start;
        factReasons.push_back(r[6]);
        std::int64_t waited = 0;
        // From the eighth field on come the wait segments, each a cause, a colon and its seconds.
        // An entry without segments sums to 0 and must then start when it is taken up.
        for (std::size_t f = 7; f < r.size(); ++f)
            waited += std::stoll(r[f].substr(r[f].find(':') + 1));
        EXPECT_EQ(waited, start - takenUp) << "entry " << r[1];
    }
    EXPECT_EQ(positions, entries);
    // Reasons are compared as a collection, repeats included. The E lines are in list order while
    // nothing here requires that of the B records, so both sides are sorted first.
    std::sort(reasons.begin(), reasons.end());
    std::sort(factReasons.begin(), factReasons.end());
    EXPECT_EQ(factReasons, reasons);
    // The state at second 0 alone would say nothing about the run; at least one later state has to
    // follow.
    EXPECT_GT(states, 1u);
}

INSTANTIATE_TEST_SUITE_P(Plans, FactsReport,
                         ::testing::Values("one_metal_mine", "queue_wait", "building_and_research",
                                           "dear_first_entry", "sleep_period", "factor_event",
                                           "no_deuterium_source", "clock_goes_back"));

TEST(Runner, FactsOfAStoppedLoadAreItsMessages) {
    pw::test::TempDir dir;
    const std::string path = damagedPlan(dir);
    const RunResult r = runSim("--facts " + path);
    EXPECT_EQ(r.status, 1);
    // Compared for equality, not searched: where --tsv still prints the labels after a stopped
    // load, --facts prints the message and nothing else. The call below shows that the two reports
    // exclude each other.
    EXPECT_EQ(r.out, "M\tSchwerer Ausnahmefehler 1337 !\tDie Bauliste konnte nicht geladen werden...\n");
    EXPECT_EQ(runSim("--facts --tsv " + fixture("queue_wait.pwf")).status, 2);
}

TEST(Runner, ReadableTableShowsScheduleAndTotals) {
    const RunResult r = runSim(fixture("queue_wait.pwf"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Mo  12:32:04  Kristallmine: 1"), std::string::npos);
    EXPECT_NE(r.out.find("Dauer: 00 Tage 00:03:48"), std::string::npos);
}

TEST(Runner, WritesTheScheduleAsACalendar) {
    pw::test::TempDir dir;
    const std::string ics = dir.file("plan.ics");
    // Without --alarm each event gets an alarm ten seconds ahead; an empty value switches alarms
    // off, and then there is no trigger to compare. The quotes in the third row are for the shell,
    // which passes an empty argument.
    struct Case {
        const char* alarmArgs;
        int alarms;
        std::optional<int> trigger;
    };
    for (const Case& c :
         {Case{"", 1, -10}, Case{"--alarm 30", 1, -30}, Case{"--alarm ''", 0, std::nullopt}}) {
        // All passes write to the same path, so each must replace the calendar of the one before;
        // the differing triggers would reveal a leftover file.
        const RunResult r =
            runSim("--tsv --ics " + ics + " " + c.alarmArgs + " " + fixture("queue_wait.pwf"));
        EXPECT_EQ(r.status, 0) << c.alarmArgs;
        EXPECT_EQ(r.out, readFile(fixture("queue_wait.tsv"))) << c.alarmArgs; // the report is unchanged
        const auto cal = pw::test::readIcal(readFile(ics));
        EXPECT_EQ(cal.errors, 0);
        // Has to stop the test on a mismatch, since the events are indexed below.
        ASSERT_EQ(cal.events.size(), 2u) << c.alarmArgs;
        EXPECT_EQ(cal.events[0].summary, "Klicken: Metallmine: 1");
        EXPECT_EQ(cal.events[1].summary, "Klicken: Kristallmine: 1");
        // The identifier is built from the plan's file name without its folder, the unit code and
        // its number, so the random path of the temporary folder must not show up in it.
        EXPECT_EQ(cal.events[1].uid, "queue_wait.pwf-GK-1@planwerk");
        EXPECT_EQ(cal.events[1].description,
                  "Kosten: 48 Metall, 24 Kristall, 0 Deuterium\nKeine Verzögerung wegen der Ressourcen!");
        // Folds the time into one number so that one comparison covers it: 12 * 10000 + 32 * 100 +
        // 4 = 123204, the 12:32:04 that the readable table shows for the same entry.
        EXPECT_EQ(cal.events[1].start.hour * 10000 + cal.events[1].start.minute * 100 +
                      cal.events[1].start.second,
                  123204);
        EXPECT_EQ(cal.events[0].alarms, c.alarms);
        EXPECT_EQ(cal.events[0].triggerSeconds, c.trigger);
    }
}

TEST(Runner, CalendarUsageErrorsAndStoppedLoads) {
    pw::test::TempDir dir;
    const std::string ics = dir.file("plan.ics");
    // An alarm needs a calendar to go into. In the second row --ics takes the plan's path as its
    // value and no plan is left, so the call has to be refused before anything is written, or the
    // fixture would be overwritten.
    for (const std::string& args :
         {"--alarm 5 " + fixture("queue_wait.pwf"), "--ics " + fixture("queue_wait.pwf"),
          "--ics " + ics + " --alarm -1 " + fixture("queue_wait.pwf"),
          "--ics " + ics + " --alarm zehn " + fixture("queue_wait.pwf")}) {
        EXPECT_EQ(runSim(args).status, 2) << args;
    }
    EXPECT_FALSE(std::filesystem::exists(ics));
    const std::string bad = dir.file("bad.pwf");
    std::ofstream(bad, std::ios::binary) << "[Einstellungen]\r\nKlickPuffer=abc\r\n";
    EXPECT_EQ(runSim("--ics " + ics + " " + bad).status, 1);
    EXPECT_FALSE(std::filesystem::exists(ics));
    // A calendar path that cannot be written ends with 2 like a wrong call, not with the 1 of a
    // stopped load.
    EXPECT_EQ(runSim("--ics /nonexistent/folder/plan.ics " + fixture("queue_wait.pwf")).status, 2);
}

// Every click after 31.12.9999: a calendar without any event is no calendar. No file, the
// message in the report, exit status 1.
TEST(Runner, NoCalendarWhenEveryClickIsAfterTheYear9999) {
    pw::test::TempDir dir;
    const std::string ics = dir.file("plan.ics"), plan = dir.file("late.pwf");
    std::string text = readFile(fixture("queue_wait.pwf"));
    const std::string from = "UniStartZeitTag=05\r\nUniStartZeitMonat=03\r\nUniStartZeitJahr=2007\r\n"
                             "UniStartZeitStunden=12\r\nUniStartZeitMinuten=30";
    // If the fixture's wording changes, the test stops here; replacing at npos would throw
    // instead.
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(),
                 "UniStartZeitTag=31\r\nUniStartZeitMonat=12\r\nUniStartZeitJahr=9999\r\n"
                 "UniStartZeitStunden=23\r\nUniStartZeitMinuten=59");
    // "KlickPuffer=5" is 13 characters long. With a start at 23:59:00 on 31.12.9999, a buffer of
    // 60 seconds puts the first click at midnight, the first moment of the year 10000, so not a
    // single event remains.
    text.replace(text.find("KlickPuffer=5"), 13, "KlickPuffer=60"); // the first click at 00:00:00
    std::ofstream(plan, std::ios::binary) << text;
    const RunResult r = runSim("--tsv --ics " + ics + " " + plan);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(ics));
    EXPECT_NE(
        r.out.find("M\tKalender-Export\tEin Kalender reicht nur bis zum 31.12.9999: alle Termine liegen "
                   "danach, es wurde keine Datei geschrieben.\n"),
        std::string::npos);
    // The same plan without --ics succeeds, so the status 1 above comes from the calendar alone.
    EXPECT_EQ(runSim("--tsv " + plan).status, 0); // the run itself went through
}

} // namespace
