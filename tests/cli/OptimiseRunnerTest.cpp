// planwerk-sim --optimise as a whole process: its options, exit codes and the file it writes.
#include "RunSim.h"
#include "persist/PlanFile.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

using pw::test::readFile;
using pw::test::RunResult;
using pw::test::runSim;

// A plan in a bad order with a sleep period, a factor event and a section of its own.
std::string writePlan(const pw::test::TempDir& dir, const std::string& name, const std::string& items) {
    const std::string path = dir.file(name);
    // Binary mode keeps the CRLF line ends as written. The stream is a temporary, so it is flushed
    // and closed at the end of this statement, before the path is handed to a process that reads
    // the file.
    std::ofstream(path, std::ios::binary)
        << "[Einstellungen]\r\nKlickPuffer=7\r\nUniStartZeitTag=05\r\n"
           "UniStartZeitMonat=03\r\nUniStartZeitJahr=2007\r\n"
           "UniStartZeitStunden=12\r\nUniStartZeitMinuten=30\r\nTempMax=40\r\n"
           "ShowDesc=0\r\nSpeedfaktor_X2=1\r\n[Bauliste]\r\n"
        << items
        << "[Schlafzeiten]\r\nItemCount=1\r\nItem_001=05.03.2007 14:00\r\n"
           "SubItem_001=05.03.2007 15:30\r\n[Notizen]\r\nText=bleibt\r\n";
    return path;
}

// Other tests lean on this list: the factor event is the fifth entry (index 4), there are exactly
// two GM for the goal entry:GM:2, and no GK, so that a goal for one must fail. ItemCount has to
// match when entries are added.
const std::string kItems =
    "ItemCount=9\r\nItem_001=GD\r\nItem_002=GS\r\nItem_003=GR\r\nItem_004=GR\r\n"
    "Item_005=GX:10:5:10\r\nItem_006=GS\r\nItem_007=GS\r\nItem_008=GM\r\nItem_009=GM\r\n";

TEST(OptimiseRunner, UsageErrorsExitTwo) {
    pw::test::TempDir dir;
    const std::string plan = writePlan(dir, "plan.pwf", kItems);
    // The blanks at both ends let the rows below join it directly between the options and the plan
    // path.
    const std::string out = " --out " + dir.file("out.pwf") + " ";
    // The numeric rows sit just outside what is accepted: entry number 0, 0 and 65 threads, seed
    // -1. Two rows give a search option without --optimise, which is refused as well.
    for (const std::string& args :
         {"--optimise 1 " + plan, "--optimise" + out + plan, "--optimise x" + out + plan,
          "--optimise 1 --goal schnell" + out + plan, "--optimise 1 --goal entry:GQ:1" + out + plan,
          "--optimise 1 --goal entry:GM:0" + out + plan, "--optimise 1 --threads 0" + out + plan,
          "--optimise 1 --threads 65" + out + plan, "--optimise 1 --seed -1" + out + plan,
          "--optimise 1 --evaluations 1e3" + out + plan, "--goal dauer " + plan, "--seed 3 " + plan,
          "--tsv --optimise 1" + out + plan, "--optimise 1 --optimise 2" + out + plan,
          "--optimise 1" + out + "/nonexistent/plan.pwf"}) {
        const RunResult r = runSim(args);
        EXPECT_EQ(r.status, 2) << args;
        // runSim discards standard error here, so this says only that a wrong call leaves standard
        // output empty.
        EXPECT_EQ(r.out, "") << args;
    }
}

TEST(OptimiseRunner, WritesTheInputWithTheNewOrderReproducibly) {
    pw::test::TempDir dir;
    const std::string plan = writePlan(dir, "plan.pwf", kItems);
    const std::string a = dir.file("a.pwf"), b = dir.file("b.pwf");
    // The budget is a count of evaluations, not a time, and seed and thread count are fixed. A
    // time limit would end the two runs at different points, and the byte comparison below would
    // depend on the machine's load.
    const std::string opts = "--optimise 0 --evaluations 3000 --threads 2 --seed 5 ";
    const RunResult r = runSim(opts + "--out " + a + " " + plan);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Dauer vorher:"), std::string::npos);
    EXPECT_NE(r.out.find("Dauer nachher:"), std::string::npos);
    EXPECT_NE(r.out.find("Untere Schranke:"), std::string::npos);
    ASSERT_EQ(runSim(opts + "--out " + b + " " + plan).status, 0);
    EXPECT_EQ(readFile(a), readFile(b));

    const auto in = pw::readPlanFile(plan), written = pw::readPlanFile(a);
    // Both reads must have succeeded before the optionals are dereferenced below.
    ASSERT_TRUE(in && written);
    EXPECT_EQ(written->klickPuffer, 7);
    EXPECT_EQ(written->showDesc, "0");
    EXPECT_TRUE(written->speedfaktorX2);
    EXPECT_EQ(written->tempMax, in->tempMax);
    EXPECT_EQ(written->uniStartZeitStunden, in->uniStartZeitStunden);
    EXPECT_EQ(written->sleepRows.size(), 1u);
    // The factor event is still the fifth entry: the search may move units around it, but the
    // event keeps its place.
    EXPECT_EQ(written->items.at(4), "GX:10:5:10");
    // Takes its argument by value, so sorting leaves both plans' lists in their own order.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // Equal after sorting means the result is a permutation of the input: nothing lost, added or
    // doubled, with repeated entries such as GS counted.
    EXPECT_EQ(sorted(written->items), sorted(in->items));
    // The raw bytes are searched because this section belongs to none of the settings compared
    // above; it has to pass through the rewrite untouched.
    EXPECT_NE(readFile(a).find("[Notizen]"), std::string::npos);
    EXPECT_NE(readFile(a).find("Text=bleibt"), std::string::npos);
    EXPECT_EQ(runSim("--tsv " + a).status, 0); // a normal plan
}

