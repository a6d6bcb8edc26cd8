// The typed run N times on one reused workspace, for instruction counts under callgrind (stable
// on a loaded machine): the plans of the run benchmark; count runMany() alone with
//   valgrind --tool=callgrind --toggle-collect='runMany*' planwerk_run_count ENTRIES N [MODE]
// MODE 0 the plain run, 1 with its facts, 2 with the schedule's texts and the labels, 3 with its
// facts and their reading (runFacts).
#include "buildlist/BuildList.h"
#include "sim/Run.h"
#include "sim/RunText.h"
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kOpening[] = {"GM", "GM", "GS", "GK", "GM", "GS", "GK", "GM", "GS", "GD",
                                "GK", "GS", "GM", "GD", "GS", "GK", "GM", "GD", "GS", "GR",
                                "GR", "GF", "GS", "GW", "GM", "GK", "GS", "GD"};
const char* const kCycle[] = {"WR", "WS", "WR", "WR", "WS", "WR"};

} // namespace

__attribute__((noinline)) long runMany(pw::Simulation& sim, const pw::RunInput& in, pw::RunOutcome& out,
                                       int n, int mode, pw::Schedule& schedule) {
    long sum = 0;
    for (int i = 0; i < n; ++i) {
        sim.run(in, out, pw::RunOptions{mode == 1 || mode == 3});
        if (mode == 2) {
            pw::formatSchedule(in, out, schedule);
            sum += static_cast<long>(pw::formatResults(out.totals).Punkte.size());
        }
        if (mode == 3) sum += static_cast<long>(pw::runFacts(in.entries, out).segments.size());
        sum += out.totals.secsGone;
    }
    return sum;
}

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 254;
    const int n = argc > 2 ? std::atoi(argv[2]) : 100;
    const int mode = argc > 3 ? std::atoi(argv[3]) : 0;
    pw::RunPlan plan;
    plan.start = pw::makeDateTime(2007, 3, 5, 12, 30, 0).value();
    for (int i = 0; i < entries; ++i) {
        const char* code = i < 28 ? kOpening[i] : kCycle[(i - 28) % 6];
        plan.entries.push_back(*pw::planEntryOfTag(code));
    }
    const pw::RunInput in = plan.input();
    pw::Simulation sim;
    pw::RunOutcome out;
    pw::Schedule schedule;
    sim.run(in, out); // warm: the outcome's vectors grow once
    std::printf("%ld\n", runMany(sim, in, out, n, mode, schedule));
}
