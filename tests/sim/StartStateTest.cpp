// A plan that starts from the planet as it is: levels set before second 0 without paying, the
// rates and the energy balance refreshed from them, queue jobs finishing during the run, and a
// first entry that waits like every later one.
#include "Engine.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

StartState minesAndPower() {
    StartState s;
    s.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 10;
    s.levels[static_cast<std::size_t>(UnitId::SolarKraftWerk)] = 10;
    return s;
}

// Metal mine 10 and solar plant 10: use Fix(10 x 10 x 1.1^10) = 259, production
// Int(20 x 10 x 1.1^10) = 518, so full output: metal Int(30 x 10 x 1.1^10 + 20) = 798 per hour.
// The next mine (level 11) costs Fix(40 x 1.5^11) = 3459 metal and 864 crystal; with 500 of each
// it waits for the crystal (364 short at 10 per hour), and the line names level 11.
TEST(StartState, LevelsAreSetWithoutPayingAndTheFirstEntryWaits) {
    Engine e;
    const StartState s = minesAndPower();
    e.plan.startState = s;
    const RunOutcome& out = e.run({"GM"});
    const StateFacts& zero = out.facts.states.at(0);
    EXPECT_EQ(val(zero.metall), 500);
    EXPECT_EQ(val(zero.kristall), 500);
    EXPECT_EQ(val(zero.metallProStunde), 798);
    EXPECT_EQ(val(zero.kristallProStunde), 10);
    EXPECT_EQ(zero.energieProduktion, 518);
    EXPECT_EQ(zero.energieVerbrauch, 259);
    EXPECT_EQ(e.schedule.lines.at(0).text, "Metallmine: 11");
    EXPECT_EQ(out.schedule[0].reason, (DelayReason{DelayResource::Kristall, 365}));
    EXPECT_NEAR(static_cast<double>(out.schedule[0].second), 364 * 360 + 1 + 5, 1.0);
    EXPECT_FALSE(out.negativeStocks);
    EXPECT_EQ(out.totals.verbauteRessourcen, 3459 + 864); // only what the plan builds
}

// A metal mine upgrade in the building queue, finishing at 3600: the queue is free at
// 3600 + 1 + 5, the entry starts 5 later and names level 12, the job's level counted.
TEST(StartState, QueueJobKeepsItsQueueBusyAndGainsItsLevel) {
    Engine e;
    StartState s = minesAndPower();
    s.metall = s.kristall = 100000;
    s.gebaeude = QueueJob{UnitId::MetallMine, 3600};
    e.plan.startState = s;
    const RunOutcome& out = e.run({"GM"});
    EXPECT_EQ(out.schedule.at(0).second, 3611);
    EXPECT_EQ(e.schedule.lines.at(0).text, "Metallmine: 12");
    const EntryFacts& f = out.facts.entries.at(0);
    EXPECT_EQ(f.takenUp, 0);
    ASSERT_EQ(f.segmentCount, 2u);
    EXPECT_EQ(out.facts.segments[f.firstSegment].cause, WaitCause::Queue);
    EXPECT_EQ(out.facts.segments[f.firstSegment].seconds, 3606);
    // The job's finish is an event of its own: states at 0, 3600, the start and the finish.
    ASSERT_EQ(out.facts.states.size(), 4u);
    EXPECT_EQ(out.facts.states[1].second, 3600);
    EXPECT_EQ(val(out.facts.states[1].metallProStunde), 961); // Int(30 x 11 x 1.1^11 x 1 + 20)
}

// A research lab at level 4 counts for the requirements and the build time: Energietechnik
// takes 800 / 4001 x 3600 = 719.8 s.
TEST(StartState, LabLevelCountsForResearch) {
    Engine e;
    StartState s;
    s.levels[static_cast<std::size_t>(UnitId::Forschungslabor)] = 4;
    s.levels[static_cast<std::size_t>(UnitId::SolarKraftWerk)] = 1;
    s.deuterium = 1000;
    s.kristall = 1000;
    e.plan.startState = s;
    const RunOutcome& out = e.run({"FE"});
    EXPECT_EQ(out.schedule.at(0).second, 5);
    EXPECT_EQ(out.finishSecond.at(0), 725); // round(5 + 719.82)
    EXPECT_EQ(out.facts.entries.at(0).queue, 'F');
}

// The empty planet given as a start state is no start state: the first entry is due at 0
// whatever the stocks.
TEST(StartState, EmptyPlanetKeepsTheFirstEntryAtZero) {
    Engine plain, given;
    given.plan.startState = StartState{};
    const std::vector<std::string> dear = {"GR", "GM"};
    plain.run(dear);
    given.run(dear);
    EXPECT_EQ(plain.out.schedule[0].second, 5);
    EXPECT_EQ(given.out.schedule[0].second, 5);
    EXPECT_EQ(given.out.schedule[1].second, plain.out.schedule[1].second);
    EXPECT_TRUE(given.out.negativeStocks);
}

} // namespace
} // namespace pw::test
