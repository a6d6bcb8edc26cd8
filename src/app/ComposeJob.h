#pragma once
// One composition as a job (app/SearchJob.h): the "Ziel planen" dialog shows one, the runner
// waits for one.
#include "app/SearchJob.h"
#include "compose/Composer.h"

namespace pw {

class ComposeJob : public SearchJob<ComposeResult> {
  public:
    // Starts the composition at once. The job brings its own cancel flag and progress.
    ComposeJob(RunPlan plan, std::vector<Target> targets, ComposeOptions options);
    const RunPlan& plan() const { return plan_; }
    const std::vector<Target>& targets() const { return targets_; }

  private:
    RunPlan plan_;
    std::vector<Target> targets_;
};

} // namespace pw
