// The optimisation job: the search on a worker thread of its own, with figures while it runs,
// a cancel, and the same typed result the search gives when called directly.
#include "app/OptimiseJob.h"
#include "optimise/PlanGen.h"
#include <gtest/gtest.h>
#include <thread>

namespace pw::test {
namespace {

RunPlan jobPlan(int seed, int units) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(seed));
    PlanShape shape;
    shape.units = units;
    shape.events = 2;
    return randomPlan(rng, shape);
}

TEST(OptimiseJob, GivesTheSearchsResultAsTypedEntries) {
    const RunPlan plan = jobPlan(3, 24);
    OptimiseOptions o;
    o.threads = 2;
    o.maxEvaluations = 3000;
    const OptimiseResult direct = optimise(plan, OptimiseGoal::duration(), o);
    OptimiseJob job(plan, OptimiseGoal::duration(), o);
    const OptimiseResult& r = job.wait();
    ASSERT_TRUE(job.finished());
    ASSERT_EQ(job.result(), &r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.entries, direct.entries);
    EXPECT_EQ(r.bestScore, direct.bestScore);
    EXPECT_EQ(job.progress().evaluations, r.evaluations);
    EXPECT_GT(job.elapsedSeconds(), 0.0);
}

TEST(OptimiseJob, CancelStopsASearchThatWouldNotEndByItself) {
    OptimiseOptions o;
    o.threads = 2; // no budget of evaluations or time
    OptimiseJob job(jobPlan(6, 40), OptimiseGoal::duration(), o);
    while (job.progress().evaluations < 200)
        std::this_thread::yield();
    EXPECT_FALSE(job.finished());
    EXPECT_EQ(job.result(), nullptr);
    job.cancel();
    const OptimiseResult& r = job.wait();
    EXPECT_TRUE(r.cancelled);
    EXPECT_GE(r.evaluations, 200u);
    EXPECT_EQ(job.progress().best, r.bestScore);
}

TEST(OptimiseJob, ARefusedPlanEndsAtOnceWithItsReason) {
    RunPlan plan = jobPlan(1, 4);
    plan.entries.insert(plan.entries.begin(), PlanEntry::ofUnit(UnitId::RoboterFabrik));
    OptimiseJob job(plan, OptimiseGoal::duration(), OptimiseOptions{});
    const OptimiseResult& r = job.wait();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind("Die Bauliste kann nicht optimiert werden: Eintrag 1 (Roboterfabrik)", 0), 0u);
}

} // namespace
} // namespace pw::test
