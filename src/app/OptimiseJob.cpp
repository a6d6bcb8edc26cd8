#include "app/OptimiseJob.h"
#include <algorithm>

namespace pw {

// The worker reads its own copy of the plan: it may outlive nothing of the job's members.
OptimiseJob::OptimiseJob(RunPlan plan, OptimiseGoal goal, OptimiseOptions options)
    : SearchJob([plan, goal, options](const std::atomic<bool>& cancel, OptimiseProgress& progress) mutable {
          options.cancel = &cancel;
          options.progress = &progress;
          return optimise(plan, goal, options);
      }),
      plan_(std::move(plan)) {}

int searchThreads(int wanted) {
    return wanted > 0 ? wanted : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace pw
