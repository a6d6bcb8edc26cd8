#pragma once

#include <future>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace pw {

// Runs work(t) for t = 0 .. threads-1 at the same time, thread 0 on the caller's own thread,
// and returns once all of them are done. The searches split their work this way so that
// thread numbers, and with them the results, are fixed by the thread count alone.
template <class Work> void runOnThreads(int threads, Work&& work) {
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    work(0);
    for (auto& th : pool)
        th.join();
}

// work() on a thread of its own when one can be had, otherwise on the caller's thread when its
// result is asked for: the same result either way.
template <class Work> std::future<std::invoke_result_t<Work&>> beside(Work work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, work);
    }
}

} // namespace pw
