// The optimiser's lower bound against a brute force over every valid order of small plans: it
// must never lie above the best order, whatever the events, sleep periods and start state; and
// on plans the mines dominate it must come close to it.
#include "optimise/Bound.h"
#include "BruteForce.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace pw::test {
namespace {

std::int64_t figure(const RunOutcome& out, const std::vector<PlanEntry>& entries, const OptimiseGoal& goal) {
    if (goal.kind == OptimiseGoal::Kind::Duration) return out.totals.secsGone;
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == PlanEntry::ofUnit(goal.unit) && ++seen == goal.occurrence)
            return out.finishSecond.at(i);
    ADD_FAILURE() << "goal entry missing";
    return 0;
}

// The best figure of every goal over all orders of the segments that the rules and the
// original's notes allow.
std::vector<std::int64_t> bestFigures(const RunPlan& plan, const std::vector<OptimiseGoal>& goals) {
    std::vector<std::int64_t> best;
    const RunOutcome original = runOf(plan, plan.entries);
    for (const OptimiseGoal& g : goals)
        best.push_back(figure(original, plan.entries, g));
    forEachValidOrder(plan, [&](const std::vector<PlanEntry>& order, const RunOutcome& out) {
        for (std::size_t g = 0; g < goals.size(); ++g)
            best[g] = std::min(best[g], figure(out, order, goals[g]));
    });
    return best;
}

struct Case {
    const char* name;
    int units;
    int events;
    int sleep;
    bool settings;        // temperature, click buffer, speed drawn
    bool start;           // a planet with mines, stocks and a job
    bool zero;            // every event cuts some mine to 0 %
    bool anyUnit = false; // research, ships and factories as often as a player adds them
    bool dark = false;    // the start state's mines want more energy than its solar plant gives
};

// Mostly mines and the solar plant (drawn by price), so that the production curve decides.
RunPlan minePlan(std::mt19937_64& rng, const Case& c) {
    PlanShape shape;
    shape.units = c.units;
    shape.events = c.events;
    shape.sleepPeriods = c.sleep;
    shape.randomSettings = c.settings;
    shape.randomStart = c.start;
    shape.byPrice = !c.anyUnit;
    RunPlan plan = randomPlan(rng, shape);
    if (c.dark) {
        // Higher mines only let more of the list through the dragging rules.
        auto& level = plan.startState.levels;
        level[static_cast<std::size_t>(UnitId::MetallMine)] += 4 + static_cast<std::int64_t>(rng() % 5);
        level[static_cast<std::size_t>(UnitId::KristallMine)] += 3 + static_cast<std::int64_t>(rng() % 5);
        level[static_cast<std::size_t>(UnitId::DeuteriumMine)] += static_cast<std::int64_t>(rng() % 4);
    }
    if (c.zero)
        for (PlanEntry& e : plan.entries)
            if (!e.isUnit()) e.steps[rng() % 3] = 0;
    return plan;
}

const Case kCases[] = {
    {"mines", 7, 0, 0, false, false, false},
    {"mines, settings", 7, 0, 0, true, false, false},
    {"events", 7, 2, 0, false, false, false},
    {"events at 0 %", 7, 2, 0, false, false, true},
    {"sleep", 6, 1, 3, false, false, false},
    {"start state", 6, 1, 1, true, true, false},
    {"everything", 7, 2, 2, true, true, true},
    {"long", 8, 2, 1, false, false, true},
    {"events at 0 %, sleep", 7, 2, 4, true, false, true},
    {"events, any unit", 7, 2, 2, true, false, true, true},
    {"any unit, start state", 7, 2, 1, true, true, false, true},
};

// The bound of every goal of the plan drawn from `seed` as kind `c`, against the brute force.
void checkBelowBest(std::uint64_t seed, const Case& c) {
    SCOPED_TRACE(c.name);
    std::mt19937_64 rng(seed);
    const RunPlan plan = minePlan(rng, c);
    std::vector<OptimiseGoal> goals{OptimiseGoal::duration()};
    std::map<UnitId, std::int64_t> seen;
    for (const PlanEntry& e : plan.entries)
        if (e.isUnit()) goals.push_back(OptimiseGoal::entryFinish(e.unit, ++seen[e.unit]));
    const std::vector<std::int64_t> best = bestFigures(plan, goals);
    const RunOutcome original = runOf(plan, plan.entries);
    for (std::size_t g = 0; g < goals.size(); ++g) {
        // Alone, and knowing the original's figure as the optimiser does.
        const std::optional<std::int64_t> bound = lowerBound(plan, goals[g], original.negativeStocks());
        const std::optional<std::int64_t> known =
            lowerBound(plan, goals[g], original.negativeStocks(), figure(original, plan.entries, goals[g]));
        ASSERT_TRUE(bound.has_value() && known.has_value());
        EXPECT_LE(*bound, best[g]) << "goal " << g;
        EXPECT_LE(*known, best[g]) << "goal " << g;
    }
}

