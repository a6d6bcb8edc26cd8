// A run that resumes from the state its workspace saved gives exactly what a full run gives,
// whatever changed after the unchanged entries: orders of random plans, with events, sleep
// periods, click buffers and start states.
#include "Engine.h"
#include <gtest/gtest.h>
#include <random>
#include <span>

namespace pw::test {
namespace {

void expectSameOutcome(const RunOutcome& a, const RunOutcome& b, const std::string& where) {
    ASSERT_EQ(a.schedule.size(), b.schedule.size()) << where;
    for (std::size_t i = 0; i < a.schedule.size(); ++i) {
        EXPECT_EQ(a.schedule[i].entry, b.schedule[i].entry) << where << " line " << i;
        EXPECT_EQ(a.schedule[i].second, b.schedule[i].second) << where << " line " << i;
        EXPECT_EQ(a.schedule[i].level, b.schedule[i].level) << where << " line " << i;
        EXPECT_EQ(a.schedule[i].reason, b.schedule[i].reason) << where << " line " << i;
        EXPECT_EQ(a.schedule[i].showsReason, b.schedule[i].showsReason) << where << " line " << i;
    }
    EXPECT_EQ(a.finishSecond, b.finishSecond) << where;
    ASSERT_EQ(a.notes.size(), b.notes.size()) << where;
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
        EXPECT_EQ(a.notes[i].kind, b.notes[i].kind) << where;
        EXPECT_EQ(a.notes[i].metall, b.notes[i].metall) << where;
        EXPECT_EQ(a.notes[i].kristall, b.notes[i].kristall) << where;
        EXPECT_EQ(a.notes[i].deuterium, b.notes[i].deuterium) << where;
        EXPECT_EQ(a.notes[i].entry, b.notes[i].entry) << where;
    }
    EXPECT_EQ(a.fixedAnswerStarts, b.fixedAnswerStarts) << where;
    EXPECT_EQ(a.negativeStocks(), b.negativeStocks()) << where;
    EXPECT_EQ(a.totals.secsGone, b.totals.secsGone) << where;
    EXPECT_EQ(a.totals.metall, b.totals.metall) << where;
    EXPECT_EQ(a.totals.kristall, b.totals.kristall) << where;
    EXPECT_EQ(a.totals.deuterium, b.totals.deuterium) << where;
    EXPECT_EQ(a.totals.energieProduktion, b.totals.energieProduktion) << where;
    EXPECT_EQ(a.totals.energieVerbrauch, b.totals.energieVerbrauch) << where;
    EXPECT_EQ(a.totals.verbauteRessourcen, b.totals.verbauteRessourcen) << where;
}

// The working state two runs left behind.
void expectSameState(const Simulation& a, const Simulation& b, const std::string& where) {
    const GlobaleVariablen &x = a.state(), &y = b.state();
    EXPECT_EQ(x.SecsGone, y.SecsGone) << where;
    EXPECT_EQ(x.Metall, y.Metall) << where;
    EXPECT_EQ(x.Kristall, y.Kristall) << where;
    EXPECT_EQ(x.Deuterium, y.Deuterium) << where;
    EXPECT_EQ(x.MetallProStunde, y.MetallProStunde) << where;
    EXPECT_EQ(x.DeuteriumProStunde, y.DeuteriumProStunde) << where;
    EXPECT_EQ(x.Produktionsfaktor, y.Produktionsfaktor) << where;
    EXPECT_EQ(x.VerbauteRessourcen, y.VerbauteRessourcen) << where;
    EXPECT_EQ(x.GebaeudeFertigBei, y.GebaeudeFertigBei) << where;
    EXPECT_EQ(x.ForschungFertigBei, y.ForschungFertigBei) << where;
    EXPECT_EQ(x.WerftFertigBei, y.WerftFertigBei) << where;
    EXPECT_EQ(x.Schlafzeiten, y.Schlafzeiten) << where;
    for (std::size_t u = 0; u < kUnitCount; ++u) {
        const Unit &p = a.units()[static_cast<UnitId>(u)], &q = b.units()[static_cast<UnitId>(u)];
        EXPECT_EQ(p.Stufe, q.Stufe) << where << " unit " << u;
        EXPECT_EQ(p.VerzoegerungsGrund, q.VerzoegerungsGrund) << where << " unit " << u;
        EXPECT_EQ(p.Prodfaktor, q.Prodfaktor) << where << " unit " << u;
        EXPECT_EQ(p.Upgrading, q.Upgrading) << where << " unit " << u;
    }
}

// A list of n entries drawn from `codes`.
std::vector<PlanEntry> randomEntries(std::mt19937& rng, std::span<const char* const> codes, int n) {
    std::vector<std::string> tags;
    for (int i = 0; i < n; ++i)
        tags.push_back(codes[rng() % codes.size()]);
    return Engine::entries(tags);
}

// Candidates as the optimiser and the composer make them: each from an order that stays unless
// a candidate is taken (one in `takeOneIn`), so that a run resumes from the order before the
// last candidate as well as from the last one. Every outcome is a fresh full run's, and so is
// the state a run leaves when it caught up. The runs that caught up, counted.
template <class Vary>
int walkCandidates(const RunInput& in, std::mt19937& rng, int moves, unsigned takeOneIn, const Vary& vary,
                   const std::string& what) {
    Simulation reused;
    RunOutcome out;
    reused.run(in, out, RunOptions{false, true});
    std::vector<PlanEntry> current(in.entries.begin(), in.entries.end());
    int caught = 0;
    for (int move = 0; move < moves; ++move) {
        std::vector<PlanEntry> candidate = current;
        vary(candidate);
        RunInput c = in;
        c.entries = candidate;
        reused.run(c, out, RunOptions{false, true});
        const std::string where = what + " move " + std::to_string(move);
        Simulation fresh;
        RunOutcome full;
        fresh.run(c, full);
        expectSameOutcome(out, full, where);
        if (reused.caughtUp()) {
            ++caught;
            expectSameState(reused, fresh, where);
        }
        if (::testing::Test::HasFailure()) return caught;
        if (rng() % takeOneIn == 0) current = candidate;
    }
    return caught;
}

TEST(Resume, GivesWhatAFullRunGives) {
    const char* codes[] = {"GM", "GM", "GK", "GK", "GS", "GS", "GD",       "GR",
                           "GW", "GF", "WS", "WR", "FE", "FL", "GX:7:10:4"};
    std::mt19937 rng(2026);
    for (int plan = 0; plan < 40; ++plan) {
        Engine e;
        e.plan.klickPuffer = static_cast<std::int32_t>(rng() % 3 == 0 ? 0 : rng() % 120);
        if (rng() % 2)
            e.setSleep({{"06.03.2007 01:00", "06.03.2007 07:00"}, {"05.03.2007 23:30", "06.03.2007 00:15"}});
        if (rng() % 3 == 0) {
            e.plan.startState.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 4;
            e.plan.startState.levels[static_cast<std::size_t>(UnitId::SolarKraftWerk)] = 3;
            e.plan.startState.gebaeude = QueueJob{UnitId::KristallMine, 900};
        }
        const int n = 9 + static_cast<int>(rng() % 40);
        e.plan.entries = randomEntries(rng, codes, n);
        const RunInput in = e.plan.input();

        Simulation reused;
        RunOutcome out;
        reused.run(in, out, RunOptions{false, true});
        expectSameOutcome(out, simulate(in), "first run");
        std::vector<PlanEntry> order = e.plan.entries;
        for (int move = 0; move < 30; ++move) {
            const std::size_t a = rng() % order.size(), b = rng() % order.size();
            std::swap(order[a], order[b]);
            RunInput candidate = in;
            candidate.entries = order;
            reused.run(candidate, out, RunOptions{false, true});
            expectSameOutcome(out, simulate(candidate),
                              "plan " + std::to_string(plan) + " move " + std::to_string(move));
        }
    }
}

// As the optimiser runs them: candidates around an order that stays unless a candidate is taken,
// so that a run resumes from the order before the last candidate as well as from the last one.
TEST(Resume, CandidatesTurnedDownAndTaken) {
    const char* codes[] = {"GM", "GM", "GK", "GK", "GS", "GS",       "GD",
                           "GR", "GW", "WS", "WR", "FE", "GX:7:10:4"};
    std::mt19937 rng(77);
    for (int plan = 0; plan < 12; ++plan) {
        Engine e;
        e.plan.klickPuffer = static_cast<std::int32_t>(rng() % 60);
        if (rng() % 2) e.setSleep({{"06.03.2007 01:00", "06.03.2007 07:00"}});
        const int n = 17 + static_cast<int>(rng() % 40);
        e.plan.entries = randomEntries(rng, codes, n);
        const auto insert = [&](std::vector<PlanEntry>& candidate) {
            const std::size_t a = rng() % n, b = rng() % n;
            std::rotate(candidate.begin() + static_cast<std::ptrdiff_t>(std::min(a, b)),
                        candidate.begin() + static_cast<std::ptrdiff_t>(std::min(a, b)) + 1,
                        candidate.begin() + static_cast<std::ptrdiff_t>(std::max(a, b)) + 1);
        };
        walkCandidates(e.plan.input(), rng, 40, 4, insert, "plan " + std::to_string(plan));
        if (::testing::Test::HasFailure()) return;
    }
}

// Lists that grow and shrink between runs, as the composer's candidates do.
TEST(Resume, ListsOfOtherLengthsInBetween) {
    const char* codes[] = {"GM", "GM", "GK", "GK", "GS", "GS", "GD", "GR", "GW", "WS", "WR", "FE"};
    std::mt19937 rng(5);
    Engine e;
    e.setSleep({{"06.03.2007 01:00", "06.03.2007 07:00"}});
    e.plan.entries = randomEntries(rng, codes, 30);
    const auto change = [&](std::vector<PlanEntry>& candidate) {
        const std::size_t a = rng() % candidate.size();
        switch (rng() % 3) {
        case 0:
            if (candidate.size() > 10) candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(a));
            break;
        case 1:
            candidate.insert(candidate.begin() + static_cast<std::ptrdiff_t>(a),
                             Engine::entries({codes[rng() % std::size(codes)]})[0]);
            break;
        default:
            std::swap(candidate[a], candidate[rng() % candidate.size()]);
        }
    };
    walkCandidates(e.plan.input(), rng, 300, 3, change, "lengths");
}

