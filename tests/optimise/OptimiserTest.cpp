// The order optimiser against a brute force over every order, and the rules every result keeps,
// checked here without the engine: the list is built through the palette's check as the user
// would build it, and the run is made again.
#include "optimise/Optimiser.h"
#include "BruteForce.h"
#include "buildlist/BuildList.h"
#include "buildlist/Hints.h"
#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include "optimise/Moves.h"
#include "support/ByHand.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>
#include <tuple>

namespace pw::test {
namespace {

// ---- the independent checker ----

Score goalFigures(const RunOutcome& out, const std::vector<PlanEntry>& entries, const OptimiseGoal& goal) {
    // Under the duration goal the second figure stays 0, so two orders of equal length compare as
    // equal.
    if (goal.kind == OptimiseGoal::Kind::Duration) return {out.totals.secsGone, 0};
    // Occurrences count from 1 in list order: occurrence 2 of a unit is the second entry equal to
    // it, wherever the search has moved it. The index i is the position in entries, so the run
    // must come from this very order, otherwise finishSecond gives another entry's time.
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == PlanEntry::ofUnit(goal.unit) && ++seen == goal.occurrence)
            return {out.finishSecond.at(i), out.totals.secsGone};
    // ADD_FAILURE does not stop the test; the default Score below merely gives the caller
    // something to go on with once the failure is recorded.
    ADD_FAILURE() << "goal entry missing";
    return {};
}

// Every rule a result keeps, and its figures as the engine reported them.
void expectKeepsRules(const RunPlan& plan, const OptimiseGoal& goal, const OptimiseResult& r) {
    // ASSERT_TRUE leaves only this helper, not the test that called it, so the caller's own
    // expectations still run after a refused plan. It also requires the helper to return void.
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(sameSegments(plan.entries, r.entries));
    EXPECT_TRUE(buildsByHand(r.entries, plan.startState, Events::Applied));
    // Both orders are run afresh here, so the checks below compare the reported figures with a new
    // simulation and do not take the result's word for them.
    const RunOutcome original = runOf(plan, plan.entries);
    const RunOutcome again = runOf(plan, r.entries);
    EXPECT_TRUE(sameNotes(original, again));
    EXPECT_EQ(goalFigures(again, r.entries, goal), r.bestScore);
    // A smaller Score is better. Equality is allowed because the original itself may already be
    // the best order.
    EXPECT_LE(r.bestScore, goalFigures(original, plan.entries, goal));
    EXPECT_EQ(again.totals.secsGone, r.best.totals.secsGone);
}

// ---- the brute force ----

// The best figures over every order of every segment's multiset that the checker accepts.
Score bruteForce(const RunPlan& plan, const OptimiseGoal& goal) {
    // Starting from the original's own figures gives a valid value to beat before the first visit
    // and makes the result at worst equal to the original.
    Score best = goalFigures(runOf(plan, plan.entries), plan.entries, goal);
    forEachValidOrder(plan, [&](const std::vector<PlanEntry>& order, const RunOutcome& out) {
        // The goal's figures are taken anew for each order, since the wanted occurrence may sit at
        // another index in each of them.
        best = std::min(best, goalFigures(out, order, goal));
    });
    return best;
}

// Picks a random unit entry and then a random occurrence of that unit, so units that appear often
// are chosen more often. The plan needs at least one unit, otherwise the modulo divides by zero.
OptimiseGoal someEntryGoal(const RunPlan& plan, std::mt19937_64& rng) {
    std::vector<std::size_t> units;
    for (std::size_t i = 0; i < plan.entries.size(); ++i)
        if (plan.entries[i].isUnit()) units.push_back(i);
    const PlanEntry e = plan.entries[units[rng() % units.size()]];
    // The count includes the picked entry, so n is at least 1. With n = 3 the remainder is 0 to 2
    // and the occurrence 1 to 3, which means the goal names an entry that exists.
    const std::int64_t n = std::count(plan.entries.begin(), plan.entries.end(), e);
    return OptimiseGoal::entryFinish(e.unit, 1 + static_cast<std::int64_t>(rng() % n));
}

// A plan of the small-plan tables: the case number decides the number of units (fewest, and up
// to spread - 1 more), the events, the sleep periods and whether the planet has a start state.
RunPlan smallPlan(std::mt19937_64& rng, int param, int fewest, int spread) {
    // For example param 7 with fewest 2 and spread 7 gives 2 units, 1 event, 1 sleep period and a
    // random start, since 7 % 4 is 3. Events and sleep periods share the same remainder and
    // therefore rise together.
    PlanShape shape;
    shape.units = fewest + param % spread;
    shape.events = param % 3;
    shape.sleepPeriods = param % 3;
    shape.randomStart = param % 4 == 3;
    return randomPlan(rng, shape);
}

// The parameter is the case number; it feeds the random seed, the shape of the plan and the number
// of threads, so a failing case can be repeated by its number alone.
class SmallPlans : public ::testing::TestWithParam<int> {};

TEST_P(SmallPlans, EngineFindsTheBruteForceOptimumAndTheBoundStaysBelow) {
    // The plan is drawn first and the entry goal second from the same generator. Swapping the
    // draws would change the cases.
    std::mt19937_64 rng(1000 + GetParam());
    const RunPlan plan = smallPlan(rng, GetParam(), 2, 7);
    for (const OptimiseGoal& goal : {OptimiseGoal::duration(), someEntryGoal(plan, rng)}) {
        SCOPED_TRACE(goal.kind == OptimiseGoal::Kind::Duration ? "Dauer" : "Eintrag");
        OptimiseOptions o;
        o.threads = 1 + GetParam() % 3;
        // Plans here have 2 to 8 units, so at most 8! = 40 320 orders. The budget lies above that,
        // which is why the result is expected to be exhaustive in each case.
        o.maxEvaluations = 100000;
        const OptimiseResult r = optimise(plan, goal, o);
        expectKeepsRules(plan, goal, r);
        EXPECT_TRUE(r.exhaustive);
        const Score brute = bruteForce(plan, goal);
        EXPECT_EQ(r.bestScore, brute);
        ASSERT_TRUE(r.bound.has_value());
        // The bound is a lower limit for the first figure only, so it is held against the
        // optimum's primary and not against the whole Score. It may be lower than the optimum but
        // not higher.
        EXPECT_LE(*r.bound, brute.primary);
    }
}

// With 160 cases every remainder of the shape's divisors 7, 3 and 4 occurs, and so does every
// combination of them, as 7 * 3 * 4 = 84.
INSTANTIATE_TEST_SUITE_P(Random, SmallPlans, ::testing::Range(0, 160));

// The same plans with the exhaustive walk switched off: the local search and then the branch and
// bound over prefixes, which must prove the brute force's optimum for either goal.
class BranchAndBound : public ::testing::TestWithParam<int> {};

TEST_P(BranchAndBound, ProvesTheBruteForceOptimum) {
    std::mt19937_64 rng(1000 + GetParam());
    const RunPlan plan = smallPlan(rng, GetParam(), 4, 5);
    for (const OptimiseGoal& goal : {OptimiseGoal::duration(), someEntryGoal(plan, rng)}) {
        SCOPED_TRACE(goal.kind == OptimiseGoal::Kind::Duration ? "Dauer" : "Eintrag");
        OptimiseOptions o;
        o.threads = 1 + GetParam() % 2;
        // Eight different units can have up to 40 320 orders, twice this budget, so in the largest
        // cases the proof has to come from cutting prefixes and not from running every order.
        o.maxEvaluations = 20000;
        o.exactLimit = 1;
        const OptimiseResult r = optimise(plan, goal, o);
        expectKeepsRules(plan, goal, r);
        // The flag has to be set here too, although the walk is off: it stands for a proven
        // optimum, whichever way the proof was made.
        EXPECT_TRUE(r.exhaustive);
        EXPECT_EQ(r.bestScore, bruteForce(plan, goal));
    }
}

INSTANTIATE_TEST_SUITE_P(Random, BranchAndBound, ::testing::Range(0, 80));

// Without an evaluation budget the threads share the prefixes out and prune by each other's finds.
TEST(BranchAndBoundOnThreads, ProvesTheBruteForceOptimum) {
    // Seeds 0 to 11 give 6 to 8 units. Odd seeds have one event and an entry goal, even seeds have
    // no event and the duration goal.
    for (int seed = 0; seed < 12; ++seed) {
        std::mt19937_64 rng(3000 + seed);
        PlanShape shape;
        shape.units = 6 + seed % 3;
        shape.events = seed % 2;
        shape.sleepPeriods = seed % 3;
        const RunPlan plan = randomPlan(rng, shape);
        OptimiseOptions o;
        o.threads = 3;
        o.seconds = 600; // never reached: the proof ends it
        o.exactLimit = 1;
        o.explanationCount = 0;
        const OptimiseGoal goal = seed % 2 ? someEntryGoal(plan, rng) : OptimiseGoal::duration();
        const OptimiseResult r = optimise(plan, goal, o);
        expectKeepsRules(plan, goal, r);
        EXPECT_TRUE(r.exhaustive) << seed;
        // Ending by the time limit or a cancel would prove nothing; together with the flag above
        // this says that the search came to its end by itself.
        EXPECT_FALSE(r.cancelled) << seed;
        EXPECT_EQ(r.bestScore, bruteForce(plan, goal)) << seed;
    }
}

// ---- larger plans: the local search ----

RunPlan mediumPlan(int seed, int units) {
    // The seed alone decides the plan for a given number of units, so tests that name the same
    // seed and size work on the same list.
    std::mt19937_64 rng(static_cast<std::uint64_t>(seed));
    PlanShape shape;
    shape.units = units;
    shape.events = 2;
    shape.sleepPeriods = 2;
    return randomPlan(rng, shape);
}

TEST(LocalSearch, ResultsKeepTheRulesAndNeverLose) {
    for (int seed = 1; seed <= 4; ++seed) {
        const RunPlan plan = mediumPlan(seed, 30);
        // This generator only picks the goal. It starts from the plan's seed but is a separate
        // object, so the plan does not depend on it.
        std::mt19937_64 rng(static_cast<std::uint64_t>(seed));
        for (const OptimiseGoal& goal : {OptimiseGoal::duration(), someEntryGoal(plan, rng)}) {
            OptimiseOptions o;
            o.threads = 2;
            o.maxEvaluations = 3000;
            o.seed = static_cast<std::uint64_t>(seed);
            const OptimiseResult r = optimise(plan, goal, o);
            expectKeepsRules(plan, goal, r);
            // Thirty units with 3000 evaluations are meant to stay unproven. The bound must still
            // be there, and at or below the best figure found.
            EXPECT_FALSE(r.exhaustive);
            EXPECT_LE(r.evaluations, o.maxEvaluations);
            ASSERT_TRUE(r.bound.has_value());
            EXPECT_LE(*r.bound, r.bestScore.primary);
        }
    }
}

TEST(LocalSearch, SameSeedThreadsAndBudgetGiveTheSameOrder) {
    const RunPlan plan = mediumPlan(7, 40);
    // Runs are compared only with runs of the same thread count; one thread and three threads may
    // well end in different orders. The budget counts evaluations and not seconds, so the speed of
    // the machine does not decide where a run stops.
    for (int threads : {1, 3}) {
        OptimiseOptions o;
        o.threads = threads;
        o.maxEvaluations = 5000;
        o.seed = 42;
        const OptimiseResult a = optimise(plan, OptimiseGoal::duration(), o);
        const OptimiseResult b = optimise(plan, OptimiseGoal::duration(), o);
        EXPECT_EQ(a.entries, b.entries) << threads << " threads";
        EXPECT_EQ(a.bestScore, b.bestScore);
        EXPECT_EQ(a.evaluations, b.evaluations);
    }
}

// Long enough for a thread to take the best of a round two back (the threads hand in their bests
// every 8 192 evaluations): whatever the timing, the same order.
TEST(LocalSearch, TheExchangeOfBestsIsReproducible) {
    const RunPlan plan = mediumPlan(5, 30);
    OptimiseOptions o;
    o.threads = 2;
    // 49 152 evaluations in all: three rounds of 8192 for each of the two threads, the fewest in
    // which a round has another one two back.
    o.maxEvaluations = 2 * 3 * 8192;
    o.seed = 9;
    o.explanationCount = 0;
    const OptimiseResult a = optimise(plan, OptimiseGoal::duration(), o);
    const OptimiseResult b = optimise(plan, OptimiseGoal::duration(), o);
    expectKeepsRules(plan, OptimiseGoal::duration(), a);
    EXPECT_EQ(a.entries, b.entries);
    // The whole budget must be spent, neither cut short nor overrun, otherwise the last round
    // would not be complete.
    EXPECT_EQ(a.evaluations, *o.maxEvaluations);
}

TEST(LocalSearch, ImprovesAPlanBuiltInABadOrder) {
    // Everything expensive first: moving the mines forward must pay.
    RunPlan plan;
    plan.start = planStart();
    // These two come first because a robotics factory needs a deuterium mine and a solar plant
    // before it; without them the plan would be refused and not improved.
    for (UnitId id : {UnitId::DeuteriumMine, UnitId::SolarKraftWerk})
        plan.entries.push_back(PlanEntry::ofUnit(id));
    for (int i = 0; i < 4; ++i)
        plan.entries.push_back(PlanEntry::ofUnit(UnitId::RoboterFabrik));
    for (int i = 0; i < 6; ++i)
        plan.entries.push_back(PlanEntry::ofUnit(UnitId::SolarKraftWerk));
    for (int i = 0; i < 8; ++i) {
        plan.entries.push_back(PlanEntry::ofUnit(UnitId::MetallMine));
        plan.entries.push_back(PlanEntry::ofUnit(UnitId::KristallMine));
    }
    OptimiseOptions o;
    o.threads = 2;
    o.maxEvaluations = 4000;
    const OptimiseResult r = optimise(plan, OptimiseGoal::duration(), o);
    expectKeepsRules(plan, OptimiseGoal::duration(), r);
    // Strictly less: keeping the original would satisfy expectKeepsRules but not this test.
    EXPECT_LT(r.bestScore, r.originalScore);
    // front() on an empty vector is undefined, so this check has to stop the test before the text
    // is read.
    ASSERT_FALSE(r.moved.empty());
    EXPECT_NE(r.moved.front().text.find("Plätze"), std::string::npos) << r.moved.front().text;
}

// ---- edges ----

TEST(Optimise, ZeroBudgetKeepsTheOriginal) {
    const RunPlan plan = mediumPlan(3, 20);
    OptimiseOptions o;
    // A budget of 0 is a set value and differs from leaving maxEvaluations unset, which means no
    // budget at all.
    o.maxEvaluations = 0;
    const OptimiseResult r = optimise(plan, OptimiseGoal::duration(), o);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.entries, plan.entries);
    EXPECT_EQ(r.evaluations, 0u);
    EXPECT_EQ(r.bestScore, r.originalScore);
    EXPECT_TRUE(r.moved.empty());
}

