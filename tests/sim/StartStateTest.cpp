// A plan that starts from the planet as it is: queue jobs finishing during the run, requirements
// met by start levels, and the empty planet given as a start state (the worked-out run of a
// non-empty planet is in StartStateRunTest.cpp).
#include "Engine.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// A metal mine upgrade in the building queue, finishing at 3600: the queue is free at
// 3600 + 1 + 5, the entry starts 5 later and names level 12, the job's level counted.
TEST(StartState, QueueJobKeepsItsQueueBusyAndGainsItsLevel) {
    Engine e;
    StartState s;
    s.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 10;
    s.levels[static_cast<std::size_t>(UnitId::SolarKraftWerk)] = 10;
    s.metall = s.kristall = 100000;
    s.gebaeude = QueueJob{UnitId::MetallMine, 3600};
    e.plan.startState = s;
    const RunOutcome& out = e.run({"GM"});
    EXPECT_EQ(out.schedule.at(0).second, 3611);
    EXPECT_EQ(e.schedule.lines.at(0).text, "Metallmine: 12");
    const EntryFacts& f = e.facts.entries.at(0);
    EXPECT_EQ(f.takenUp, 0);
    ASSERT_EQ(f.segmentCount, 2u);
    EXPECT_EQ(e.facts.segments[f.firstSegment].cause, WaitCause::Queue);
    EXPECT_EQ(e.facts.segments[f.firstSegment].seconds, 3606);
    // The job's finish is an event of its own: states at 0, 3600, the start and the finish.
    ASSERT_EQ(e.facts.states.size(), 4u);
    EXPECT_EQ(e.facts.states[1].second, 3600);
    EXPECT_EQ(val(e.facts.states[1].metallProStunde), 961); // Int(30 x 11 x 1.1^11 x 1 + 20)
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
    EXPECT_EQ(e.facts.entries.at(0).queue, 'F');
}

// A reused workspace gives a plan with a start state the same outcome every time.
TEST(StartState, AReusedWorkspaceRunsItAgainAlike) {
    Engine e;
    StartState s;
    s.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 3;
    s.gebaeude = QueueJob{UnitId::SolarKraftWerk, 600};
    e.plan.startState = s;
    e.plan.entries = Engine::entries({"GM", "GS", "GK", "GM", "GD", "GS"});
    const RunOutcome fresh = simulate(e.plan.input());
    Simulation sim;
    RunOutcome out;
    for (int round = 0; round < 3; ++round) {
        sim.run(e.plan.input(), out);
        EXPECT_EQ(out.totals.secsGone, fresh.totals.secsGone) << round;
        EXPECT_EQ(out.finishSecond, fresh.finishSecond) << round;
    }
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
    EXPECT_TRUE(given.out.negativeStocks());
}

} // namespace
} // namespace pw::test
