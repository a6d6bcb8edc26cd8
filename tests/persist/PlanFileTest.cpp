// Plan files: the exact bytes a save writes, the round trip, surplus keys, and the checks that
// refuse a damaged file before anything is applied.
#include "persist/PlanFile.h"
#include "persist/Ini.h"
#include "persist/StartStateSection.h"
#include "support/TempDir.h"
#include "util/AtomicFile.h"
#include "util/Budgets.h"
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace pw {
namespace {

PlanData samplePlan() {
    PlanData p;
    p.klickPuffer = 7;
    p.uniStartZeitTag = "05";
    p.uniStartZeitMonat = "03";
    p.uniStartZeitJahr = "2007";
    p.uniStartZeitStunden = "12";
    p.uniStartZeitMinuten = "30";
    p.tempMax = "-12";
    p.showDesc = "0";
    p.speedfaktorX2 = true;
    p.items = {"GM", "GX:10:5:0", "WKSK"};
    p.sleepRows = {{"05.03.2007 22:30", "06.03.2007 06:30"}};
    return p;
}

// Replaces the whole file and keeps the bytes as given, past IniDocument, so that a test can place
// content no save would produce.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The line (from 1) of "key=" in [section] of a file's bytes, or of the section's own line
// when the key is not in it; 0 when neither is there. Read here line by line, as a person would.
std::size_t lineIn(const std::string& bytes, const std::string& section, const std::string& key,
                   bool* keyFound = nullptr) {
    // Separate from IniDocument's own line count, so that the two check each other. Only CR LF is
    // taken as a line end, which is what saved files have, and names are compared with their exact
    // case.
    std::size_t number = 0, sectionLine = 0;
    bool inSection = false;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find("\r\n", begin);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(begin, end - begin);
        ++number;
        if (!line.empty() && line.front() == '[') {
            // Only the first section of the name is entered, as the INI reader does. Any other
            // section line, a repeated one included, ends the search for the key.
            inSection = line == "[" + section + "]" && sectionLine == 0;
            if (inSection) sectionLine = number;
        } else if (inSection && line.rfind(key + "=", 0) == 0) {
            if (keyFound) *keyFound = true;
            return number;
        }
        // For a last line without CR LF this passes the end of the string, and the loop condition
        // then stops it.
        begin = end + 2;
    }
    if (keyFound) *keyFound = false;
    // The key was not found: the section's line is returned, or 0 if there was no section either.
    // keyFound tells the caller which of the two kinds of line it got.
    return sectionLine;
}

// Compares the file as a whole, so the order of sections and keys, the three-digit numbering and
// the line ends are all fixed by it. The empty start state and target of the sample leave no
// section behind.
TEST(PlanFile, SaveWritesTheThreeSectionsKeyByKey) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    EXPECT_EQ(
        *readWholeFile(path),
        "[Einstellungen]\r\nKlickPuffer=7\r\nUniStartZeitTag=05\r\nUniStartZeitMonat=03\r\nUniStartZeitJahr="
        "2007\r\n"
        "UniStartZeitStunden=12\r\nUniStartZeitMinuten=30\r\nTempMax=-12\r\nShowDesc=0\r\nSpeedfaktor_X2="
        "1\r\n"
        "[Bauliste]\r\nItemCount=3\r\nItem_001=GM\r\nItem_002=GX:10:5:0\r\nItem_003=WKSK\r\n"
        "[Schlafzeiten]\r\nItemCount=1\r\nItem_001=05.03.2007 22:30\r\nSubItem_001=06.03.2007 06:30\r\n");
}

// Numbers and switches come back typed, while the temperature and the sleep times stay the text
// that was given.
TEST(PlanFile, RoundTripKeepsEverything) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    const PlanData p = samplePlan();
    ASSERT_TRUE(writePlanFile(path, p));
    const auto back = readPlanFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->klickPuffer, 7);
    EXPECT_EQ(back->tempMax, "-12");
    EXPECT_EQ(back->showDesc, "0");
    EXPECT_TRUE(back->speedfaktorX2);
    EXPECT_EQ(back->items, p.items);
    ASSERT_EQ(back->sleepRows.size(), 1u);
    EXPECT_EQ(back->sleepRows[0].start, "05.03.2007 22:30");
    EXPECT_EQ(back->sleepRows[0].end, "06.03.2007 06:30");
}