TEST(Optimise, OneEntryList) {
    RunPlan plan;
    plan.start = planStart();
    plan.entries = {PlanEntry::ofUnit(UnitId::MetallMine)};
    // The default options set no budget here, so the search must notice by itself that a single
    // order leaves nothing to try, and report it as proven.
    const OptimiseResult r = optimise(plan, OptimiseGoal::entryFinish(UnitId::MetallMine, 1));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.entries, plan.entries);
    EXPECT_TRUE(r.exhaustive);
    EXPECT_EQ(r.bestScore, r.originalScore);
}

TEST(Optimise, CancelledBeforeTheStartKeepsTheOriginal) {
    const RunPlan plan = mediumPlan(5, 40);
    // The search only receives a pointer to the flag, so the flag has to outlive the call.
    std::atomic<bool> cancel{true};
    OptimiseOptions o;
    o.cancel = &cancel;
    o.threads = 4;
    const OptimiseResult r = optimise(plan, OptimiseGoal::duration(), o);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.evaluations, 0u);
    EXPECT_EQ(r.entries, plan.entries);
}

TEST(Optimise, CancelStopsASearchWithoutBudget) {
    const RunPlan plan = mediumPlan(6, 40);
    std::atomic<bool> cancel{false};
    OptimiseProgress progress;
    OptimiseOptions o;
    o.cancel = &cancel;
    o.progress = &progress;
    o.threads = 3;
    OptimiseResult r;
    // The worker writes r, so the test must not read it before join(). Until then only progress
    // and the atomic flag are shared between the two threads.
    std::thread worker([&] { r = optimise(plan, OptimiseGoal::duration(), o); });
    // Waiting for 500 evaluations makes sure that the cancel hits a running search. It also gives
    // the lower limit expected of the final count below.
    while (progress.snapshot().evaluations < 500)
        std::this_thread::yield();
    cancel = true;
    worker.join();
    EXPECT_TRUE(r.cancelled);
    EXPECT_GE(r.evaluations, 500u);
    expectKeepsRules(plan, OptimiseGoal::duration(), r);
    const auto snap = progress.snapshot();
    EXPECT_TRUE(snap.haveBest);
    // The last best handed to the progress must be the one returned; a display fed from the
    // snapshot would otherwise end on another figure than the result.
    EXPECT_EQ(snap.best, r.bestScore);
}

