/*
 * Runs compose() as a SearchJob on copies captured before the members take the arguments by move;
 * the job's own cancel flag and progress replace the caller's.
 */
#include "app/ComposeJob.h"

namespace pw {

ComposeJob::ComposeJob(RunPlan plan, std::vector<Target> targets, ComposeOptions options)
    : SearchJob(
          [plan, targets, options](const std::atomic<bool>& cancel, OptimiseProgress& progress) mutable {
              options.cancel = &cancel;
              options.progress = &progress;
              return compose(plan, targets, options);
          }),
      plan_(std::move(plan)), targets_(std::move(targets)) {}

} // namespace pw