class BoundBelowBest : public ::testing::TestWithParam<int> {};

TEST_P(BoundBelowBest, NeverAboveTheBestOrder) {
    checkBelowBest(7000 + static_cast<std::uint64_t>(GetParam()), kCases[GetParam() % std::size(kCases)]);
}

INSTANTIATE_TEST_SUITE_P(Random, BoundBelowBest, ::testing::Range(0, 160));

// Where the mines share too little energy, a level can lower another mine's output.
const Case kDarkCases[] = {
    {"energy short, events", 7, 2, 1, true, true, false, false, true},
    {"energy short, events at 0 %, any unit", 7, 2, 1, true, true, true, true, true},
};

class BoundBelowBestShortOfEnergy : public ::testing::TestWithParam<int> {};

TEST_P(BoundBelowBestShortOfEnergy, NeverAboveTheBestOrder) {
    checkBelowBest(8000 + static_cast<std::uint64_t>(GetParam()),
                   kDarkCases[GetParam() % std::size(kDarkCases)]);
}

INSTANTIATE_TEST_SUITE_P(Random, BoundBelowBestShortOfEnergy, ::testing::Range(0, 24));

// A crystal mine first, while the start state's metal mine level is still being built: until
// then the crystal mine has more of the energy than at the levels the walk starts from.
TEST(BoundBelowBestFixed, BuildingJobAtTheStart) {
    checkBelowBest(38000 + 2990, kDarkCases[0]); // energy short, events
}

// Plans where the walk with the cases of a late event once lay above the best order: the last
// start that waited for resources waited for one whose cap cut nothing off, and that case was
// dropped (a sleep period; a lab and research behind an event at 0 %).
TEST(BoundBelowBestFixed, CasesOfALateEvent) {
    checkBelowBest(27000 + 3013, kCases[10]); // any unit, start state
    checkBelowBest(27000 + 5641, kCases[9]);  // events, any unit
}

// The composer's bound holds for any list that reaches the levels, with whatever more it builds:
// here every order of a plan's list, against the levels of a part of it.
TEST(ComposeEconomyBound, NeverAboveAListThatGetsThere) {
    for (int seed = 0; seed < 12; ++seed) {
        std::mt19937_64 rng(5200 + static_cast<std::uint64_t>(seed));
        const Case c{"compose", 6, 0, seed % 3, seed % 2 == 0, seed % 4 == 1, false, seed % 5 == 2};
        const RunPlan plan = minePlan(rng, c);
        if (runOf(plan, plan.entries).negativeStocks()) continue; // a composed list never goes below 0
        const UnitCounters from = startCounters(plan.startState);
        UnitCounters to = from;
        for (std::size_t i = 0; i < plan.entries.size(); ++i)
            if (plan.entries[i].isUnit() && (i % 2 == 0 || seed % 3 == 0))
                ++to[static_cast<std::size_t>(plan.entries[i].unit)];
        const std::int64_t best = bestFigures(plan, {OptimiseGoal::duration()})[0];
        EXPECT_LE(composeEconomyBound(plan, from, to), best) << "seed " << seed;
    }
}

double median(std::vector<double> gaps) {
    std::sort(gaps.begin(), gaps.end());
    return gaps[gaps.size() / 2];
}

// Where the mines decide, the bound must come close to the best order; the median of the gaps
// over a few plans of each kind.
TEST(BoundBites, CloseWhereTheMinesDecide) {
    struct Row {
        Case c;
        std::uint64_t seedBase;
        int seeds;
        bool reached; // the original's figure given, as the optimiser gives it
        double limit;
    };
    const Row rows[] = {
        // Without events, sleep periods and click buffer the mines and the queue decide alone:
        // within a fifth (it used to lie at half of it).
        {{"mines", 7, 0, 0, false, false, false}, 9100, 12, false, 0.2},
        // An event that cuts a mine to 0 % makes the stocks at the event decide: the bound may
        // not assume that an order can hold the event back while every stock grows (0.15 when
        // the event could wait for free).
        {{"events at 0 %", 8, 1, 0, false, false, true}, 9300, 16, true, 0.1},
    };
    for (const Row& r : rows) {
        std::vector<double> gaps;
        for (int seed = 0; seed < r.seeds; ++seed) {
            std::mt19937_64 rng(r.seedBase + static_cast<std::uint64_t>(seed));
            const RunPlan plan = minePlan(rng, r.c);
            const std::int64_t best = bestFigures(plan, {OptimiseGoal::duration()})[0];
            std::optional<std::int64_t> reached;
            if (r.reached) reached = runOf(plan, plan.entries).totals.secsGone;
            const std::int64_t bound = lowerBound(plan, OptimiseGoal::duration(), false, reached).value_or(0);
            gaps.push_back(static_cast<double>(best - bound) / static_cast<double>(best));
        }
        EXPECT_LT(median(gaps), r.limit) << r.c.name;
    }
}