// One refused plan: units is the complete list in building order, part a piece that the message
// must contain, and name serves only to tell the rows apart in a failure.
struct RefusalRow {
    const char* name;
    std::vector<UnitId> units;
    OptimiseGoal goal;
    const char* part;
};

TEST(Optimise, PlansThatBreakARuleAreRefusedWithTheEntryAndTheRule) {
    using U = UnitId;
    // Entries are numbered from 1 in the messages. In the second row the first 17 entries fulfil
    // the requirements, so the second dome, entry 18, is the first to break a rule; in the third
    // the list is fine and only the goal asks for too much.
    const RefusalRow rows[] = {
        {"robotics without plant",
         {U::MetallMine, U::RoboterFabrik},
         OptimiseGoal::duration(),
         "Eintrag 2 (Roboterfabrik) verletzt eine Bauregel: Noch keine Deuteriummine oder kein "
         "Solarkraftwerk "
         "in der Bauliste, bauen wäre unmöglich!"},
        {"second dome",
         {U::DeuteriumMine, U::SolarKraftWerk, U::RoboterFabrik, U::RoboterFabrik, U::RaumschiffWerft,
          U::Forschungslabor, U::Forschungslabor, U::Forschungslabor, U::Forschungslabor, U::Forschungslabor,
          U::Forschungslabor, U::Energietechnik, U::Energietechnik, U::Energietechnik, U::Schildtechnik,
          U::Schildtechnik, U::KleineSchildkuppel, U::KleineSchildkuppel},
         OptimiseGoal::duration(),
         "Eintrag 18 (Kleine Schildkuppel) verletzt eine Bauregel: Bereits eine kleine Schildkuppel in der "
         "Bauliste vorhanden!"},
        {"missing goal entry",
         {U::MetallMine},
         OptimiseGoal::entryFinish(U::MetallMine, 2),
         "Die Bauliste enthält keine 2. Metallmine (1 vorhanden)."},
    };
    for (const RefusalRow& row : rows) {
        RunPlan plan;
        plan.start = planStart();
        for (UnitId id : row.units)
            plan.entries.push_back(PlanEntry::ofUnit(id));
        const OptimiseResult r = optimise(plan, row.goal);
        EXPECT_FALSE(r.ok) << row.name;
        EXPECT_NE(r.message.find(row.part), std::string::npos) << row.name << ": " << r.message;
    }
    // An empty list has a message of its own, without an entry number.
    EXPECT_EQ(optimise(RunPlan{}, OptimiseGoal::duration()).message, "Die Bauliste ist leer...");
}

