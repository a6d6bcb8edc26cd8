#pragma once
// One optimisation as a job (app/SearchJob.h): the optimiser dialog shows one, the runner waits
// for one; both take the order it found as typed entries.
#include "app/SearchJob.h"
#include "optimise/Optimiser.h"
#include "sim/Run.h"

namespace pw {

class OptimiseJob : public SearchJob<OptimiseResult> {
  public:
    // Starts the search at once. The job brings its own cancel flag and progress.
    OptimiseJob(RunPlan plan, OptimiseGoal goal, OptimiseOptions options);
    const RunPlan& plan() const { return plan_; }

  private:
    RunPlan plan_;
};

} // namespace pw
