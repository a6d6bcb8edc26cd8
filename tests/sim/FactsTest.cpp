// The run's facts: per entry its queue, the moment it was taken up, its start and finish and
// the causes of its wait; per event the planet's state. Worked out by hand from the formulas:
// a building finishing at f frees its queue at f + 1 + k, a start is carried out k later.
#include "Engine.h"
#include <gtest/gtest.h>
#include <numeric>

namespace pw::test {
namespace {

struct Seg {
    WaitCause cause;
    std::int64_t seconds;
    friend bool operator==(const Seg&, const Seg&) = default;
};
std::ostream& operator<<(std::ostream& o, const Seg& s) {
    return o << static_cast<int>(s.cause) << ":" << s.seconds;
}

std::vector<Seg> segments(const RunFacts& facts, std::size_t entry) {
    const EntryFacts& f = facts.entries.at(entry);
    std::vector<Seg> v;
    for (std::uint32_t i = 0; i < f.segmentCount; ++i) {
        const WaitSegment& s = facts.segments.at(f.firstSegment + i);
        v.push_back({s.cause, s.seconds});
    }
    return v;
}

using C = WaitCause;

// k = 5: the first mine starts at 5 and finishes 108 s later; the second waits for the
// building queue, free at 113 + 1 + 5 = 119, and starts at 124.
TEST(Facts, QueueWaitAndClickBuffer) {
    Engine e;
    const RunOutcome& out = e.run({"GM", "GM"});
    ASSERT_EQ(e.facts.entries.size(), 2u);
    const EntryFacts& a = e.facts.entries[0];
    EXPECT_EQ(a.queue, 'G');
    EXPECT_EQ(a.takenUp, 0);
    EXPECT_EQ(a.start, 5);
    EXPECT_EQ(a.finish, 113);
    EXPECT_EQ(segments(e.facts, 0), (std::vector<Seg>{{C::ClickBuffer, 5}}));
    const EntryFacts& b = e.facts.entries[1];
    EXPECT_EQ(b.takenUp, 5);
    EXPECT_EQ(b.start, 124);
    EXPECT_EQ(segments(e.facts, 1), (std::vector<Seg>{{C::Queue, 114}, {C::ClickBuffer, 5}}));
    EXPECT_EQ(out.schedule[1].second, b.start);
    EXPECT_EQ(out.finishSecond[1], b.finish);
}

// Espionage research needs deuterium with neither a solar plant nor a deuterium mine: the -1
// answer, its queue free. Taken up when the second mine starts (at 124 with k = 5, at 109 with
// k = 0), it is due one second before that and starts k later: a wait of -1, then the click
// buffer, adding up to start - taken up.
TEST(Facts, WaitOfMinusOne) {
    struct Row {
        std::int32_t k;
        std::int64_t takenUp, start;
        std::vector<Seg> segs;
    };
    const Row rows[] = {
        {5, 124, 128, {{C::Requirement, -1}, {C::ClickBuffer, 5}}},
        {0, 109, 108, {{C::Requirement, -1}}},
    };
    for (const Row& r : rows) {
        Engine e;
        e.plan.klickPuffer = r.k;
        const RunOutcome& out = e.run({"GM", "GM", "FS"});
        const EntryFacts& f = e.facts.entries[2];
        EXPECT_EQ(f.takenUp, r.takenUp) << r.k;
        EXPECT_EQ(f.start, r.start) << r.k;
        EXPECT_EQ(out.schedule[2].second, r.start) << r.k;
        EXPECT_EQ(segments(e.facts, 2), r.segs) << r.k;
    }
}

// The state at second 0, then one per event in the order the run took them.
TEST(Facts, StatesAfterEveryEvent) {
    Engine e;
    e.run({"GM"});
    ASSERT_EQ(e.facts.states.size(), 3u);
    const StateFacts& started = e.facts.states[1];
    EXPECT_EQ(started.second, 5);
    EXPECT_EQ(started.metall.raw, 4400278); // 500 + 20 x 5 / 3600 - 60
    EXPECT_EQ(started.kristall.raw, 4850139);
    const StateFacts& finished = e.facts.states[2];
    EXPECT_EQ(finished.second, 113);
    EXPECT_EQ(finished.metall.raw, 4406278);      // + 20 x 108 / 3600
    EXPECT_EQ(val(finished.metallProStunde), 20); // no energy: base income only
    EXPECT_EQ(finished.energieVerbrauch, 11);     // Fix(10 x 1 x 1.1)
    EXPECT_EQ(finished.energieProduktion, 0);
}

// A sleep period 22:30-23:00 holds the moment the second mine could start (22:30:05, later
// 22:31:53): it waits for the period's end, 1800, and starts at 1805.
TEST(Facts, SleepPeriodMovesTheStart) {
    Engine e;
    e.setSleep({{"05.03.2007 22:30", "05.03.2007 23:00"}});
    e.run({"GM", "GM"});
    EXPECT_EQ(e.facts.entries[1].start, 1805);
    EXPECT_EQ(segments(e.facts, 1), (std::vector<Seg>{{C::Sleep, 1795}, {C::ClickBuffer, 5}}));
}

// The crystal wait of the plan below ends at about 12.03.2007 06:54, inside a sleep period that
// lasts until 08:00 (552 600 s after the start): the wait is the resources' until then and the
// period's after that.
TEST(Facts, WaitForResourcesEndingInASleepPeriod) {
    Engine e;
    e.plan.klickPuffer = 0;
    e.setSleep({{"12.03.2007 06:00", "12.03.2007 08:00"}});
    e.run({"WKT", "GK"});
    EXPECT_EQ(e.facts.entries[1].start, 552600);
    const std::vector<Seg> s = segments(e.facts, 1);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].cause, C::Resources);
    EXPECT_NEAR(static_cast<double>(s[0].seconds), 548641.0, 1.0);
    EXPECT_EQ(s[1].cause, C::Sleep);
    EXPECT_EQ(s[0].seconds + s[1].seconds, 552600);
}