TEST(Texts, DurationChanges) {
    // Seconds are shown below one minute, then whole minutes: 90 s is rounded up to 2 min, and
    // 7500 s is 2 h 05 min. The minus is the character U+2212, not the hyphen of the keyboard.
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "±0 s"},    {-12, "\u221212 s"},         {59, "+59 s"}, {-2460, "\u221241 min"},
        {90, "+2 min"}, {-7500, "\u22122 h 05 min"},
    };
    for (const auto& [secs, text] : rows)
        EXPECT_EQ(durationChangeText(secs), text) << secs;
    EXPECT_EQ(durationChangeText(-(2 * 86400 + 6 * 3600 + 5 * 60 + 39)), "\u221202 Tage 06:05:39");
    const OptimiseGoal dauer = OptimiseGoal::duration(),
                       entry = OptimiseGoal::entryFinish(UnitId::MetallMine, 1);
    // The sign turns into a word that depends on the goal. Exactly 48 h is still written in hours,
    // one second more switches to days. In the long row 277 762 h are 11 573 days and 10 h, and
    // the 180 s make the 03 minutes.
    const std::tuple<std::int64_t, const OptimiseGoal*, const char*> gains[] = {
        {-(4 * 3600 + 44 * 60), &dauer, "4 h 44 min kürzer"},
        {12, &dauer, "12 s länger"},
        {0, &dauer, "gleich lang"},
        {-48 * 3600, &dauer, "48 h 00 min kürzer"},
        {-(48 * 3600 + 1), &dauer, "02 Tage 00:00:01 kürzer"},
        {-(277762 * 3600 + 180), &dauer, "11573 Tage 10:03:00 kürzer"},
        {-2460, &entry, "41 min früher fertig"},
        {90, &entry, "2 min später fertig"},
    };
    for (const auto& [secs, goal, text] : gains)
        EXPECT_EQ(gainText(secs, *goal), text) << secs;
    // The gap is measured against the first figure: (1000 - 958) / 1000 = 4.2 %. In the last row
    // 1/3 = 33.33 % is rounded up to 33.4 %.
    EXPECT_EQ(boundGapText(1000, 958), "4,2 %");
    EXPECT_EQ(boundGapText(1000, 1000), "0,0 %");
    EXPECT_EQ(boundGapText(3, 2), "33,4 %"); // never shown smaller than it is
    // The number is a level for mines, a running number for satellites, and is dropped for the
    // dome, which a list can hold only once.
    EXPECT_EQ(entryDisplayName(UnitId::KristallMine, 5), "Kristallmine Stufe 5");
    EXPECT_EQ(entryDisplayName(UnitId::Solarsatellit, 3), "Solarsatellit Nr. 3");
    EXPECT_EQ(entryDisplayName(UnitId::KleineSchildkuppel, 1), "Kleine Schildkuppel");
}