// Factory levels behind an event cannot speed what comes before it, nor a robotics factory's
// level itself: where the queue decides, the bound must then come close (it lay at half).
TEST(BoundBites, FactoriesBehindAnEventComeLate) {
    const UnitId kinds[] = {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine,
                            UnitId::SolarKraftWerk};
    std::vector<double> gaps;
    for (int seed = 0; seed < 8; ++seed) {
        std::mt19937_64 rng(9500 + static_cast<std::uint64_t>(seed));
        RunPlan plan;
        plan.start = planStart();
        // Stocks enough for everything: the building queue decides.
        plan.startState.metall = plan.startState.kristall = plan.startState.deuterium = 200'000;
        // The factory's deuterium wants a deuterium mine.
        plan.entries.push_back(PlanEntry::ofUnit(UnitId::SolarKraftWerk));
        plan.entries.push_back(PlanEntry::ofUnit(UnitId::DeuteriumMine));
        for (int i = 0; i < 3 + seed % 3; ++i)
            plan.entries.push_back(PlanEntry::ofUnit(kinds[rng() % 4]));
        plan.entries.push_back(PlanEntry::factorChange(10, 10, 10));
        for (int i = 0; i < 2; ++i)
            plan.entries.push_back(PlanEntry::ofUnit(UnitId::RoboterFabrik));
        const std::int64_t best = bestFigures(plan, {OptimiseGoal::duration()})[0];
        const std::int64_t bound = lowerBound(plan, OptimiseGoal::duration(), false).value_or(0);
        EXPECT_LE(bound, best) << "seed " << seed;
        gaps.push_back(static_cast<double>(best - bound) / static_cast<double>(best));
    }
    EXPECT_LT(median(gaps), 0.05);
}

// Every mine works at the run's energy factor (energy produced over used): on a planet whose
// mines want more energy than it has, none of them may take all of it (the bound lay 13 % below
// the best order, median of these six; now 5 %).
TEST(BoundBites, MinesShareTheEnergy) {
    const UnitId kinds[] = {UnitId::MetallMine, UnitId::KristallMine, UnitId::KristallMine};
    std::vector<double> gaps;
    for (int seed = 0; seed < 6; ++seed) {
        RunPlan plan;
        plan.start = planStart();
        StartState& st = plan.startState;
        st.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 9 + seed % 3;
        st.levels[static_cast<std::size_t>(UnitId::KristallMine)] = 8 + seed % 2;
        st.levels[static_cast<std::size_t>(UnitId::SolarKraftWerk)] = 7;
        st.metall = st.kristall = 0;
        // Behind an event the walk with the cases of a late event counts as well.
        if (seed % 2 == 1) plan.entries.push_back(PlanEntry::factorChange(10, 10, 10));
        for (int i = 0; i < 3; ++i)
            plan.entries.push_back(PlanEntry::ofUnit(kinds[(i + seed) % 3]));
        const std::int64_t original = runOf(plan, plan.entries).totals.secsGone;
        const std::int64_t best = bestFigures(plan, {OptimiseGoal::duration()})[0];
        const std::int64_t bound = lowerBound(plan, OptimiseGoal::duration(), false, original).value_or(0);
        EXPECT_LE(bound, best) << "seed " << seed;
        gaps.push_back(static_cast<double>(best - bound) / static_cast<double>(best));
    }
    EXPECT_LT(median(gaps), 0.08);
}

// A start whose resources come inside a sleep period waits for its end: a night over the
// moment the mines have paid for the list holds every order back, and so the bound.
TEST(BoundBites, WaitsOutTheNight) {
    RunPlan plan;
    plan.start = DateTime{}.plusSeconds(39'000 * 86'400LL);
    for (int i = 0; i < 6; ++i)
        plan.entries.push_back(PlanEntry::ofUnit(i % 3 == 2 ? UnitId::KristallMine : UnitId::MetallMine));
    const std::int64_t awake = bestFigures(plan, {OptimiseGoal::duration()})[0];
    // A night from half an hour on, until long after the list is done without it.
    cSchlafzeit night;
    night.Init(plan.start.plusSeconds(1800), plan.start.plusSeconds(1800 + 2 * awake));
    plan.sleep = SleepPeriods({night});
    const std::int64_t best = bestFigures(plan, {OptimiseGoal::duration()})[0];
    const std::int64_t bound = lowerBound(plan, OptimiseGoal::duration(), false).value_or(0);
    EXPECT_GE(bound, 1800 + 2 * awake);
    EXPECT_LE(bound, best);
}

} // namespace
} // namespace pw::test
