// The headless runner as a whole process: golden reports of small plans whose numbers were
// worked out by hand (see fixtures/README.md), and its exit status.
#include "support/IcalEvents.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

RunResult runSim(const std::string& args) {
    RunResult r;
    const std::string cmd = std::string(PW_SIM_PATH) + " " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string fixture(const std::string& name) {
    return std::string(PW_TEST_DATA) + "/fixtures/" + name;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class GoldenReport : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenReport, MatchesHandCheckedReport) {
    const std::string name = GetParam();
    const RunResult r = runSim("--tsv " + fixture(name + ".pwf"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readFile(fixture(name + ".tsv")));
}

INSTANTIATE_TEST_SUITE_P(Plans, GoldenReport,
                         ::testing::Values("one_metal_mine", "queue_wait", "building_and_research",
                                           "dear_first_entry", "sleep_period", "factor_event",
                                           "no_deuterium_source", "clock_goes_back", "start_state"));

TEST(Runner, UsageAndUnreadableFilesExitTwoWithoutReport) {
    for (const std::string args :
         {"", "--tsv", "--bogus x.pwf", "a.pwf b.pwf", "/nonexistent/plan.pwf", "/tmp"}) {
        const RunResult r = runSim(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
    }
}

TEST(Runner, StoppedLoadExitsOneAndStillPrintsTheLabels) {
    pw::test::TempDir dir;
    const std::string path = dir.file("bad.pwf");
    std::ofstream(path, std::ios::binary) << "[Einstellungen]\r\nKlickPuffer=abc\r\n";
    const RunResult r = runSim("--tsv " + path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("M\tSchwerer Ausnahmefehler 1337 !\tDie Bauliste konnte nicht geladen werden...\n"),
              std::string::npos);
    // Before any run the labels keep their design texts and the tooltip is empty.
    EXPECT_NE(r.out.find("R\tLBL_Timegone\tDauer: dd:hh:mm:ss\n"), std::string::npos);
    EXPECT_NE(r.out.find("R\tLBL_Punkte.ToolTip\t\n"), std::string::npos);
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
    struct Case {
        const char* alarmArgs;
        int alarms;
        std::optional<int> trigger;
    };
    for (const Case& c :
         {Case{"", 1, -10}, Case{"--alarm 30", 1, -30}, Case{"--alarm ''", 0, std::nullopt}}) {
        const RunResult r =
            runSim("--tsv --ics " + ics + " " + c.alarmArgs + " " + fixture("queue_wait.pwf"));
        EXPECT_EQ(r.status, 0) << c.alarmArgs;
        EXPECT_EQ(r.out, readFile(fixture("queue_wait.tsv"))) << c.alarmArgs; // the report is unchanged
        const auto cal = pw::test::readIcal(readFile(ics));
        EXPECT_EQ(cal.errors, 0);
        ASSERT_EQ(cal.events.size(), 2u) << c.alarmArgs;
        EXPECT_EQ(cal.events[0].summary, "Klicken: Metallmine: 1");
        EXPECT_EQ(cal.events[1].summary, "Klicken: Kristallmine: 1");
        EXPECT_EQ(cal.events[1].uid, "queue_wait.pwf-GK-1@planwerk");
        EXPECT_EQ(cal.events[1].description,
                  "Kosten: 48 Metall, 24 Kristall, 0 Deuterium\nKeine Verzögerung wegen der Ressourcen!");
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
    for (const std::string args :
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
    EXPECT_EQ(runSim("--ics /nonexistent/folder/plan.ics " + fixture("queue_wait.pwf")).status, 2);
}

} // namespace