TEST(Counting, OrdersOfTheSegmentsMultisets) {
    using P = PlanEntry;
    const P m = P::ofUnit(UnitId::MetallMine), k = P::ofUnit(UnitId::KristallMine),
            d = P::ofUnit(UnitId::DeuteriumMine), x = P::factorChange(5, 5, 5);
    // Equal units are not told apart, and an event splits the list into segments whose counts
    // multiply: m k x m k gives 2 * 2 = 4, while m m k k in one segment gives 4! / (2! * 2!) = 6.
    const std::pair<std::vector<P>, std::uint64_t> rows[] = {
        {{m}, 1},       {{m, m, m}, 1},       {{m, k}, 2},          {{m, m, k}, 3},
        {{m, k, d}, 6}, {{m, k, x, m, k}, 4}, {{x, m, k, d, x}, 6}, {{m, m, k, k}, 6},
    };
    for (const auto& [entries, n] : rows)
        EXPECT_EQ(orderCount(entries, 1000), n);
    // Twelve equal units have one order, although 12! is far above the limit of 10; the limit
    // applies to the result and must not be tripped on the way.
    EXPECT_EQ(orderCount(std::vector<P>(12, m), 10), 1u);
    std::vector<P> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(P::ofUnit(static_cast<UnitId>(i % 4)));
    // Five each of four units have 20! / (5!)^4, more than eleven billion orders. Above the limit
    // the count returns limit + 1, so a caller can tell "too many" from "exactly 1000".
    EXPECT_EQ(orderCount(many, 1000), 1001u); // saturated
}

