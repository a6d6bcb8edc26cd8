// A reused workspace and outcome run a plan again without a single heap allocation: the
// optimiser evaluates plans hundreds of thousands of times a second.
#include "buildlist/BuildList.h"
#include "sim/Run.h"
#include "sim/RunText.h"
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
// Counts each call of the operator new below, the test framework's calls included, so a test
// compares two readings and never relies on the total.
std::atomic<long> allocations{0};
}

// Replaces the global operator for the whole program, library code included. malloc may answer a
// request for 0 bytes with null, which would be taken for exhausted memory here, so at least 1
// byte is requested.
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete have to hand it to
// free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace pw {
namespace {

TEST(NoAlloc, SecondRunAllocatesNothing) {
    RunPlan plan;
    plan.start = makeDateTime(2007, 3, 5, 22, 30, 0).value();
    const char* codes[] = {"GM", "GS", "GK", "GM", "GS", "GD", "GX:10:8:5",
                           "GR", "GS", "GW", "WS", "WR", "GF", "FE"};
    // 20 rounds of 14 codes give 280 entries, run against 30 sleep periods.
    for (int round = 0; round < 20; ++round)
        for (const char* c : codes)
            plan.entries.push_back(*planEntryOfTag(c));
    std::vector<cSchlafzeit> nights;
    for (int d = 0; d < 30; ++d) {
        cSchlafzeit p;
        p.Init(plan.start.plusSeconds(d * 86400 + 3600), plan.start.plusSeconds(d * 86400 + 8 * 3600));
        nights.push_back(p);
    }
    plan.sleep = SleepPeriods(nights);
    for (const bool facts : {false, true}) {
        // A fresh workspace and outcome for each mode keep the room grown in one mode from hiding
        // allocations in the other.
        Simulation sim;
        RunOutcome out;
        // The first run may allocate while its buffers grow; the counter is read after it.
        sim.run(plan.input(), out, RunOptions{facts});
        const long before = allocations.load();
        sim.run(plan.input(), out, RunOptions{facts});
        EXPECT_EQ(allocations.load() - before, 0) << (facts ? "with facts" : "plain");
        EXPECT_EQ(out.schedule.size(), plan.entries.size());
    }
}

// The schedule's texts and the labels of a second run are written over the first run's strings.
TEST(NoAlloc, TextsOfASecondRunAllocateNothing) {
    RunPlan plan;
    plan.start = makeDateTime(2007, 3, 5, 22, 30, 0).value();
    for (const char* c : {"GM", "GS", "GK", "GX:10:8:5", "GF", "WS", "GM", "GS", "WR", "WR"})
        plan.entries.push_back(*planEntryOfTag(c));
    Simulation sim;
    RunOutcome out;
    Schedule schedule;
    ResultLabels labels;
    // Everything is run and written once before counting, so that the strings already have their
    // capacity.
    sim.run(plan.input(), out, RunOptions{true});
    formatSchedule(plan.input(), out, schedule);
    writeResults(out.totals, labels);
    const long before = allocations.load();
    formatSchedule(plan.input(), out, schedule);
    writeResults(out.totals, labels);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(schedule.lines.size(), plan.entries.size());
}

} // namespace
} // namespace pw