TEST(OptimiseRunner, EntryGoalAndZeroBudget) {
    pw::test::TempDir dir;
    const std::string plan = writePlan(dir, "plan.pwf", kItems);
    // entry:GM:2 asks for the second GM of the list to finish early; the report then speaks of
    // that entry and not only of the whole duration.
    const RunResult r =
        runSim("--optimise 0 --evaluations 500 --goal entry:GM:2 --out " + dir.file("o.pwf") + " " + plan);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Metallmine Stufe 2 fertig nach"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("früher fertig"), std::string::npos) << r.out;
    // A budget of no evaluations: the original order is written.
    const std::string same = dir.file("same.pwf");
    ASSERT_EQ(runSim("--optimise 0 --evaluations 0 --out " + same + " " + plan).status, 0);
    EXPECT_EQ(pw::readPlanFile(same)->items, pw::readPlanFile(plan)->items);
}

// Refused before any search, with the reason on standard error and nothing written.
TEST(OptimiseRunner, NoBudgetAndAMissingFolderAreRefusedSayingWhy) {
    pw::test::TempDir dir;
    const std::string plan = writePlan(dir, "plan.pwf", kItems);
    // With --optimise 0 there is no time limit, so without --evaluations nothing would end the
    // search. In the second row the folder "fehlt" is never created.
    const std::pair<std::string, const char*> rows[] = {
        {"--optimise 0 --out " + dir.file("o.pwf") + " " + plan, "--evaluations"},
        {"--optimise 1 --out " + dir.file("fehlt/o.pwf") + " " + plan, "Ordner"},
    };
    for (const auto& [args, why] : rows) {
        const std::string err = dir.file("err.txt");
        // runSim either drops standard error or mixes it into the output, so the shell sends it to
        // a file here. Each row truncates that file, so a message cannot carry over from the row
        // before. A process that did not exit normally counts as -1.
        const int st = std::system((std::string(PW_SIM_PATH) + " " + args + " >/dev/null 2>" + err).c_str());
        EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 2) << args;
        EXPECT_NE(readFile(err).find(why), std::string::npos) << args << ": " << readFile(err);
    }
    EXPECT_FALSE(std::ifstream(dir.file("o.pwf")).good());
}

// Gains read as gains, and a budget of evaluations is one however large.
TEST(OptimiseRunner, GainsReadAsGains) {
    pw::test::TempDir dir;
    const std::string plan = writePlan(dir, "plan.pwf", kItems);
    // The budget is 2^64-1, the largest unsigned 64-bit value, so any addition to it or conversion
    // to a signed type would show up as a wrong or instant end.
    const RunResult r = runSim("--optimise 0 --evaluations 18446744073709551615 --threads 2 --out " +
                               dir.file("o.pwf") + " " + plan);
    ASSERT_EQ(r.status, 0) << r.out; // few enough orders: the walk over all of them ends it
    EXPECT_NE(r.out.find("(alle gültigen Reihenfolgen)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" kürzer)"), std::string::npos) << r.out;
    // The report would write a negative difference with the sign U+2212, so its absence anywhere
    // in the output shows that the gain is worded as "kürzer" and not as a minus.
    EXPECT_EQ(r.out.find("\u2212"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" %)"), std::string::npos) << r.out;
}

// Status 1 stands for a correct call whose plan cannot be optimised, as against status 2 for a
// wrong call. The messages are looked for on standard output, since runSim drops standard error.
TEST(OptimiseRunner, RuleBreakingPlansAndStoppedLoadsExitOne) {
    pw::test::TempDir dir;
    const std::string out = " --out " + dir.file("o.pwf") + " ";
    // A robot factory straight after one metal mine breaks a building rule. The message counts
    // entries from 1, so the second one is "Eintrag 2".
    const std::string broken = writePlan(dir, "broken.pwf", "ItemCount=2\r\nItem_001=GM\r\nItem_002=GR\r\n");
    RunResult r = runSim("--optimise 1" + out + broken);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Eintrag 2 (Roboterfabrik) verletzt eine Bauregel"), std::string::npos) << r.out;
    r = runSim("--optimise 1 --goal entry:GK:1" + out + writePlan(dir, "plan.pwf", kItems));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("keine 1. Kristallmine"), std::string::npos) << r.out;
    // Unit codes are case-sensitive: "gm" is unknown where "GM" is a metal mine, and the load
    // stops.
    r = runSim("--optimise 1" + out + writePlan(dir, "unknown.pwf", "ItemCount=1\r\nItem_001=gm\r\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Die Bauliste konnte nicht geladen werden..."), std::string::npos);
    // The three calls share one output path, so this single look covers them all.
    EXPECT_FALSE(std::ifstream(dir.file("o.pwf")).good());
}

} // namespace
