// planwerk-sim --compose as a whole process: its options, exit codes and the file it writes.
#include "RunSim.h"
#include "persist/Ini.h"
#include "persist/PlanFile.h"
#include "support/FileBytes.h"
#include "support/PlanText.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using pw::test::readFile;
using pw::test::RunResult;
using pw::test::runSim;

// A plan with a sleep period, an entry the composition replaces and a section of its own.
std::string writePlan(const pw::test::TempDir& dir, const std::string& extra = "") {
    // The extra text lands behind the [Notizen] section, so it has to open with its own section
    // header. Binary mode keeps the line ends as written, and the unnamed stream closes at the end
    // of its statement, so the file is complete when the path is returned.
    const std::string path = dir.file("plan.pwf");
    std::ofstream(path, std::ios::binary)
        << pw::test::planBytes({"GM"}, "1", {{"05.03.2007 14:00", "05.03.2007 15:30"}})
        << "[Notizen]\r\nText=bleibt\r\n"
        << extra;
    return path;
}

TEST(ComposeRunner, UsageErrorsExitTwoAndNameTheTarget) {
    pw::test::TempDir dir;
    const std::string plan = writePlan(dir);
    const std::string out = " --out " + dir.file("out.pwf") + " ";
    // Pairs of arguments and the text the output must contain. When a unit is targeted twice the
    // second target is named, GM:3 in GM:2,GM:3. A --compose of 0 is refused unless --evaluations
    // comes with it, as in the next test. The last row fails for its missing --out.
    for (const auto& [args, named] : std::vector<std::pair<std::string, std::string>>{
             {"--compose 1 --target GQ:3" + out + plan, "GQ:3"},
             {"--compose 1 --target GM:0" + out + plan, "GM:0"},
             {"--compose 1 --target GM:2,GM:3" + out + plan, "GM:3"},
             {"--target GM:3 " + plan, "--target"},
             {"--optimise 1 --target GM:3" + out + plan, "--target"},
             {"--compose 0 --target GM:3" + out + plan, "--evaluations"},
             {"--compose 1" + out + plan, "Aufruf"},
             {"--compose 1 --target GM:3 --goal dauer" + out + plan, "Aufruf"},
             {"--compose 1 --target GM:3 " + plan, "Aufruf"}}) {
        const RunResult r = runSim(args, true);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find(named), std::string::npos) << args << "\n" << r.out;
    }
}

TEST(ComposeRunner, WritesTheInputWithTheComposedListAndTheTargetReproducibly) {
    pw::test::TempDir dir;
    const std::string plan = writePlan(dir);
    const std::string a = dir.file("a.pwf"), b = dir.file("b.pwf");
    // Both runs share this seed, thread count and evaluation count, so the two files must match
    // byte for byte even with two threads.
    const std::string opts = "--compose 0 --evaluations 3000 --threads 2 --seed 4 --target WKT:2 ";
    const RunResult r = runSim(opts + "--out " + a + " " + plan);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* line :
         {"Ziel: WKT:2", "Dauer: ", "Nur die Voraussetzungen: ", "Untere Schranke: ", "Bewertungen: ",
          "Begrenzt durch:", "«Dauer» endet mit Kleiner Transporter Nr. 2"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    ASSERT_EQ(runSim(opts + "--out " + b + " " + plan).status, 0);
    EXPECT_EQ(readFile(a), readFile(b));

    // Reads the result back to check what was taken over, the sleep row and the [Notizen] section,
    // and what was set, the target and exactly as many WKT entries as it asks for.
    const auto written = pw::readPlanFile(a);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->sleepRows.size(), 1u);
    EXPECT_EQ(written->targets, (std::vector<pw::Target>{{pw::UnitId::KleinerTransporter, 2}}));
    EXPECT_EQ(std::count(written->items.begin(), written->items.end(), "WKT"), 2);
    EXPECT_EQ(pw::ReadINI("Notizen", "Text", a), "bleibt");
    // The written plan runs through.
    EXPECT_EQ(runSim(a).status, 0);
}

TEST(ComposeRunner, UnreachableTargetAndAStopExitOne) {
    pw::test::TempDir dir;
    const std::string plan = writePlan(dir);
    const std::string out = " --out " + dir.file("out.pwf") + " ";
    // The target is well formed, so this is not a usage error with status 2; the run itself fails
    // with 1 and names the unit.
    const RunResult r = runSim("--compose 1 --target WKSK:2" + out + plan);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Kleine Schildkuppel"), std::string::npos) << r.out;
    const std::string damaged = dir.file("damaged.pwf");
    // Passes x where writePlan passes 1, which is enough for the run to stop with status 1.
    std::ofstream(damaged, std::ios::binary) << pw::test::planBytes({"GM"}, "x");
    EXPECT_EQ(runSim("--compose 1 --target GM:3" + out + damaged).status, 1);
}

TEST(ComposeRunner, ATargetTheStartStateMeetsWritesAnEmptyList) {
    pw::test::TempDir dir;
    const std::string plan = writePlan(dir, "[Startzustand]\r\nGM=7\r\n");
    const std::string out = dir.file("out.pwf");
    // Target and start level are both 7, so nothing is left to build. That counts as success: the
    // status is 0, and a file is still written, with no items and the start state kept.
    const RunResult r = runSim("--compose 1 --target GM:7 --out " + out + " " + plan);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("schon erreicht"), std::string::npos) << r.out;
    const auto written = pw::readPlanFile(out);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->items.empty());
    EXPECT_EQ(written->startState.level(pw::UnitId::MetallMine), 7);
}

} // namespace
