// The composer against an exhaustive enumeration of every list of a given length, and every
// answer against a checker of its own: the list is built through the palette's check as the
// user would build it, and its run is read for stocks below 0 and starts at a fixed answer.
#include "compose/Composer.h"
#include "buildlist/BuildList.h"
#include "buildlist/Hints.h"
#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include "support/ByHand.h"
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace pw {
namespace {

using Targets = std::vector<Target>;
using test::buildsByHand;
using test::Events;

// A fixed Monday, 22:30, keeps durations the same from one test run to the next. planFor sets its
// sleep periods as offsets from it: plus 2 h to plus 10 h is 00:30 to 08:30 on Tuesday.
DateTime planStart() {
    return makeDateTime(2007, 3, 5, 22, 30, 0).value();
}

// ---- the independent checker ----

bool reaches(const std::vector<PlanEntry>& entries, const StartState& start, const Targets& targets) {
    // Target counts are totals, not additions, so the start state goes in before the entries: with
    // the metal mine at 3, a target of 5 is met after two more. Stocks and waits are not looked at
    // here; runsClean does that.
    GlobaleVariablen g;
    Units units(g);
    BuildList list;
    list.setStartState(start, units);
    for (const PlanEntry& e : entries)
        list.append(e.unit, units);
    for (const Target& t : targets)
        if (list.counter(t.unit) < t.count) return false;
    return true;
}

// No stock below 0 after any event, no message, and no wait as long as a fixed answer.
bool runsClean(const RunPlan& plan, const std::vector<PlanEntry>& entries) {
    // The input comes from the same plan the composer was given, with only the entries swapped, so
    // the list is judged under the same conditions.
    RunInput in = plan.input();
    in.entries = entries;
    const RunOutcome out = simulate(in, RunOptions{.facts = true});
    const RunFacts facts = runFacts(in.entries, out);
    if (!out.notes.empty()) return false;
    for (const StateFacts& s : facts.states)
        if (s.metall < Currency{} || s.kristall < Currency{} || s.deuterium < Currency{}) return false;
    // The wait runs from taking an entry up to starting it. The limit lies 1 below kBuildingBusy,
    // so a wait of exactly kBuildingBusy - 1 already fails.
    for (const EntryFacts& e : facts.entries)
        if (e.start - e.takenUp >= Unit::kBuildingBusy - 1) return false;
    return true;
}

// Simulates the list afresh. Enumeration ranks its lists by this number and expectValidAnswer
// holds the composer's own total against it, so both sides are measured alike.
std::int64_t durationOf(const RunPlan& plan, const std::vector<PlanEntry>& entries) {
    RunInput in = plan.input();
    in.entries = entries;
    return simulate(in).totals.secsGone;
}

// A failed ASSERT in here leaves only this helper. The calling test goes on with the bad result,
// so it must still guard whatever it dereferences or indexes afterwards.
void expectValidAnswer(const RunPlan& plan, const Targets& targets, const ComposeResult& r) {
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(buildsByHand(r.entries, plan.startState, Events::Refused));
    EXPECT_TRUE(reaches(r.entries, plan.startState, targets));
    EXPECT_TRUE(
        std::all_of(r.entries.begin(), r.entries.end(), [](const PlanEntry& e) { return e.isUnit(); }));
    EXPECT_TRUE(runsClean(plan, r.entries));
    EXPECT_EQ(durationOf(plan, r.entries), r.outcome.totals.secsGone);
    // The bound may equal the duration but not exceed it, or it would not be a lower bound.
    EXPECT_LE(r.bound, r.outcome.totals.secsGone);
    // A list of a length asked for may have to hold more than pays.
    if (r.requirementDuration && r.entries.size() <= r.requirement.size()) {
        EXPECT_LE(r.outcome.totals.secsGone, *r.requirementDuration);
    }
}

// ---- the enumeration ----

// The best «Dauer» over every list of exactly `length` entries of any of the twenty units that
// the checker accepts; nothing when there is none.
class Enumeration {
  public:
    // Plan and targets are kept by reference, so both must outlive the object; only the length is
    // copied.
    Enumeration(const RunPlan& plan, const Targets& targets, std::size_t length)
        : plan_(plan), targets_(targets), length_(length) {}
    std::optional<std::int64_t> best() {
        walk();
        return best_;
    }

  private:
    // Walks depth first. Each push_back is paired with a pop_back, so list_ has its old content
    // again when a call returns. Without cutting refused prefixes, length 4 would mean 20 x 20 x
    // 20 x 20 = 160,000 full lists to simulate.
    void walk() {
        if (list_.size() == length_) {
            // A list the palette allows can still miss a target or run a stock below 0, so a full
            // one has to pass all three checks before its duration counts.
            if (buildsByHand(list_, plan_.startState, Events::Refused) &&
                reaches(list_, plan_.startState, targets_) && runsClean(plan_, list_)) {
                const std::int64_t d = durationOf(plan_, list_);
                if (!best_ || d < *best_) best_ = d;
            }
            return;
        }
        // The cast relies on UnitId values running from 0 to kUnitCount - 1 without gaps.
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            list_.push_back(PlanEntry::ofUnit(static_cast<UnitId>(u)));
            // Only prefixes the palette allows can grow into a list it allows.
            if (buildsByHand(list_, plan_.startState, Events::Refused)) walk();
            list_.pop_back();
        }
    }
    const RunPlan& plan_;
    const Targets& targets_;
    std::size_t length_;
    std::vector<PlanEntry> list_;
    std::optional<std::int64_t> best_;
};

struct Small {
    // gtest calls PrintTo when it describes a parameter, so a failure shows the case name instead
    // of raw bytes.
    friend void PrintTo(const Small& s, std::ostream* os) { *os << s.name; }
    // Also becomes the end of the test's name, so it must be unique within the table and keep to
    // characters gtest accepts there, such as letters and digits.
    const char* name;
    Targets targets;
    // The exact number of entries, not an upper limit. TwoTargets needs one metal and one crystal
    // mine from its start, so its other two places must be filled with something the palette
    // allows and cost as little time as possible.
    std::size_t length;
    int start; // 0 the empty planet, 1 a few mines, 2 mines and power with a sleep period
    std::int32_t klick;
    bool speedX2;
};

// The start stages build on each other: 2 includes what 1 sets and then overrides part of it.
RunPlan planFor(int start, std::int32_t klick, bool speedX2, bool night = false) {
    RunPlan plan;
    plan.start = planStart();
    plan.klickPuffer = klick;
    plan.speedX2 = speedX2;
    plan.temperature = 30;
    StartState& st = plan.startState;
    auto set = [&](UnitId id, std::int64_t l) { st.levels[static_cast<std::size_t>(id)] = l; };
    if (start >= 1) {
        set(UnitId::MetallMine, 3);
        set(UnitId::KristallMine, 2);
        set(UnitId::SolarKraftWerk, 2);
        st.metall = 900;
        st.kristall = 600;
    }
    if (night) { // a night's sleep from the first evening on
        cSchlafzeit p;
        p.Init(plan.start.plusSeconds(2 * 3600), plan.start.plusSeconds(10 * 3600));
        plan.sleep = SleepPeriods({p});
    }
    // Stage 2 keeps metal mine 3, crystal mine 2 and the stocks of stage 1, but raises the solar
    // plant from 2 to 4. Its sleep period, 23:00 to 03:30, replaces the one `night` set, so that
    // flag has no effect here.
    if (start >= 2) {
        set(UnitId::DeuteriumMine, 2);
        set(UnitId::SolarKraftWerk, 4);
        set(UnitId::RoboterFabrik, 1);
        st.deuterium = 200;
        st.gebaeude = QueueJob{UnitId::MetallMine, 1200};
        cSchlafzeit p;
        p.Init(plan.start.plusSeconds(1800), plan.start.plusSeconds(5 * 3600));
        plan.sleep = SleepPeriods({p});
    }
    return plan;
}

class Exactness : public ::testing::TestWithParam<Small> {};

// The enumeration knows nothing of the composer's search, so equal durations show that the search
// lost no better list. The lists themselves are not compared, since different ones may tie.
TEST_P(Exactness, EqualsTheBestOfEveryListOfThatLengthAndTheBoundStaysBelow) {
    const Small& c = GetParam();
    const RunPlan plan = planFor(c.start, c.klick, c.speedX2);
    const std::optional<std::int64_t> best = Enumeration(plan, c.targets, c.length).best();
    ComposeOptions o;
    o.length = c.length;
    // The longest case has 4 entries, hence at most 160,000 lists over twenty units; both limits
    // lie above that.
    o.maxEvaluations = 400000;
    o.exactLimit = 400000;
    o.threads = 2;
    const ComposeResult r = compose(plan, c.targets, o);
    // Must come before *best is read: a row without any acceptable list of its length would leave
    // it empty.
    ASSERT_TRUE(best.has_value());
    expectValidAnswer(plan, c.targets, r);
    EXPECT_EQ(r.entries.size(), c.length);
    EXPECT_EQ(r.outcome.totals.secsGone, *best);
    EXPECT_TRUE(r.proven);
    EXPECT_LE(composeLowerBound(plan, c.targets), *best);
}

INSTANTIATE_TEST_SUITE_P(
    SmallTargets, Exactness,
    ::testing::Values(
        Small{"MetalFromNothing", {{UnitId::MetallMine, 2}}, 3, 0, 0, false},
        Small{"MetalWithPower", {{UnitId::MetallMine, 2}}, 4, 0, 5, false},
        Small{"Crystal", {{UnitId::KristallMine, 3}}, 4, 0, 3, true},
        Small{"Robotics", {{UnitId::RoboterFabrik, 1}}, 4, 0, 0, false},
        Small{"MinesOnAPlanet", {{UnitId::MetallMine, 5}}, 4, 1, 7, false},
        Small{"LabOnAPlanet", {{UnitId::Forschungslabor, 1}}, 3, 1, 2, true},
        Small{"EnergyAfterTheSleep", {{UnitId::Energietechnik, 1}}, 3, 2, 4, false},
        Small{"TwoTargets", {{UnitId::MetallMine, 4}, {UnitId::KristallMine, 3}}, 4, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- every answer of a table ----

struct Case {
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Targets targets;
    int start;
    std::int32_t klick;
    bool speedX2;
    bool night = false;
};

class Answers : public ::testing::TestWithParam<Case> {};

// No length is set here, so the composer chooses it, and there is no exact optimum to compare
// with. The checks are validity, the requirement list as the mark to beat or equal, and the texts.
TEST_P(Answers, AreValidAndBeatThePlainRequirementList) {
    const Case& c = GetParam();
    const RunPlan plan = planFor(c.start, c.klick, c.speedX2, c.night);
    ComposeOptions o;
    o.maxEvaluations = 4000;
    o.threads = 2;
    o.seed = 3;
    const ComposeResult r = compose(plan, c.targets, o);
    expectValidAnswer(plan, c.targets, r);
    ASSERT_TRUE(r.requirementDuration.has_value());
    for (const EconomyEntry& e : r.economy) {
        EXPECT_FALSE(e.text.empty());
        // The wording is required only where leaving the entry out is possible and the entry
        // really saves time.
        if (e.removable && e.savedSeconds > 0) {
            EXPECT_NE(e.text.find(": spart "), std::string::npos) << e.text;
        }
    }
    // Fatal on purpose: front() on an empty vector is undefined.
    ASSERT_FALSE(r.limits.empty());
    EXPECT_NE(r.limits.front().find("«Dauer» endet mit"), std::string::npos);
}

// Rows that leave out the last field have no night. The rows at start 2 need none, as that start
// brings its own sleep period.
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(
        Case{"Cargo", {{UnitId::KleinerTransporter, 3}}, 0, 5, false, true},
        Case{"CargoFast", {{UnitId::KleinerTransporter, 3}}, 0, 0, true},
        Case{"Laser", {{UnitId::Lasertechnik, 3}}, 0, 30, false, true},
        Case{"LaserFastAtNight", {{UnitId::Lasertechnik, 2}}, 0, 600, true, true},
        Case{"Launchers", {{UnitId::Raketenwerfer, 10}}, 1, 5, false, true},
        Case{"Dome", {{UnitId::KleineSchildkuppel, 1}}, 2, 10, false},
        Case{"Satellites", {{UnitId::Solarsatellit, 4}}, 2, 0, true},
        Case{"Mines", {{UnitId::MetallMine, 8}, {UnitId::KristallMine, 6}}, 1, 600, false},
        Case{"Fighters", {{UnitId::LeichterJaeger, 4}, {UnitId::Energietechnik, 2}}, 2, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the edges ----

const Targets kCargo{{UnitId::KleinerTransporter, 2}};

// The budget counts evaluations, not time, and three threads run at once, so the order in which
// they happen to finish must not show in the list or in the count.
TEST(Composer, SameSeedThreadsAndBudgetGiveTheSameList) {
    const RunPlan plan = planFor(1, 5, false);
    ComposeOptions o;
    o.maxEvaluations = 5000;
    o.threads = 3;
    o.seed = 11;
    const ComposeResult a = compose(plan, kCargo, o), b = compose(plan, kCargo, o);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.entries, b.entries);
    EXPECT_EQ(a.evaluations, b.evaluations);
}

TEST(Composer, AZeroBudgetAnswersWithTheRequirementList) {
    const RunPlan plan = planFor(0, 5, false);
    ComposeOptions o;
    o.maxEvaluations = 0;
    // With nothing to spend, the composer falls back on the requirement list, and working that
    // list out does not count as an evaluation.
    const ComposeResult r = compose(plan, kCargo, o);
    expectValidAnswer(plan, kCargo, r);
    EXPECT_EQ(r.entries, requirementList(kCargo, plan.startState));
    EXPECT_EQ(r.evaluations, 0u);
}

TEST(Composer, CancellingEndsTheSearchWithAValidAnswer) {
    const RunPlan plan = planFor(0, 5, false);
    std::atomic<bool> cancel{false};
    ComposeOptions o;
    o.maxEvaluations = UINT64_MAX; // would not end by itself
    o.threads = 2;
    o.cancel = &cancel;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    const auto from = std::chrono::steady_clock::now();
    const ComposeResult r = compose(plan, {{UnitId::KleinerTransporter, 20}}, o);
    // Joined before the checks, because destroying a thread that is still joinable ends the
    // program.
    stopper.join();
    // Wide enough for a slow machine; the cancel itself comes after about 200 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(20));
    EXPECT_TRUE(r.cancelled);
    expectValidAnswer(plan, {{UnitId::KleinerTransporter, 20}}, r);
}

TEST(Composer, UnreachableTargetIsAnErrorNamingIt) {
    const ComposeResult r = compose(planFor(0, 5, false), {{UnitId::KleineSchildkuppel, 2}});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Kleine Schildkuppel"), std::string::npos);
    // A deuterium mine on a planet this hot makes nothing: research needs what no list can pay.
    RunPlan hot = planFor(0, 5, false);
    // ProductionTest has the deuterium mine at 0 for 640 degrees and negative at 1000, so 700 lies
    // beyond the point where it yields anything.
    hot.temperature = 700;
    ComposeOptions o;
    o.maxEvaluations = 2000;
    const ComposeResult h = compose(hot, {{UnitId::Energietechnik, 1}}, o);
    EXPECT_FALSE(h.ok);
    EXPECT_NE(h.message.find("FE:1"), std::string::npos) << h.message;
}

TEST(Composer, ATargetTheStartStateMeetsNeedsNoList) {
    RunPlan plan = planFor(1, 5, false);
    // One target is met exactly (3 of 3), the other exceeded (level 2, asked 1); both count as
    // met.
    const ComposeResult r = compose(plan, {{UnitId::MetallMine, 3}, {UnitId::KristallMine, 1}});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.metByStart);
    EXPECT_TRUE(r.entries.empty());
    EXPECT_EQ(r.evaluations, 0u);
    // A job in its queue counts as done.
    plan.startState.gebaeude = QueueJob{UnitId::MetallMine, 100};
    EXPECT_TRUE(compose(plan, {{UnitId::MetallMine, 4}}).metByStart);
}

TEST(Composer, AStartAtAFixedAnswerIsNoAnswer) {
    // A lab upgrade right after its own research: asked again only when nothing is left to ask.
    RunPlan plan = planFor(2, 5, false);
    // The lab stands already and the building queue is cleared, so the research can come first and
    // the upgrade has only that research to wait for.
    plan.startState.levels[static_cast<std::size_t>(UnitId::Forschungslabor)] = 1;
    plan.startState.gebaeude.reset();
    RunInput in = plan.input();
    const std::vector<PlanEntry> list{PlanEntry::ofUnit(UnitId::Energietechnik),
                                      PlanEntry::ofUnit(UnitId::Forschungslabor)};
    in.entries = list;
    const RunOutcome out = simulate(in);
    EXPECT_EQ(out.fixedAnswerStarts, 1u);
    // The composer's own test of a run and this file's checker must both refuse it, or the two
    // would disagree on what a valid answer is.
    EXPECT_FALSE(isAcceptableRun(out));
    EXPECT_FALSE(runsClean(plan, list));
}

TEST(Composer, SpanTexts) {
    EXPECT_EQ(spanText(12), "12 s");
    // The sign is dropped, so a caller has to say itself whether time is gained or lost.
    EXPECT_EQ(spanText(-41 * 60), "41 min");
    EXPECT_EQ(spanText(3 * 3600 + 12 * 60), "3 h 12 min");
}

} // namespace
} // namespace pw
