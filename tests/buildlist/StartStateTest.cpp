// The start state counts for the list: entry numbers, level counters, the factor column and the
// requirement hints see the planet's levels as if they had been planned first. Clear keeps the
// start state, "&Neu" empties it, a plan file carries it.
#include "Palette.h"
#include "persist/Ini.h"
#include "util/AtomicFile.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// Sets just the given levels and leaves the rest of a default StartState alone. The unit's enum
// value is the index into levels; for a unit listed twice the later level wins.
StartState startWith(std::initializer_list<std::pair<UnitId, std::int64_t>> levels) {
    StartState s;
    for (const auto& [id, level] : levels)
        s.levels[static_cast<std::size_t>(id)] = level;
    return s;
}

// Joins both columns so that one comparison covers numbering and factor. Entries before from are
// skipped; a from at or past the end gives an empty result.
std::vector<std::string> descs(const BuildList& list, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < list.size(); ++i)
        out.push_back(list.entries()[i].Desc + " | " + list.entries()[i].Factor);
    return out;
}

// A start state and the list that builds the same levels from the empty planet.
struct Equivalent {
    const char* name;
    StartState start;
    // Must drop each unit as often as start gives it levels, or the two plans are not equivalent.
    // Its length is also the number of entries skipped in the comparison.
    std::vector<std::string> prefix;
};

std::vector<Equivalent> equivalents() {
    std::vector<std::string> tenAndTen(10, "GM");
    tenAndTen.insert(tenAndTen.end(), 10, "GS");
    return {
        {"Mines", startWith({{UnitId::MetallMine, 10}, {UnitId::SolarKraftWerk, 10}}), tenAndTen},
        {"MinesAndPlant",
         startWith({{UnitId::MetallMine, 3}, {UnitId::SolarKraftWerk, 2}}),
         {"GM", "GM", "GM", "GS", "GS"}},
        {"LabAndYard",
         startWith({{UnitId::Forschungslabor, 4}, {UnitId::RaumschiffWerft, 2}, {UnitId::DeuteriumMine, 1}}),
         {"GF", "GF", "GF", "GF", "GW", "GW", "GD"}},
        {"Satellites",
         startWith({{UnitId::Solarsatellit, 3}, {UnitId::KristallMine, 2}}),
         {"WS", "WS", "WS", "GK", "GK"}},
    };
}

// The order matters, as each drop changes what the next hints see: GW adds a shipyard level before
// WR and WKSK ask for one.
const std::vector<std::string> kTail = {"GM", "GS", "GK", "GD", "FE", "WS", "GW", "WR", "FSCH", "WKSK"};

// Runs two sessions side by side, one with the levels planned and one with them as start state.
// For each tail code it compares the hints first and then drops the code into both, so the next
// hint is again asked at equal levels.
TEST(StartStateList, CountsLikeTheSameLevelsPlannedFirst) {
    for (const Equivalent& e : equivalents()) {
        Palette planned;
        planned.fill(e.prefix);
        Palette started;
        started.session().setStartState(e.start);
        for (const std::string& code : kTail) {
            const UnitId id = unitByCode(code).value();
            EXPECT_EQ(started.session().iconHint(id).tooltip, planned.session().iconHint(id).tooltip)
                << e.name << " " << code;
            EXPECT_EQ(started.session().iconHint(id).allowed, planned.session().iconHint(id).allowed)
                << e.name << " " << code;
            started.fill({code});
            planned.fill({code});
        }
        // The planned list still has its prefix in front: for Mines it holds 20 + 10 entries
        // against 10, so its comparison starts at index 20.
        EXPECT_EQ(descs(started.list()), descs(planned.list(), e.prefix.size())) << e.name;
        for (const UnitKind& k : unitTable())
            EXPECT_EQ(started.session().levelText(k.id), planned.session().levelText(k.id)) << e.name;
    }
}

TEST(StartStateList, LevelsNumberTheEntriesAndAJobCountsAsBuilt) {
    Palette p;
    p.fill({"GM", "GK"});
    StartState s = startWith({{UnitId::MetallMine, 15}});
    // Setting the start state after the drops must renumber the entries already there: 15 levels
    // plus the planned one make 16, while the crystal mine, with no start level, stays at 1.
    p.session().setStartState(s);
    EXPECT_EQ(p.list().entries()[0].Desc, "MetallMine Stufe: 16");
    EXPECT_EQ(p.list().entries()[1].Desc, "KristallMine Stufe: 1");
    EXPECT_EQ(p.session().levelText(UnitId::MetallMine), "16");
    // The job adds a level ahead of the list: 15 + 1 + 1 = 17. After both undos 15 + 1 = 16
    // remains, as the job is not a list entry.
    s.gebaeude = QueueJob{UnitId::MetallMine, 3600};
    p.session().setStartState(s);
    EXPECT_EQ(p.list().entries()[0].Desc, "MetallMine Stufe: 17");
    p.session().Cmd_Undo_Click();
    p.session().Cmd_Undo_Click();
    EXPECT_EQ(p.session().levelText(UnitId::MetallMine), "16");
}

