// A run from a planet that is not empty, worked out by hand to the last stock digit (the queue
// and requirement rules themselves are in StartStateTest.cpp) (k = 5 s, 40 °C, start 05.03.2007
// 12:30). The start state: metal mine 10 and solar plant 10, stocks 500 / 500 / 0.
// - At second 0, unpaid: the plant gives Int(200 × 1.1^10) = 518 energy, the mine uses
//   Fix(100 × 1.1^10) = 259, so the factor is 1; metal Int(300 × 1.1^10 + 20) = 798 per hour,
//   crystal only its base 10.
// - The list's metal mine is level 11: Fix(40 × 1.5^11) = 3459 metal, Fix(10 × 1.5^11) = 864
//   crystal. It waits like any later entry: crystal (864 − 500) / (10 / 3600) + 1 = 131041 s
//   (metal needs only 13349 s), «Es fehlten: 365 Kristall», so it starts at 131041 + k = 131046.
//   Until then metal gains 798 × 131046 / 3600 = 29048.53, crystal 364.0167; the costs are paid.
// - Build time (864 + 3459) / 2500 h = 6225.12 s: the finish is at 137271.
// - With a crystal mine job finishing at 3600 s: the mine gains level 1 there (32 per hour,
//   crystal 510, metal 1298) and the building queue is free at 3600 + 1 + k = 3606. The wait
//   from 3600 is (864 − 510) / (32 / 3600) + 1 = 39826 s: the start is 3600 + 39826 + k = 43431.
#include "sim/Run.h"
#include "sim/RunText.h"
#include <gtest/gtest.h>

namespace pw {
namespace {

Currency money(double v) {
    return Currency::fromDouble(v);
}

RunPlan planFrom(StartState start) {
    RunPlan plan;
    plan.entries = {PlanEntry::ofUnit(UnitId::MetallMine)};
    plan.start = makeDateTime(2007, 3, 5, 12, 30, 0).value();
    plan.temperature = 40;
    plan.klickPuffer = 5;
    plan.startState = start;
    return plan;
}

StartState minesAndPlantTen() {
    StartState s;
    s.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 10;
    s.levels[static_cast<std::size_t>(UnitId::SolarKraftWerk)] = 10;
    return s;
}

TEST(StartStateByHand, LevelsAreThereUnpaidAndTheFirstEntryWaits) {
    const RunPlan plan = planFrom(minesAndPlantTen());
    const RunOutcome out = simulate(plan.input(), RunOptions{true});
    const RunFacts facts = runFacts(plan.entries, out);
    ASSERT_FALSE(facts.states.empty());
    const StateFacts& zero = facts.states.front();
    EXPECT_EQ(zero.second, 0);
    EXPECT_EQ(zero.metall, money(500));
    EXPECT_EQ(zero.kristall, money(500));
    EXPECT_EQ(zero.metallProStunde, money(798));
    EXPECT_EQ(zero.kristallProStunde, money(10));
    EXPECT_EQ(zero.deuteriumProStunde, money(0));
    EXPECT_EQ(zero.energieProduktion, 518);
    EXPECT_EQ(zero.energieVerbrauch, 259);

    ASSERT_EQ(out.schedule.size(), 1u);
    const ScheduleRecord& line = out.schedule[0];
    EXPECT_EQ(line.second, 131046);
    EXPECT_EQ(line.level, 11);
    EXPECT_EQ(line.reason, (DelayReason{DelayResource::Kristall, 365}));
    EXPECT_EQ(scheduleLineText(plan.entries[0], line), "Metallmine: 11");
    EXPECT_EQ(delayReasonText(line.reason), "Es fehlten: 365 Kristall");
    ASSERT_EQ(facts.states.size(), 3u);
    EXPECT_EQ(facts.states[1].second, 131046);
    EXPECT_EQ(facts.states[1].metall, money(500 + 29048.53 - 3459));
    EXPECT_EQ(facts.states[1].kristall, money(500 + 364.0167 - 864));

    EXPECT_EQ(out.finishSecond, std::vector<std::int64_t>{137271});
    EXPECT_EQ(out.totals.secsGone, 137271);
    EXPECT_EQ(out.totals.verbauteRessourcen, 3459 + 864);     // the start levels count for nothing
    EXPECT_EQ(out.totals.metall, money(26089.53 + 1379.875)); // 798 × 6225 / 3600 while building
    EXPECT_EQ(out.totals.energieProduktion, 518);
    EXPECT_EQ(out.totals.energieVerbrauch, 313); // Fix(110 × 1.1^11)
    EXPECT_FALSE(out.negativeStocks());
}

TEST(StartStateByHand, WaitIsReckonedAgainFromTheJobsFinish) {
    StartState s = minesAndPlantTen();
    s.gebaeude = QueueJob{UnitId::KristallMine, 3600};
    const RunPlan plan = planFrom(s);
    const RunOutcome out = simulate(plan.input(), RunOptions{true});
    const RunFacts facts = runFacts(plan.entries, out);
    ASSERT_EQ(out.schedule.size(), 1u);
    EXPECT_EQ(out.schedule[0].second, 43431);
    EXPECT_EQ(out.schedule[0].reason, (DelayReason{DelayResource::Kristall, 355}));
    // The job's finish is one more event: the state after it at 3600 s.
    ASSERT_EQ(facts.states.size(), 4u);
    const StateFacts& job = facts.states[1];
    EXPECT_EQ(job.second, 3600);
    EXPECT_EQ(job.kristall, money(510));
    EXPECT_EQ(job.metall, money(1298));
    EXPECT_EQ(job.kristallProStunde, money(32));
    EXPECT_EQ(job.energieVerbrauch, 259 + 11);
    EXPECT_EQ(out.totals.verbauteRessourcen, 3459 + 864); // the job was paid before second 0
}

// The queue-free second is its own rounded sum, t + SecsGone + 1 + k, not "finish + 1 + k".
// Robotics factory 7 in the start state, click buffer 0: the metal mine (60 + 15) starts at 0
// and takes 1 × (75 / 2500) × (1 / 8) × 3600 = 13.5 s exactly. Its finish is 0 + 13.5 rounded
// half to even = 14; the building queue is free at 13.5 + 0 + 1 + 0 = 14.5, rounded half to
// even also 14 (the shortcut would say 15). The crystal mine (48 + 24), paid for from the
// stocks, is clicked at 14 and takes 72 / 2500 / 8 × 3600 = 12.96 s: finish 26.96 → 27.
TEST(StartStateByHand, QueueIsFreeAtItsOwnRoundedSecond) {
    RunPlan plan = planFrom(StartState{});
    plan.entries = {PlanEntry::ofUnit(UnitId::MetallMine), PlanEntry::ofUnit(UnitId::KristallMine)};
    plan.klickPuffer = 0;
    plan.startState.levels[static_cast<std::size_t>(UnitId::RoboterFabrik)] = 7;
    const RunOutcome out = simulate(plan.input(), RunOptions{true});
    const RunFacts facts = runFacts(plan.entries, out);
    ASSERT_EQ(out.schedule.size(), 2u);
    EXPECT_EQ(out.schedule[0].second, 0);
    EXPECT_EQ(out.schedule[1].second, 14);
    EXPECT_EQ(out.finishSecond, (std::vector<std::int64_t>{14, 27}));
    ASSERT_EQ(facts.entries.size(), 2u);
    EXPECT_EQ(facts.entries[1].start, facts.entries[0].finish);
    EXPECT_EQ(out.totals.secsGone, 27);
}

} // namespace
} // namespace pw