// A save writes into the existing file. After 20 and then 12 entries, Item_013 to Item_020 still
// hold GM, and only ItemCount=12 keeps the reader from taking them into the plan.
TEST(PlanFile, ShorterListOverALongerOneLeavesTheSurplusKeysUnread) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    PlanData p = samplePlan();
    p.items.assign(20, "GM");
    ASSERT_TRUE(writePlanFile(path, p));
    p.items.assign(12, "GK");
    ASSERT_TRUE(writePlanFile(path, p));
    EXPECT_EQ(ReadINI("Bauliste", "Item_020", path), "GM");
    EXPECT_EQ(ReadINI("Bauliste", "Item_012", path), "GK");
    const auto back = readPlanFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items, std::vector<std::string>(12, "GK"));
}

// Three digits are the minimum width, not a limit: the number is padded up to 999 and simply grows
// after that, so no key is used twice.
TEST(PlanFile, ThousandthEntryIsNumberedInFull) {
    EXPECT_EQ(planItemKey("Item_", 1), "Item_001");
    EXPECT_EQ(planItemKey("Item_", 999), "Item_999");
    EXPECT_EQ(planItemKey("Item_", 1000), "Item_1000");
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    PlanData p = samplePlan();
    p.items.assign(1000, "GS");
    ASSERT_TRUE(writePlanFile(path, p));
    EXPECT_EQ(ReadINI("Bauliste", "Item_1000", path), "GS");
    EXPECT_EQ(readPlanFile(path)->items.size(), 1000u);
}

// The reader hands on codes it does not know, gm among them since codes are case-sensitive. An
// event entry is different: a GX with a bad step refuses the file, as the damaged cases below
// show.
TEST(PlanFile, UnknownEntryCodesAreLeftToTheReplay) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    PlanData p = samplePlan();
    p.items = {"GM", "gm", "XYZ"};
    ASSERT_TRUE(writePlanFile(path, p));
    const auto back = readPlanFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items, p.items);
}

// One damaged key at a time, everything else valid.
struct Damage {
    // Becomes part of the test's name in the instantiation, so it has to be unique and made of
    // letters and digits; GoogleTest does not accept blanks or punctuation there.
    const char* name;
    const char* section;
    const char* key;
    const char* value; // nullptr: the key is missing
};

class DamagedPlan : public ::testing::TestWithParam<Damage> {};

// Starts from a good file, spoils one key and expects two things: no plan at all, not even a
// partial one, and a message with the cause on its first line and the place on its second.
TEST_P(DamagedPlan, IsRefusedAsAWhole) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    IniDocument doc = IniDocument::load(path);
    const Damage d = GetParam();
    if (d.value) {
        doc.set(d.section, d.key, d.value);
        ASSERT_TRUE(doc.save(path));
    } else {
        // Rebuild the file without that key.
        std::string bytes = *readWholeFile(path);
        // Searches the whole file without regard to d.section. A missing-key case therefore suits
        // only a key whose first appearance is in the wanted section: ItemCount= hits the one in
        // [Bauliste], which stands before [Schlafzeiten].
        const std::string line = std::string(d.key) + "=";
        const auto at = bytes.find(line);
        ASSERT_NE(at, std::string::npos);
        // The length covers the line with its CR LF. Left behind, the line end would be a blank
        // line and shift the numbers of the lines below.
        bytes.erase(at, bytes.find("\r\n", at) + 2 - at);
        writeBytes(path, bytes);
    }
    EXPECT_FALSE(readPlanFile(path).has_value()) << d.name;
    // The cause names the section and the key of the damage, then the line it stands on (or
    // where it is missing).
    std::string problem;
    // The second read asks for the cause. The pointer is optional, and the call above shows that
    // refusal does not depend on it.
    EXPECT_FALSE(readPlanFile(path, &problem).has_value());
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the section and key.
    EXPECT_EQ(problem.rfind("[" + std::string(d.section) + "] " + d.key + " ", 0), 0u) << problem;
    bool found = false;
    const std::size_t line = lineIn(*readWholeFile(path), d.section, d.key, &found);
    ASSERT_GT(line, 0u);
    const std::string key = "Schlüssel \"" + std::string(d.key) + "\"";
    const std::string place =
        found ? "Zeile " + std::to_string(line) + ", " + key
              : key + " fehlt im Abschnitt [" + d.section + "] (ab Zeile " + std::to_string(line) + ")";
    // Takes what follows the first line break. If there were none, npos + 1 wraps to 0 and the
    // whole message is compared, which fails the test without an exception.
    EXPECT_EQ(problem.substr(problem.find('\n') + 1), place) << problem;
}

