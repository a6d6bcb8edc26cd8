#pragma once
// The moment a start-up benchmark's window has been painted for the first time, on the
// monotonic clock, for bench/ui/startup.py: the time from the start of the process to it leaves
// out the end of the process (the window taken down, the libraries unloaded), which the whole
// process's time counts too.
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pw::bench {

// Prints "painted-at NANOSECONDS" when PW_PAINTED_AT is set.
inline void printPaintedAt() {
    if (!std::getenv("PW_PAINTED_AT")) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("painted-at %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

} // namespace pw::bench