// Another outcome, or a run without resuming in between, never resumes from what does not match.
TEST(Resume, OnlyFromItsOwnOutcome) {
    Engine e;
    e.plan.entries = Engine::entries({"GM", "GS", "GM", "GK", "GS", "GM", "GK", "GS", "GM", "GD", "GS", "GK",
                                      "GM", "GS", "GM", "GK", "GS", "GM"});
    RunInput other = e.plan.input();
    // Backwards the list also begins with GM, GS, but its third entry is GK instead of GM, so the
    // two schedules soon part.
    std::vector<PlanEntry> reversed(e.plan.entries.rbegin(), e.plan.entries.rend());
    other.entries = reversed;
    Simulation sim;
    RunOutcome out;
    sim.run(e.plan.input(), out, RunOptions{false, true});
    sim.run(other, out); // a full run into the same outcome
    // The entries match those of the first run, but out now holds the schedule of the reversed
    // list. Resuming here would keep lines of that schedule as if they were this plan's own.
    sim.run(e.plan.input(), out, RunOptions{false, true});
    expectSameOutcome(out, simulate(e.plan.input()), "after a full run in between");
}

// Everything the run reads besides the entries, changed in place between two runs on one
// workspace: the second run must not resume from what the first one saved.
TEST(Resume, NotAfterAChangeOfWhatTheRunReads) {
    // apply is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Change {
        const char* what;
        void (*apply)(RunPlan&);
    };
    // The entries stay the same in each row, so comparing entries alone would find nothing changed
    // and resume wrongly.
    const Change changes[] = {
        {"click buffer", [](RunPlan& p) { p.klickPuffer = 47; }},
        {"sleep periods",
         [](RunPlan& p) {
             p.sleep = SleepPeriods::fromRows({{"06.03.2007 01:00", "06.03.2007 09:00"}});
         }},
        {"start state stocks", [](RunPlan& p) { p.startState.metall = 3000; }},
        {"start state level",
         [](RunPlan& p) { p.startState.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 6; }},
        {"start state job",
         [](RunPlan& p) {
             p.startState.gebaeude = QueueJob{UnitId::KristallMine, 4000};
         }},
        {"temperature", [](RunPlan& p) { p.temperature = -60; }},
        {"speed", [](RunPlan& p) { p.speedX2 = true; }},
        {"start", [](RunPlan& p) { p.start = p.start.plusSeconds(-7200); }},
    };
    for (const Change& c : changes) {
        // A new Engine for each row keeps the changes from adding up.
        Engine e;
        e.plan.entries = Engine::entries({"GM", "GS", "GM", "GK", "GS", "GM", "GK", "GS", "GM", "GD",
                                          "GS", "GK", "GM", "GS", "GW", "WS", "GS", "GM", "GD", "WS"});
        e.setSleep({{"05.03.2007 23:30", "06.03.2007 00:15"}});
        e.plan.startState.levels[static_cast<std::size_t>(UnitId::SolarKraftWerk)] = 2;
        Simulation sim;
        RunOutcome out;
        sim.run(e.plan.input(), out, RunOptions{false, true});
        // The seconds are copied out because the next run overwrites out.
        std::vector<std::int64_t> before;
        for (const ScheduleRecord& r : out.schedule)
            before.push_back(r.second);
        c.apply(e.plan);
        sim.run(e.plan.input(), out, RunOptions{false, true});
        const RunOutcome fresh = simulate(e.plan.input());
        expectSameOutcome(out, fresh, c.what);
        // Taken from the fresh run, not from out. If these seconds equalled the old ones, a wrong
        // resume could pass unnoticed, so each change has to move at least one start.
        std::vector<std::int64_t> after;
        for (const ScheduleRecord& r : fresh.schedule)
            after.push_back(r.second);
        EXPECT_NE(after, before) << c.what; // the change matters
    }
}

