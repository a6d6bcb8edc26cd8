#pragma once
// One optimisation as a job: the search runs on a worker thread of its own, with live figures,
// a cancel and the typed result. The optimiser dialog shows one, the runner waits for one; both
// take the order it found as typed entries.
#include "optimise/Optimiser.h"
#include "sim/Run.h"
#include <atomic>
#include <chrono>
#include <thread>

namespace pw {

class OptimiseJob {
  public:
    // Starts the search at once. The job brings its own cancel flag and progress.
    OptimiseJob(RunPlan plan, OptimiseGoal goal, OptimiseOptions options);
    ~OptimiseJob(); // cancels and waits for the worker
    OptimiseJob(const OptimiseJob&) = delete;
    OptimiseJob& operator=(const OptimiseJob&) = delete;

    const RunPlan& plan() const { return plan_; }
    void cancel() { cancel_ = true; }
    bool finished() const { return done_.load(std::memory_order_acquire); }
    OptimiseProgress::Snapshot progress() const { return progress_.snapshot(); }
    // Seconds since the start, up to the end once it is finished.
    double elapsedSeconds() const;
    // The result, once finished; null before.
    const OptimiseResult* result() const { return finished() ? &result_ : nullptr; }
    // Waits for the end.
    const OptimiseResult& wait();

  private:
    RunPlan plan_;
    OptimiseGoal goal_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    OptimiseProgress progress_;
    OptimiseResult result_;
    std::chrono::steady_clock::time_point started_;
    std::atomic<std::int64_t> tookNanos_{0};
    std::thread worker_;
};

// The threads of a search: `wanted`, or one per core when it is 0 or less.
int searchThreads(int wanted);

} // namespace pw
