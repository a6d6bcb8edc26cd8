// A unit's names and texts from its table row, and the level its k-th list entry reaches.
#include "model/UnitFacts.h"
#include <gtest/gtest.h>

namespace pw {
namespace {

// Checks the texts built from a unit and a level, and the level that a list entry stands for. The
// texts come from the unit's table row, and the wording differs between the list, the schedule and
// the entry name. Entry levels are computed from counters, which startCounters derives from a
// start state and its running jobs.
TEST(UnitFacts, NamesAndTexts) {
    struct Case {
        UnitId unit;
        std::int64_t level;
        const char *full, *shortName, *list, *schedule, *entry;
    };
    // The rows cover three patterns: a level (Stufe), a running number (Nr) and, for
    // KleineSchildkuppel, a bare name that drops the level 2 passed in. Spelling and punctuation
    // vary within a row, so no text can be derived from another.
    const Case cases[] = {
        {UnitId::MetallMine, 11, "Metallmine", "Metallmine", "MetallMine Stufe: 11", "Metallmine: 11",
         "Metallmine Stufe 11"},
        {UnitId::RoboterFabrik, 2, "Roboterfabrik", "Robo-Fabrik", "Robofabrik Stufe: 2", "Roboterfabrik: 2",
         "Roboterfabrik Stufe 2"},
        {UnitId::Verbrennungstriebwerktechnik, 3, "Verbrennungstriebwerk", "Verb.Triebw.",
         "Verb.Triebwerk Stufe: 3", "Verb.Triebwerk: 3", "Verbrennungstriebwerk Stufe 3"},
        {UnitId::Solarsatellit, 7, "Solarsatellit", "Solarsatellit", "Solarsatellit Nr.: 7",
         "Solarsatellit Nr: 7", "Solarsatellit Nr. 7"},
        {UnitId::KleinerTransporter, 1, "Kleiner Transporter", "Kl. Transport.", "Kl. Transporter Nr: 1",
         "Kl. Transporter Nr: 1", "Kleiner Transporter Nr. 1"},
        {UnitId::KleineSchildkuppel, 2, "Kleine Schildkuppel", "kl. Schildkup.", "Kleine Schildkuppel",
         "Kleine Schildkuppel", "Kleine Schildkuppel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(unitDisplayName(c.unit), c.full);
        EXPECT_EQ(unitKind(c.unit).shortName, c.shortName);
        EXPECT_EQ(listEntryText(c.unit, c.level), c.list);
        EXPECT_EQ(scheduleText(c.unit, c.level), c.schedule);
        EXPECT_EQ(entryDisplayName(c.unit, c.level), c.entry);
    }
}

TEST(UnitFacts, EveryUnitHasItsNames) {
    // Walks the whole table, so a new row with an empty name fails here, with its code in the
    // message.
    for (const UnitKind& k : unitTable()) {
        EXPECT_FALSE(k.fullName.empty()) << k.code;
        EXPECT_FALSE(k.shortName.empty()) << k.code;
    }
    EXPECT_TRUE(isCounted(UnitId::Solarsatellit));
    EXPECT_TRUE(isCounted(UnitId::Raketenwerfer));
    EXPECT_FALSE(isCounted(UnitId::Energietechnik));
    EXPECT_FALSE(isCounted(UnitId::RaumschiffWerft));
}

// Level = start count + occurrence; a job running in a queue counts as built.
TEST(UnitFacts, EntryLevelCountsFromTheStartState) {
    StartState s;
    s.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 10;
    s.levels[static_cast<std::size_t>(UnitId::Forschungslabor)] = 3;
    s.forschung = QueueJob{UnitId::Energietechnik, 100};
    s.gebaeude = QueueJob{UnitId::Forschungslabor, 100};
    // The counters are taken from s, so levels and queue jobs must be set before this call.
    const UnitCounters start = startCounters(s);
    EXPECT_EQ(entryLevel(start, UnitId::MetallMine, 1), 11);
    EXPECT_EQ(entryLevel(start, UnitId::MetallMine, 3), 13);
    // The lab has 3 levels and one more in the queue, which makes 4, so its first entry is level
    // 5. Energietechnik starts at 0 with one job running, so its first entry is 2.
    EXPECT_EQ(entryLevel(start, UnitId::Forschungslabor, 1), 5);
    EXPECT_EQ(entryLevel(start, UnitId::Energietechnik, 1), 2);
    EXPECT_EQ(entryLevel(start, UnitId::KristallMine, 1), 1);
    EXPECT_EQ(entryLevel(UnitCounters{}, UnitId::MetallMine, 2), 2);
}

} // namespace
} // namespace pw