// Moves that wash out: a run that reaches a checkpoint in the state the order it resumed from
// had there, with the same entries left, takes that order's rest. The candidates swap entries
// close to each other, as most of the optimiser's do, around an order that is taken now and
// then; each outcome and the state left behind are a fresh full run's, and every kind of plan
// catches up somewhere.
TEST(Resume, CatchesUpWhereTheMovesWashOut) {
    struct Kind {
        const char* what;
        std::vector<const char*> codes;
        bool sleep = false;
        bool jobs = false;
    };
    const Kind kinds[] = {
        // One queue's units, few mines: long waits for the resources.
        {"buildings waiting for resources", {"GM", "GK", "GR", "GW", "GF", "GR", "GW", "GS"}},
        {"events and sleep periods", {"GM", "GK", "GS", "GR", "GW", "GX:7:10:4", "GX:10:10:10", "GD"}, true},
        // The lab, the shipyard and deuterium costs before a source: fixed answers, stocks below 0.
        {"no deuterium source", {"GM", "GM", "GK", "GF", "GR", "FE", "GW"}},
        {"start state with queue jobs", {"GM", "GK", "GS", "FE", "WR", "WS", "GD", "FL"}, true, true},
    };
    std::mt19937 rng(4);
    for (const Kind& kind : kinds) {
        int caught = 0;
        for (int plan = 0; plan < 6; ++plan) {
            Engine e;
            e.plan.klickPuffer = static_cast<std::int32_t>(rng() % 2 ? 0 : rng() % 90);
            if (kind.sleep)
                e.setSleep(
                    {{"06.03.2007 01:00", "06.03.2007 07:00"}, {"07.03.2007 00:30", "07.03.2007 08:15"}});
            if (kind.jobs) {
                StartState& s = e.plan.startState;
                s.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 6;
                s.levels[static_cast<std::size_t>(UnitId::SolarKraftWerk)] = 5;
                s.levels[static_cast<std::size_t>(UnitId::RaumschiffWerft)] = 2;
                s.levels[static_cast<std::size_t>(UnitId::Forschungslabor)] = 1;
                s.metall = 4000;
                s.gebaeude = QueueJob{UnitId::KristallMine, 3000};
                s.forschung = QueueJob{UnitId::Energietechnik, 7000};
                s.werft = QueueJob{UnitId::Solarsatellit, 40000};
            }
            const int n = 40 + static_cast<int>(rng() % 30);
            e.plan.entries = randomEntries(rng, kind.codes, n);
            const auto nearby = [&](std::vector<PlanEntry>& candidate) {
                if (rng() % 5 == 0) {
                    // Now and then another unit late in the list: the states taken from the
                    // other order must hold this order's delay reasons for it too.
                    const std::size_t late = candidate.size() - 1 - rng() % (candidate.size() / 4);
                    candidate[late] = Engine::entries({kind.codes[rng() % kind.codes.size()]})[0];
                } else {
                    const std::size_t a = rng() % (candidate.size() - 3);
                    std::swap(candidate[a], candidate[a + 1 + rng() % 3]);
                }
            };
            caught += walkCandidates(e.plan.input(), rng, 60, 4, nearby,
                                     std::string(kind.what) + " plan " + std::to_string(plan));
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(caught, 20) << kind.what;
    }
}

} // namespace
} // namespace pw::test