TEST(StartStateList, RequirementsAndDomeHonourTheStartState) {
    Palette p;
    EXPECT_FALSE(p.session().iconHint(UnitId::Energietechnik).allowed);
    p.session().setStartState(startWith({{UnitId::Forschungslabor, 4}}));
    EXPECT_TRUE(p.session().iconHint(UnitId::Energietechnik).allowed);
    // Replaces the earlier start state. The list is empty and there is no shipyard, yet the dome
    // text is expected: the count includes the start state and is checked ahead of the
    // requirements.
    p.session().setStartState(startWith({{UnitId::KleineSchildkuppel, 1}}));
    EXPECT_EQ(p.session().iconHint(UnitId::KleineSchildkuppel).tooltip,
              " Bereits eine kleine Schildkuppel in der Bauliste vorhanden! ");
}

TEST(StartStateList, ClearKeepsItAndNewEmptiesIt) {
    Palette p;
    const StartState s = startWith({{UnitId::MetallMine, 15}});
    p.session().setStartState(s);
    p.fill({"GM"});
    p.session().Cmd_Clear_Click();
    EXPECT_EQ(p.session().startState(), s);
    EXPECT_EQ(p.session().levelText(UnitId::MetallMine), "15");
    p.session().mnu_DateiNeu_Click();
    EXPECT_TRUE(p.session().startState().isEmptyPlanet());
    EXPECT_EQ(p.session().levelText(UnitId::MetallMine), "0");
}

TEST(StartStateList, SaveAndLoadCarryIt) {
    Palette p;
    StartState s = startWith({{UnitId::MetallMine, 15}, {UnitId::Energietechnik, 3}});
    s.metall = 12345;
    // Level 3 plus this job makes 4, so the planned FE is expected as level 5 after loading.
    s.forschung = QueueJob{UnitId::Energietechnik, 600};
    p.session().setStartState(s);
    p.fill({"GM", "FE"});
    const std::string path = p.path("plan.pwf");
    p.session().SaveBauliste(path);
    // Empties the session so that the state compared below has to come from the file.
    p.session().mnu_DateiNeu_Click();
    p.session().LoadBauliste(path, true);
    EXPECT_EQ(p.session().startState(), s);
    EXPECT_EQ(descs(p.list()),
              (std::vector<std::string>{"MetallMine Stufe: 16 | 0,00", "Energietechnik Stufe: 5 | 0,00"}));
}

TEST(StartStateList, DamagedSectionKeepsThePreviousPlan) {
    Palette p;
    const StartState s = startWith({{UnitId::MetallMine, 15}});
    p.session().setStartState(s);
    p.fill({"GM"});
    const std::string path = p.path("plan.pwf");
    p.session().SaveBauliste(path);
    WriteINI("Startzustand", "GK", "100", path);
    p.session().mnu_DateiNeu_Click();
    // State and list differ from the saved ones, so leftovers of a half-done load would show. The
    // crystal mine at 2 + 1 = 3 must survive.
    p.session().setStartState(startWith({{UnitId::KristallMine, 2}}));
    p.fill({"GK"});
    EXPECT_FALSE(p.session().LoadBauliste(path, true));
    EXPECT_EQ(p.messages().back(), "Die Bauliste konnte nicht geladen werden...");
    EXPECT_EQ(p.session().startState(), startWith({{UnitId::KristallMine, 2}}));
    EXPECT_EQ(descs(p.list()), std::vector<std::string>{"KristallMine Stufe: 3 | 0,00"});
}

// The golden plans, loaded and saved again by the session, keep every byte (the one with a start
// state keeps its section as it is).
TEST(StartStateList, SessionSavesLoadedPlansUnchanged) {
    const std::filesystem::path fixtures = std::filesystem::path(PW_TEST_DATA) / ".." / "cli" / "fixtures";
    int plans = 0;
    for (const auto& f : std::filesystem::directory_iterator(fixtures)) {
        if (f.path().extension() != ".pwf") continue;
        Palette p;
        ASSERT_TRUE(p.session().LoadBauliste(f.path().string(), true)) << f.path();
        const std::string copy = p.path("copy.pwf");
        p.session().SaveBauliste(copy);
        EXPECT_EQ(readWholeFile(copy), readWholeFile(f.path().string())) << f.path();
        ++plans;
    }
    // Without this check a folder holding no plan files would let the test pass with nothing
    // compared.
    EXPECT_GE(plans, 9);
}

} // namespace
} // namespace pw::test