// The notes under the moved entries: each says what a word of the list means, and why stocks fall.
TEST(Texts, ResultNotes) {
    OptimiseResult r;
    EXPECT_TRUE(resultNotes(r).empty());
    MovedEntry blocked;
    blocked.backAllowed = false;
    MovedEntry unmeasured; // allowed back, not run
    r.moved = {blocked, unmeasured};
    // Metal falls from 500 to 20 and deuterium from 10 to 9, so both are named, in this order.
    // Crystal rises from 0 to 1.
    r.original.totals.metall = Currency::fromWhole(500);
    r.best.totals.metall = Currency::fromWhole(20);
    r.original.totals.deuterium = Currency::fromWhole(10);
    r.best.totals.deuterium = Currency::fromWhole(9);
    r.best.totals.kristall = Currency::fromWhole(1); // more crystal: not named
    const std::vector<std::string> notes = resultNotes(r);
    ASSERT_EQ(notes.size(), 3u);
    // rfind with position 0 can only match at the very start, so this tests the prefix and leaves
    // the rest of the wording free.
    EXPECT_EQ(notes[0].rfind("«zurück nicht baubar»: ", 0), 0u) << notes[0];
    EXPECT_EQ(notes[1].rfind("«nicht gemessen»: ", 0), 0u) << notes[1];
    EXPECT_EQ(notes[2].rfind("Am Ende weniger Metall und Deuterium: ", 0), 0u) << notes[2];
}