// An event waits for the building queue like a building; its finish is its start.
TEST(Facts, EventWaitsForTheBuildingQueue) {
    Engine e;
    const RunOutcome& out = e.run({"GM", "GX:5:5:5", "GM"});
    const EntryFacts& ev = e.facts.entries[1];
    EXPECT_EQ(ev.queue, 'G');
    EXPECT_EQ(ev.start, 124);
    EXPECT_EQ(ev.finish, 124);
    EXPECT_EQ(segments(e.facts, 1), (std::vector<Seg>{{C::Queue, 114}, {C::ClickBuffer, 5}}));
    EXPECT_FALSE(out.schedule[1].showsReason);
}

// A small transporter first drives both stocks to -1500 (the first entry starts whatever the
// stocks); the crystal mine then waits for crystal (1524 short at 10 per hour) rather than
// metal (1548 short at 20 per hour). The wait stays the resources' across the transporter's
// finish at 5760, and the line names the crystal as the last check saw it: 5760 s at 10 per
// hour bring -1484, so Int(24 + 1484 + 1) = 1509.
TEST(Facts, WaitForCrystal) {
    Engine e;
    e.plan.klickPuffer = 0;
    const RunOutcome& out = e.run({"WKT", "GK"});
    const EntryFacts& f = e.facts.entries[1];
    EXPECT_EQ(e.facts.entries[0].queue, 'W');
    EXPECT_EQ(f.takenUp, 0);
    const std::vector<Seg> s = segments(e.facts, 1);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].cause, C::Resources);
    EXPECT_EQ(s[0].seconds, f.start);
    EXPECT_NEAR(static_cast<double>(f.start), 548641.0, 1.0); // 1524 x 360 + 1
    EXPECT_EQ(out.schedule[1].reason, (DelayReason{DelayResource::Kristall, 1509}));
    EXPECT_EQ(e.schedule.lines[1].tag.substr(e.schedule.lines[1].tag.find(" | ")),
              " | Es fehlten: 1509 Kristall");
}

