// The composition as a job: the same typed answer as a direct call, its figures, its cancel; and
// the plan keeps its target through its file.
#include "app/ComposeJob.h"
#include "plan/Plan.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>
#include <thread>

namespace pw {
namespace {

RunPlan emptyPlanet() {
    RunPlan plan;
    plan.start = makeDateTime(2007, 3, 5, 22, 30, 0).value();
    return plan;
}

TEST(ComposeJob, GivesTheComposersAnswerAndItsFigures) {
    const std::vector<Target> t{{UnitId::Lasertechnik, 2}};
    ComposeOptions o;
    // Threads and evaluations are fixed so that both calls do the same work; a time limit could
    // stop them at different points and give different lists.
    o.threads = 2;
    o.maxEvaluations = 3000;
    const ComposeResult direct = compose(emptyPlanet(), t, o);
    ComposeJob job(emptyPlanet(), t, o);
    const ComposeResult& r = job.wait();
    ASSERT_TRUE(job.finished());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.entries, direct.entries);
    // After the end the progress figures have to agree with the result, not show an earlier
    // report.
    EXPECT_EQ(job.progress().evaluations, r.evaluations);
    EXPECT_EQ(job.progress().bestDuration, r.outcome.totals.secsGone);
}

TEST(ComposeJob, CancelEndsACompositionWithoutBudget) {
    ComposeOptions o;
    o.threads = 2;
    ComposeJob job(emptyPlanet(), {{UnitId::KleinerTransporter, 30}}, o);
    // Nothing but the cancel ends this job. Waiting for 500 evaluations makes sure that it hits a
    // search under way, not one that has yet to begin.
    while (job.progress().evaluations < 500)
        std::this_thread::yield();
    job.cancel();
    const ComposeResult& r = job.wait();
    // Cancelling is no failure: the best list found so far is still an answer.
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.cancelled);
}

TEST(ComposeJob, ThePlanKeepsItsTargetThroughItsFile) {
    test::TempDir dir;
    Plan plan;
    plan.setDateBox(0, "05");
    plan.setTargets({{UnitId::KleinerTransporter, 5}});
    const std::string path = dir.file("ziel.pwf");
    ASSERT_TRUE(writePlanFile(path, plan.toData()));
    Plan back;
    ASSERT_EQ(loadPlanFile(path, back), LoadStop::None);
    // The targets went through the data form, the file and the load, so a loss in any of these
    // steps shows here.
    EXPECT_EQ(back.targets(), plan.targets());
}

} // namespace
} // namespace pw