// The memoised count of valid orders against trying every order of the multiset.
TEST(Counting, ValidOrdersAgainstEveryOrder) {
    for (int seed = 0; seed < 60; ++seed) {
        std::mt19937_64 rng(500 + seed);
        PlanShape shape;
        shape.units = 2 + seed % 8;
        // Without events the whole list is one segment, which is what validSegmentOrders counts.
        shape.events = 0;
        shape.randomStart = seed % 3 == 0;
        const RunPlan plan = randomPlan(rng, shape);
        std::vector<PlanEntry> order = plan.entries;
        auto less = [](const PlanEntry& a, const PlanEntry& b) { return a.unit < b.unit; };
        // next_permutation reaches all orders only when it starts from the sorted one. Comparing
        // by unit makes equal units interchangeable, so each distinct order is tried once.
        std::sort(order.begin(), order.end(), less);
        std::uint64_t valid = 0;
        do
            valid += buildsByHand(order, plan.startState, Events::Applied) ? 1 : 0;
        while (std::next_permutation(order.begin(), order.end(), less));
        std::array<std::int64_t, kUnitCount> units{};
        for (const PlanEntry& e : plan.entries)
            ++units[static_cast<std::size_t>(e.unit)];
        const UnitCounters start = startCounters(plan.startState);
        // Three limits: far above the count, exactly at it, and one below. With 5 valid orders and
        // limit 4 the saturated answer is 4 + 1 = 5, so the same number is expected each time. The
        // guard keeps the last limit from becoming 0 or wrapping round.
        EXPECT_EQ(validSegmentOrders(units, start, 1'000'000), valid) << seed;
        EXPECT_EQ(validSegmentOrders(units, start, valid), valid) << seed;
        if (valid > 1) {
            EXPECT_EQ(validSegmentOrders(units, start, valid - 1), valid) << seed; // saturated
        }
    }
}

// A list mostly of one unit keeps searching to the end of its budget: the moves exchange
// entries that differ.
TEST(LocalSearch, ListsMostlyOfOneUnitSearchToTheEndOfTheBudget) {
    using U = UnitId;
    RunPlan plan;
    plan.start = planStart();
    for (U id : {U::DeuteriumMine, U::SolarKraftWerk, U::RoboterFabrik, U::RoboterFabrik, U::RaumschiffWerft})
        plan.entries.push_back(PlanEntry::ofUnit(id));
    // Mines stand at i = 7, 47 and so on up to 287: 8 of them among 292 satellites. A blind
    // exchange would mostly swap two satellites and leave the order as it was.
    for (int i = 0; i < 300; ++i)
        plan.entries.push_back(PlanEntry::ofUnit(i % 40 == 7 ? U::MetallMine : U::Solarsatellit));
    OptimiseOptions o;
    o.threads = 2;
    o.maxEvaluations = 1500;
    o.explanationRuns = 3;
    const OptimiseResult r = optimise(plan, OptimiseGoal::duration(), o);
    expectKeepsRules(plan, OptimiseGoal::duration(), r);
    EXPECT_FALSE(r.exhaustive);
    EXPECT_EQ(r.evaluations, 1500u);
    EXPECT_LT(r.bestScore, r.originalScore); // the mines forward
    // Every moved entry is listed; only the first few are measured.
    std::size_t measured = 0;
    for (const MovedEntry& m : r.moved)
        measured += m.measured ? 1 : 0;
    // explanationRuns limits the runs spent on measuring, not the length of the list, hence at
    // most 3 measured but more than 3 listed.
    EXPECT_LE(measured, 3u);
    EXPECT_GT(r.moved.size(), 3u);
}

