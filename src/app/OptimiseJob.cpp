#include "app/OptimiseJob.h"
#include <algorithm>

namespace pw {

OptimiseJob::OptimiseJob(RunPlan plan, OptimiseGoal goal, OptimiseOptions options)
    : plan_(std::move(plan)), goal_(goal), started_(std::chrono::steady_clock::now()) {
    options.cancel = &cancel_;
    options.progress = &progress_;
    progress_.reset();
    worker_ = std::thread([this, options] {
        result_ = optimise(plan_, goal_, options);
        tookNanos_ =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started_)
                .count();
        done_.store(true, std::memory_order_release);
    });
}

OptimiseJob::~OptimiseJob() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

double OptimiseJob::elapsedSeconds() const {
    if (finished()) return static_cast<double>(tookNanos_.load()) / 1e9;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

const OptimiseResult& OptimiseJob::wait() {
    if (worker_.joinable()) worker_.join();
    return result_;
}

int searchThreads(int wanted) {
    return wanted > 0 ? wanted : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace pw
