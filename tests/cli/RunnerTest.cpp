// The headless runner as a whole process: golden reports of small plans whose numbers were
// worked out by hand (see fixtures/README.md), and its exit status.
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
                                           "no_deuterium_source", "clock_goes_back"));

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

} // namespace