// Moves drawn with weights per segment stay in the segments that have weight, each a move of
// one segment that keeps the rules; with equal weights every segment is moved.
TEST(Moves, WeightsSendTheMovesToTheirSegments) {
    using P = PlanEntry;
    const P m = P::ofUnit(UnitId::MetallMine), k = P::ofUnit(UnitId::KristallMine),
            s = P::ofUnit(UnitId::SolarKraftWerk), x = P::factorChange(5, 5, 5);
    const std::vector<P> entries = {m, k, s, m, k, s, x, k, m, s, k, m, x, s, m, k, s, m, k, m};
    const UnitCounters base{};
    const Segments segs(entries, base, 1'000'000);
    // The weights and the flags in the rows have one element per segment, so the two events must
    // yield exactly three segments before anything is indexed.
    ASSERT_EQ(segs.at.size(), 3u);
    const Neighbourhood nb(segs, base);
    const std::pair<std::vector<double>, std::vector<bool>> rows[] = {
        {{0, 1, 0}, {false, true, false}},
        {{1, 0, 0.5}, {true, false, true}},
        {{1, 1, 1}, {true, true, true}},
    };
    for (const auto& [weights, expected] : rows) {
        std::vector<P> order = entries;
        Rng rng(3);
        std::vector<bool> moved(3, false);
        // The order carries over from one move to the next, so the rules are checked along a chain
        // of 400 moves and not only for single steps from the original.
        for (int n = 0; n < 400; ++n) {
            Move mv;
            ASSERT_TRUE(nb.propose(order, rng, mv, n % 2 == 1, &weights));
            // Both ends of a move must lie in the same segment, since an exchange across an event
            // would change the multisets on either side of it.
            const auto seg = static_cast<std::size_t>(segs.of[mv.lo]);
            EXPECT_EQ(segs.of[mv.hi], segs.of[mv.lo]);
            EXPECT_TRUE(expected[seg]) << "segment " << seg;
            moved[seg] = true;
            EXPECT_FALSE(firstRuleBreak(order, base));
        }
        // This also demands that every segment with weight was hit at least once. The fixed seed
        // makes the draw the same in each run.
        EXPECT_EQ(moved, expected);
        EXPECT_TRUE(sameSegments(entries, order));
    }
}

// Plans with more orders than the walk takes but few valid ones are proven.
TEST(Exhaustive, ChosenByTheValidOrders) {
    using U = UnitId;
    RunPlan plan;
    plan.start = planStart();
    // Ten units, some in chains of requirements: 10!/(2!·2!·2!) orders of the multiset, far
    // fewer valid.
    for (U id : {U::MetallMine, U::SolarKraftWerk, U::DeuteriumMine, U::RoboterFabrik, U::RoboterFabrik,
                 U::Forschungslabor, U::Energietechnik, U::Forschungslabor, U::Verbrennungstriebwerktechnik,
                 U::MetallMine})
        plan.entries.push_back(PlanEntry::ofUnit(id));
    // The multiset has 10! / 8 = 453 600 orders. The count saturates at 200 001, just enough to
    // show that it exceeds the limit given to the search below.
    ASSERT_GT(orderCount(plan.entries, 200000), 200000u);
    OptimiseOptions o;
    o.exactLimit = 200000;
    o.threads = 3;
    const OptimiseResult r = optimise(plan, OptimiseGoal::duration(), o);
    expectKeepsRules(plan, OptimiseGoal::duration(), r);
    // No budget is set, and the limit is below the number of orders of the multiset, so the proof
    // has to rest on how few of them are valid.
    EXPECT_TRUE(r.exhaustive);
    EXPECT_EQ(r.bestScore, bruteForce(plan, OptimiseGoal::duration()));
}

} // namespace
} // namespace pw::test