// A damaged start state or target names its key and line; an unknown entry, which the load
// keeps up to it, is found with its line for the box's details.
TEST(PlanFile, DamagedSectionsAndUnknownEntriesAreLocated) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* alsoKey = nullptr; // set first, in the same section
        const char* alsoValue = nullptr;
    };
    // Each row breaks another rule of the two optional sections. In the row with two settings, GM
    // is first raised to 99, which is valid alone, and the running job would then bring it to 100.
    // The expected line is that of Auftrag_G, not of GM.
    const Case cases[] = {
        {"Startzustand", "GM", "100"},          // beyond a building's level
        {"Startzustand", "Kristall", "viel"},   // no number
        {"Startzustand", "Auftrag_F", "GM:60"}, // a building in the research queue
        {"Startzustand", "Auftrag_G", "GM:0"},  // no time left
        // A job that would take its unit past the limit: the job's key is the damage.
        {"Startzustand", "Auftrag_G", "GM:60", "GM", "99"},
        {"Ziel", "WKT", "-3"},
    };
    for (const Case& c : cases) {
        PlanData p = samplePlan();
        // The job and the target are there so that the save writes both optional sections with all
        // their keys. The set calls below then replace existing lines instead of adding a section.
        p.startState.gebaeude = QueueJob{UnitId::KristallMine, 600};
        p.targets = {{UnitId::KleinerTransporter, 2}};
        ASSERT_TRUE(writePlanFile(path, p));
        IniDocument doc = IniDocument::load(path);
        if (c.alsoKey) doc.set(c.section, c.alsoKey, c.alsoValue);
        doc.set(c.section, c.key, c.value);
        ASSERT_TRUE(doc.save(path));
        bool found = false;
        const std::size_t line = lineIn(*readWholeFile(path), c.section, c.key, &found);
        // Guards the comparison below: without the key, lineIn would give the section's line and
        // the expected text would be wrong.
        ASSERT_TRUE(found) << c.key;
        std::string problem;
        EXPECT_FALSE(readPlanFile(path, &problem).has_value()) << c.key;
        // The whole message is compared. Unlike in [Einstellungen] or [Bauliste], its first line
        // names just the section, and the key appears only with its line.
        EXPECT_EQ(problem, "Der Abschnitt [" + std::string(c.section) + "] ist beschädigt.\nZeile " +
                               std::to_string(line) + ", Schlüssel \"" + c.key + "\"");
    }

    PlanData unknown = samplePlan();
    unknown.items = {"GM", "GX:10:5:0", "gm", "XYZ"};
    ASSERT_TRUE(writePlanFile(path, unknown));
    EXPECT_EQ(unknownEntryProblem(path),
              "[Bauliste] Item_003 ist kein bekannter Eintrag: gm\nZeile " +
                  std::to_string(lineIn(*readWholeFile(path), "Bauliste", "Item_003")) +
                  ", Schlüssel \"Item_003\"");
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    // An empty text means that each entry is known. The save over the longer list leaves
    // Item_004=XYZ in the file, which must not be reported, as ItemCount is 3 again.
    EXPECT_EQ(unknownEntryProblem(path), "");
}

// Why a file could not be read at all: not there, no regular file, larger than a plan can be.
TEST(PlanFile, TheCauseOfAnUnreadableFileIsNamed) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("ordner.pwf"));
    // One byte more than 4 MiB. The content would be a harmless comment, so size is the only
    // reason left for the refusal.
    writeBytes(dir.file("gross.pwf"), std::string((4u << 20) + 1, ';'));
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("fehlt.pwf"), "Die Datei gibt es nicht."},
        {dir.file("ordner.pwf"), "Das ist keine gewöhnliche Datei."},
        {dir.file("gross.pwf"), "Die Datei ist größer als 4 MiB, mehr als eine Bauliste sein kann."},
    };
    // The complete message is compared: for a file that could not be read it is one sentence,
    // without the section and line that damaged content gets.
    for (const auto& [path, cause] : cases) {
        std::string problem;
        EXPECT_FALSE(readPlanFile(path, &problem).has_value());
        EXPECT_EQ(problem, cause) << path;
    }
}

