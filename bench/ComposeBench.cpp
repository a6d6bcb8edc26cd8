// The composer's table (BENCHMARKS.md): for each target of bench/compose/targets.tsv, the
// composition in a given time on a given number of threads against the plain requirement list
// and against the best answer known (found by long runs, kept in the table), the bound's gap,
// and the evaluations per second per core.
//   planwerk_compose_bench [SECONDS [THREADS]]
#include "app/ComposeJob.h"
#include "plan/Plan.h"
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of the table. The plan is a file name relative to the compose folder, and best is a
// duration in the same seconds as secsGone.
struct Row {
    std::string target, plan;
    std::int64_t best = 0; // 0: none known
};

std::vector<Row> readTable(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row r;
        std::string best;
        std::getline(fields, r.target, '\t');
        std::getline(fields, r.plan, '\t');
        std::getline(fields, best, '\t');
        // A line without a third column leaves the text empty and counts as 0. Text that does not
        // start with a number makes stoll throw and ends the program.
        r.best = best.empty() ? 0 : std::stoll(best);
        rows.push_back(r);
    }
    return rows;
}

// A whole of 0 or less gives 0 instead of a division by zero. The result keeps the sign of part.
double percent(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 2;
    const std::string folder = std::string(PW_BENCH_DATA) + "/compose/";
    std::printf(
        "| Ziel | Plan | Voraussetzungen | %g s, %d Threads | beste bekannte | Abstand | gegen "
        "Voraussetzungen | "
        "Schranke | Abstand zur Schranke | Bewertungen/s/Kern |\n|---|---|---|---|---|---|---|---|---|---|\n",
        seconds, threads);
    std::vector<double> gaps;
    for (const Row& row : readTable(folder + "targets.tsv")) {
        pw::Plan plan;
        // Exit code 2 stands for a plan or target that cannot be read, 1 for a composition that
        // failed. Either ends the table at once, before the median.
        if (pw::loadPlanFile(folder + row.plan, plan) != pw::LoadStop::None) return 2;
        const pw::TargetParse t = pw::parseTargets(row.target);
        if (!t.targets) return 2;
        pw::ComposeOptions o;
        o.seconds = seconds;
        o.threads = threads;
        pw::ComposeJob job(*plan.settingsPlan(), *t.targets, o);
        const pw::ComposeResult& r = job.wait();
        if (!r.ok) return 1;
        const std::int64_t d = r.outcome.totals.secsGone;
        // A run that beats the table becomes its own reference, so the gap never falls below 0.
        // With 1000 known, 1050 gives 5.00 % and 950 gives 0.00 %. A target without a known best
        // also counts as 0.00 % in the median.
        const std::int64_t best = row.best > 0 ? std::min(row.best, d) : d;
        gaps.push_back(percent(d - best, best));
        // The requirement column is negated so that a saving shows as a minus: 1000 s of
        // requirements composed in 900 s print -10.0 %. Without a requirement duration, d stands
        // in for it and the column shows no difference.
        std::printf("| %s | %s | %lld | %lld | %lld | %.2f %% | %.1f %% | %lld | %.1f %% | %.0f |\n",
                    row.target.c_str(), row.plan.c_str(),
                    static_cast<long long>(r.requirementDuration.value_or(0)), static_cast<long long>(d),
                    static_cast<long long>(best), gaps.back(),
                    -percent(r.requirementDuration.value_or(d) - d, r.requirementDuration.value_or(d)),
                    static_cast<long long>(r.bound), percent(d - r.bound, d),
                    static_cast<double>(r.evaluations) / job.elapsedSeconds() / threads);
        std::fflush(stdout);
    }
    std::sort(gaps.begin(), gaps.end());
    // With an even number of gaps this takes the upper of the two middle ones: of four, the third
    // smallest.
    if (!gaps.empty())
        std::printf("\nMedian des Abstands zur besten bekannten Dauer: %.2f %%\n", gaps[gaps.size() / 2]);
    return 0;
}
