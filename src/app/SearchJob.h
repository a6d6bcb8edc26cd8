#pragma once
// A long search as a job: it runs on a worker thread of its own, with live figures, a cancel and
// its typed result. The optimisation and the composition are jobs of this one kind; the dialogs
// show one, the runner waits for one.
#include "optimise/Optimiser.h"
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace pw {

template <class Result> class SearchJob {
  public:
    // The search itself, told the job's cancel flag and progress.
    using Work = std::function<Result(const std::atomic<bool>& cancel, OptimiseProgress& progress)>;

    // Starts the search at once.
    explicit SearchJob(Work work) : started_(std::chrono::steady_clock::now()) {
        progress_.reset();
        worker_ = std::thread([this, work = std::move(work)] {
            result_ = work(cancel_, progress_);
            tookNanos_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - started_)
                             .count();
            done_.store(true, std::memory_order_release);
        });
    }
    ~SearchJob() { // cancels and waits for the worker
        cancel_ = true;
        if (worker_.joinable()) worker_.join();
    }
    SearchJob(const SearchJob&) = delete;
    SearchJob& operator=(const SearchJob&) = delete;

    void cancel() { cancel_ = true; }
    bool finished() const { return done_.load(std::memory_order_acquire); }
    OptimiseProgress::Snapshot progress() const { return progress_.snapshot(); }
    // Seconds since the start, up to the end once it is finished.
    double elapsedSeconds() const {
        if (finished()) return static_cast<double>(tookNanos_.load()) / 1e9;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }
    // The result, once finished; null before.
    const Result* result() const { return finished() ? &result_ : nullptr; }
    // Waits for the end.
    const Result& wait() {
        if (worker_.joinable()) worker_.join();
        return result_;
    }

  private:
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    OptimiseProgress progress_;
    Result result_;
    std::chrono::steady_clock::time_point started_;
    std::atomic<std::int64_t> tookNanos_{0};
    std::thread worker_;
};

// The threads of a search: `wanted`, or one per core when it is 0 or less.
int searchThreads(int wanted);

} // namespace pw