// Several values sit right behind a limit: 601 for the click buffer, 10000 where 9999 entries are
// allowed, step 11 where 10 is the highest. The count 2147483647 checks that the number is refused
// before anyone loops over it or reserves memory. 31.02.2007 has the right form but is no date.
// The function at the end names each test after its Damage, which makes a failing key visible in
// the output.
INSTANTIATE_TEST_SUITE_P(
    Keys, DamagedPlan,
    ::testing::Values(Damage{"KlickPufferMissing", "Einstellungen", "KlickPuffer", nullptr},
                      Damage{"KlickPufferText", "Einstellungen", "KlickPuffer", "fünf"},
                      Damage{"KlickPufferTooLarge", "Einstellungen", "KlickPuffer", "601"},
                      Damage{"KlickPufferNegative", "Einstellungen", "KlickPuffer", "-1"},
                      Damage{"KlickPufferFraction", "Einstellungen", "KlickPuffer", "5,5"},
                      Damage{"ShowDescMissing", "Einstellungen", "ShowDesc", nullptr},
                      Damage{"ShowDescText", "Einstellungen", "ShowDesc", "ja"},
                      Damage{"ItemCountMissing", "Bauliste", "ItemCount", nullptr},
                      Damage{"ItemCountNegative", "Bauliste", "ItemCount", "-1"},
                      Damage{"ItemCountTooLarge", "Bauliste", "ItemCount", "10000"},
                      Damage{"ItemCountHuge", "Bauliste", "ItemCount", "2147483647"},
                      Damage{"SleepCountText", "Schlafzeiten", "ItemCount", "x"},
                      Damage{"SleepRowNoDate", "Schlafzeiten", "Item_001", "morgen früh"},
                      Damage{"SleepRowImpossibleDate", "Schlafzeiten", "SubItem_001", "31.02.2007 06:30"},
                      Damage{"EventStepTooLarge", "Bauliste", "Item_002", "GX:11:5:0"},
                      Damage{"EventStepNotANumber", "Bauliste", "Item_002", "GX:a:5:0"},
                      Damage{"EventStepMissing", "Bauliste", "Item_002", "GX:10:5"},
                      Damage{"EventStepNegative", "Bauliste", "Item_002", "GX:10:-5:0"}),
    [](const auto& info) { return std::string(info.param.name); });

// More lenient than ShowDesc, where ja refuses the file. Here anything but 1 simply reads as off,
// the empty value included, and blanks around the 1 do not matter.
TEST(PlanFile, SpeedSwitchOtherThanZeroOrOneReadsUnchecked) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    for (const char* value : {"2", "ja", ""}) {
        WriteINI("Einstellungen", "Speedfaktor_X2", value, path);
        const auto back = readPlanFile(path);
        ASSERT_TRUE(back) << value;
        EXPECT_FALSE(back->speedfaktorX2) << value;
    }
    WriteINI("Einstellungen", "Speedfaktor_X2", " 1 ", path);
    EXPECT_TRUE(readPlanFile(path)->speedfaktorX2);
}