// The stretches of every entry add up to its start minus the moment it was taken up, also
// where the clock steps back (the starter-like plan below makes it do so).
TEST(Facts, SegmentsAddUpToTheWait) {
    Engine e;
    e.setSleep({{"05.03.2007 23:00", "06.03.2007 07:00"}});
    const RunOutcome& out = e.run({"GM", "GS", "GM", "GK", "GS", "GM", "GD", "GS", "GK", "GX:10:8:6", "GM",
                                   "GS", "GR", "GS", "GF", "FE"});
    for (std::size_t i = 0; i < e.facts.entries.size(); ++i) {
        const EntryFacts& f = e.facts.entries[i];
        const std::vector<Seg> s = segments(e.facts, i);
        const std::int64_t sum = std::accumulate(s.begin(), s.end(), std::int64_t{0},
                                                 [](std::int64_t a, const Seg& x) { return a + x.seconds; });
        EXPECT_EQ(sum, f.start - f.takenUp) << i;
        EXPECT_EQ(f.start, out.schedule[i].second) << i;
        if (i > 0) {
            EXPECT_EQ(f.takenUp, e.facts.entries[i - 1].start) << i;
        }
    }
    EXPECT_EQ(e.facts.states.size(), 1 + 2 * e.facts.entries.size());
}

// The research lab's line names no reason; a mine's does.
TEST(Facts, LabLineCarriesNoReason) {
    Engine e;
    e.run({"GF"});
    EXPECT_EQ(e.schedule.lines[0].tag, "Montag 05.03.2007 22:30:05");
    e.run({"GM"});
    EXPECT_EQ(e.schedule.lines[0].tag,
              "Montag 05.03.2007 22:30:05 | Keine Verzögerung wegen der Ressourcen!");
}

TEST(Facts, NotRecordedUnlessAsked) {
    Engine e;
    e.plan.entries = Engine::entries({"GM", "GM"});
    const RunOutcome out = simulate(e.plan.input());
    const RunFacts f = runFacts(e.plan.entries, out);
    EXPECT_TRUE(f.entries.empty() && f.states.empty() && f.segments.empty());
    EXPECT_EQ(out.schedule.size(), 2u);
}

// The facts as one text, field by field, for comparing two runs.
std::string factsText(const RunFacts& f) {
    std::string t;
    auto put = [&t](std::int64_t v) { t += std::to_string(v) + ' '; };
    for (const EntryFacts& e : f.entries) {
        t += e.queue;
        for (std::int64_t v :
             {e.takenUp, e.start, e.finish, std::int64_t{e.firstSegment}, std::int64_t{e.segmentCount}})
            put(v);
    }
    for (const WaitSegment& s : f.segments) {
        put(static_cast<int>(s.cause));
        put(s.seconds);
    }
    for (const StateFacts& s : f.states)
        for (std::int64_t v :
             {s.second, s.metall.raw, s.kristall.raw, s.deuterium.raw, s.metallProStunde.raw,
              s.kristallProStunde.raw, s.deuteriumProStunde.raw, s.energieProduktion, s.energieVerbrauch})
            put(v);
    return t;
}

// What a run writes down stays in the outcome's room for the next run: a shorter plan run on the
// same workspace and outcome reads exactly the facts of a fresh run, and a run without facts
// leaves none to read.
TEST(Facts, ReusedOutcomeReadsItsLastRunOnly) {
    Engine e;
    e.setSleep({{"05.03.2007 23:00", "06.03.2007 07:00"}});
    const std::vector<PlanEntry> longer =
        Engine::entries({"GM", "GS", "GM", "GK", "GS", "GX:10:8:6", "GM", "GD", "FE"});
    const std::vector<PlanEntry> shorter = Engine::entries({"GS", "GK", "FE"});
    Simulation sim;
    RunOutcome out;
    e.plan.entries = longer;
    sim.run(e.plan.input(), out, RunOptions{true});
    e.plan.entries = shorter;
    sim.run(e.plan.input(), out, RunOptions{true});
    const RunFacts fresh = runFacts(shorter, simulate(e.plan.input(), RunOptions{true}));
    ASSERT_EQ(fresh.entries.size(), 3u);
    EXPECT_EQ(factsText(runFacts(shorter, out)), factsText(fresh));
    // Read with other entries than the run had, there are none.
    EXPECT_TRUE(runFacts(longer, out).entries.empty());
    sim.run(e.plan.input(), out);
    EXPECT_TRUE(runFacts(shorter, out).states.empty());
}

} // namespace
} // namespace pw::test