TEST(PlanFile, MissingFileAndGarbageAreRefusedPromptly) {
    test::TempDir dir;
    EXPECT_FALSE(readPlanFile(dir.file("none.pwf")));
    // One limit for the three damaged files together, on a clock that does not jump when the
    // system time is set. Five seconds is far more than a linear read needs and catches only a
    // reader whose time explodes.
    const auto started = std::chrono::steady_clock::now();
    std::string garbage;
    // A fixed pattern instead of random bytes. The factor is odd, so every 256 steps run through
    // all byte values, and the largest product, about 1.58 billion, still fits an int.
    for (int i = 0; i < 200000; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    writeBytes(dir.file("garbage.pwf"), garbage);
    EXPECT_FALSE(readPlanFile(dir.file("garbage.pwf")));
    // The length is given because the literal would otherwise end at its first NUL. KlickPuffer
    // can still be read as 5 here, but other required keys such as ShowDesc are missing, which is
    // enough for a refusal.
    writeBytes(dir.file("nul.pwf"), std::string("[Einstellungen]\r\nKlickPuffer=5\0\0\0\r\n", 34));
    EXPECT_FALSE(readPlanFile(dir.file("nul.pwf")));
    // Reading cuts the value to 255 digits, which is still far beyond the largest click buffer, so
    // the cut must not turn it into something acceptable.
    writeBytes(dir.file("long.pwf"), "[Einstellungen]\r\nKlickPuffer=" + std::string(1 << 20, '9') + "\r\n");
    EXPECT_FALSE(readPlanFile(dir.file("long.pwf")));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(PlanFile, AFullPlanIsWellWithinTheBudgets) {
    test::TempDir dir;
    PlanData full = samplePlan();
    // 9999 is the highest count the reader accepts, for entries and for sleep rows. With two keys
    // per row this makes 9999 + 19998 = 29997 numbered keys, the most a plan can need.
    full.items.assign(9999, "WKSK");
    full.sleepRows.assign(9999, {"31.12.9999 22:30", "31.12.9999 23:30"});
    const std::string path = dir.file("full.pwf");
    ASSERT_TRUE(writePlanFile(path, full));
    const std::string bytes = *readWholeFile(path);
    // Asks for a quarter of the size budget, not just for staying inside it, so a lowered budget
    // or a longer format is noticed early.
    EXPECT_LT(bytes.size(), budget::kIniFileBytes / 4);
    EXPECT_TRUE(IniDocument::fitsBudget(bytes));
    const auto back = readPlanFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items, full.items);
    EXPECT_EQ(back->sleepRows.size(), 9999u);
}

TEST(PlanFile, OtherKeysThatWouldPassTheBudgetAreLeftOut) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    // Distinct keys of another section, within the budget alone but not with a long plan.
    std::string bytes = "[Fremd]\r\n";
    // Leaves room for 50 more keys. The sample plan needs 16 (9 settings, 4 for its three entries,
    // 3 for its sleep row) and fits, while 100 entries need 9 + 101 + 3 = 113 and do not. The sum
    // on the left avoids a subtraction on the unsigned budget.
    for (std::uint64_t i = 0; i + 50 < budget::kIniKeys; ++i)
        bytes += "k" + std::to_string(i) + "=1\r\n";
    writeBytes(path, bytes);
    // Makes sure the file is readable on its own. If it were over budget already, the test would
    // show something else than the effect of the long plan.
    ASSERT_TRUE(IniDocument::load(path).exists());
    PlanData plan = samplePlan();
    plan.items.assign(100, "GM");
    ASSERT_TRUE(writePlanFile(path, plan));
    const IniDocument doc = IniDocument::load(path);
    ASSERT_TRUE(doc.exists());
    // When both do not fit, the plan wins: the foreign section goes and the save still succeeds,
    // with every entry readable.
    EXPECT_FALSE(doc.get("Fremd", "k0"));
    const auto back = readPlanFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items, plan.items);
    // A short plan still keeps them.
    writeBytes(path, bytes);
    // The file was reset to the foreign keys first, as the long save had removed them. This time
    // old and new keys fit together, so k0 stays.
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    EXPECT_EQ(IniDocument::load(path).get("Fremd", "k0"), "1");
}

// The counterpart to writePlanFile, which keeps foreign sections and surplus keys. Here both Fremd
// and the leftover Item_999 must be gone, so the new file depends on the plan alone.
TEST(PlanFile, FreshWriteDoesNotReadTheOldFile) {
    test::TempDir dir;
    const std::string path = dir.file("autosave.pwf");
    writeBytes(path, "[Fremd]\r\nk=1\r\n[Bauliste]\r\nItem_999=GM\r\n");
    ASSERT_TRUE(writeFreshPlanFile(path, samplePlan()));
    EXPECT_FALSE(IniDocument::load(path).get("Fremd", "k"));
    EXPECT_FALSE(IniDocument::load(path).get("Bauliste", "Item_999"));
    EXPECT_EQ(readPlanFile(path)->items, samplePlan().items);
}

// ---- the start state ----

StartState sampleStart() {
    // Sets levels in several groups, stocks at both ends of their range and two of the three
    // queues. The research queue stays empty so that Auftrag_F can be checked as an empty key, and
    // the dome at 1 is what makes a second one in Auftrag_W invalid further down.
    StartState s;
    s.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 15;
    s.levels[static_cast<std::size_t>(UnitId::Energietechnik)] = 3;
    s.levels[static_cast<std::size_t>(UnitId::Solarsatellit)] = 40;
    s.levels[static_cast<std::size_t>(UnitId::KleineSchildkuppel)] = 1;
    // The largest stock that is accepted; DamagedStart uses the next number, 1000000000000, as a
    // refused value.
    s.metall = 999999999999;
    s.kristall = 0;
    s.deuterium = 1234;
    s.gebaeude = QueueJob{UnitId::KristallMine, 3600};
    s.werft = QueueJob{UnitId::Spionagesonde, 1};
    return s;
}

TEST(PlanFileStart, RoundTripKeepsTheStartState) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    PlanData p = samplePlan();
    p.startState = sampleStart();
    ASSERT_TRUE(writePlanFile(path, p));
    EXPECT_EQ(ReadINI("Startzustand", "GM", path), "15");
    EXPECT_EQ(ReadINI("Startzustand", "FE", path), "3");
    EXPECT_EQ(ReadINI("Startzustand", "WS", path), "40");
    EXPECT_EQ(ReadINI("Startzustand", "GD", path), "0"); // every key, also at its empty value
    // A job is stored as the unit's code, a colon and the remaining time.
    EXPECT_EQ(ReadINI("Startzustand", "Auftrag_G", path), "GK:3600");
    // The default "missing" shows that the key is in the file with an empty value: had it been
    // left out, the default would come back.
    EXPECT_EQ(ReadINI("Startzustand", "Auftrag_F", path, "missing"), "");
    const auto back = readPlanFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->startState, sampleStart());
    EXPECT_EQ(back->items, p.items);
}

TEST(PlanFileStart, MissingKeysKeepTheEmptyPlanetAndUnknownKeysAreIgnored) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    // The saved sample has no such section, so these two writes create one with a single known
    // key. The expected state is a default StartState with just that level changed, which also
    // shows that " 16 " is trimmed before it is read as a number.
    WriteINI("Startzustand", "GM", " 16 ", path);
    WriteINI("Startzustand", "Bemerkung", "von Hand", path);
    const auto back = readPlanFile(path);
    ASSERT_TRUE(back);
    StartState expected;
    expected.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 16;
    EXPECT_EQ(back->startState, expected);
}

TEST(PlanFileStart, EmptyPlanetWritesNoSectionUnlessTheFileHasOne) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    // A plan that starts on the empty planet keeps the form without the section, so saving it adds
    // nothing to the file.
    EXPECT_FALSE(IniDocument::load(path).hasSection("Startzustand"));

    PlanData p = samplePlan();
    p.startState = sampleStart();
    ASSERT_TRUE(writePlanFile(path, p));
    // Back to the empty planet over the old section: every key is written, none survives.
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    // Merely skipping the section would leave the old GM=15 to be read back as the start. The
    // empty planet is not all zeros: its metal is 500, and that has to be written too.
    EXPECT_EQ(ReadINI("Startzustand", "GM", path), "0");
    EXPECT_EQ(ReadINI("Startzustand", "Metall", path), "500");
    EXPECT_EQ(ReadINI("Startzustand", "Auftrag_G", path, "missing"), "");
    EXPECT_TRUE(readPlanFile(path)->startState.isEmptyPlanet());
}

// The plans of today, read and saved again, keep every byte; so does the golden plan that has
// the section (all its keys, as a save writes them).
TEST(PlanFileStart, PlansWithoutTheSectionSaveUnchanged) {
    test::TempDir dir;
    const std::filesystem::path root = std::filesystem::path(PW_TEST_DATA) / ".." / "..";
    std::vector<std::filesystem::path> plans{root / "assets/saves/basic.pwf"};
    for (const auto& f : std::filesystem::directory_iterator(root / "tests/cli/fixtures"))
        if (f.path().extension() == ".pwf") plans.push_back(f.path());
    // Keeps the test from passing without work: with a moved folder or another file ending the
    // list would hold little more than basic.pwf.
    ASSERT_GT(plans.size(), 5u);
    for (const auto& plan : plans) {
        const std::string copy = dir.file(plan.filename().string());
        // The save runs on a copy, so the fixtures themselves stay untouched. Overwriting is
        // allowed because files from the two folders could share a name.
        std::filesystem::copy_file(plan, copy, std::filesystem::copy_options::overwrite_existing);
        const auto data = readPlanFile(copy);
        ASSERT_TRUE(data) << plan;
        if (plan.filename() != "start_state.pwf") {
            EXPECT_TRUE(data->startState.isEmptyPlanet()) << plan;
        }
        // Writes over the file the data was read from, which is what a user's load and save does.
        // Comments, key order and foreign keys have to survive for the bytes to match.
        ASSERT_TRUE(writePlanFile(copy, *data));
        EXPECT_EQ(*readWholeFile(copy), *readWholeFile(plan.string())) << plan;
    }
}

// The pair is a key of [Startzustand] and the value that spoils it.
class DamagedStart : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(DamagedStart, IsRefusedAsAWhole) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    PlanData p = samplePlan();
    p.startState = sampleStart();
    ASSERT_TRUE(writePlanFile(path, p));
    // The section was saved in full, so the value replaces an existing line and everything else
    // remains valid. The refusal can then come only from this one value.
    WriteINI("Startzustand", GetParam().first, GetParam().second, path);
    EXPECT_FALSE(readPlanFile(path).has_value()) << GetParam().first << "=" << GetParam().second;
}

// Levels end at 99, a dome at 1 and a stock at 999999999999. An empty GM is refused although a
// missing GM is fine, since a key that is there must hold a number. For jobs the cases cover a
// missing time, zero, 2147483648 (one more than a 32-bit signed number holds), an unknown code and
// a unit of another queue.
INSTANTIATE_TEST_SUITE_P(Keys, DamagedStart,
                         ::testing::Values(std::pair{"GM", "100"}, std::pair{"GM", "-1"},
                                           std::pair{"GM", "1,5"}, std::pair{"GM", "zehn"},
                                           std::pair{"GM", ""}, std::pair{"FE", "100"},
                                           std::pair{"WS", "10000000"}, std::pair{"WKSK", "2"},
                                           std::pair{"Metall", "1000000000000"}, std::pair{"Kristall", "-5"},
                                           std::pair{"Deuterium", "1.0"}, std::pair{"Auftrag_G", "GM"},
                                           std::pair{"Auftrag_G", "FE:60"}, std::pair{"Auftrag_G", "GM:0"},
                                           std::pair{"Auftrag_G", "GM:2147483648"},
                                           std::pair{"Auftrag_G", "XX:60"}, std::pair{"Auftrag_F", "FE:zwei"},
                                           // a second dome cannot be built over the one the planet has
                                           std::pair{"Auftrag_W", "WKSK:60"}));

// ---- the target ----

TEST(PlanFileTarget, RoundTripAndNoSectionWithoutATarget) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    EXPECT_FALSE(IniDocument::load(path).hasSection("Ziel"));
    PlanData p = samplePlan();
    // Given in the opposite of the unit table's order on purpose of the check below: the file has
    // one key per unit, so the order of the list cannot survive a save.
    p.targets = {{UnitId::KleinerTransporter, 5}, {UnitId::Lasertechnik, 3}};
    ASSERT_TRUE(writePlanFile(path, p));
    EXPECT_EQ(ReadINI("Ziel", "WKT", path), "5");
    // Units without a target are written as 0 and skipped on reading, which is why just two
    // targets come back.
    EXPECT_EQ(ReadINI("Ziel", "GM", path), "0");
    const auto back = readPlanFile(path);
    ASSERT_TRUE(back);
    // In the unit table's order.
    EXPECT_EQ(back->targets,
              (std::vector<Target>{{UnitId::Lasertechnik, 3}, {UnitId::KleinerTransporter, 5}}));
    // A cleared target over the old section: every key is written, none survives.
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    // As with the start state, an empty target over an existing section must overwrite its keys,
    // or the old transporters and lasers would return with the next load.
    EXPECT_TRUE(readPlanFile(path)->targets.empty());
}

TEST(PlanFileTarget, DamagedValuesRefuseTheFileAndOtherKeysAreIgnored) {
    test::TempDir dir;
    const std::string path = dir.file("plan.pwf");
    for (const char* bad : {"x", "-1", "10000000", "2.5", ""}) {
        // Each round saves a valid plan first. From the second round on the section is already
        // there, and the save sets WKT back to 0, so just the new bad value is under test.
        ASSERT_TRUE(writePlanFile(path, samplePlan()));
        WriteINI("Ziel", "WKT", bad, path);
        EXPECT_FALSE(readPlanFile(path).has_value()) << bad;
    }
    ASSERT_TRUE(writePlanFile(path, samplePlan()));
    // The section left by the loop now holds zeros. Notiz is no unit code and is passed over, " 9
    // " is trimmed, and the zeros produce no targets, so one entry remains.
    WriteINI("Ziel", "Notiz", "bis Sonntag", path);
    WriteINI("Ziel", "GM", " 9 ", path);
    const auto back = readPlanFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->targets, (std::vector<Target>{{UnitId::MetallMine, 9}}));
}

} // namespace
} // namespace pw
