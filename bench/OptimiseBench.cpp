// Speed and quality of the order optimiser, printed as the tables of BENCHMARKS.md.
//   planwerk_optimise_bench rate                evaluations per second and core, 40 and 254 entries
//   planwerk_optimise_bench scaling [SECONDS]   1, 2, 4, 8 threads on the 254-entry plan
//   planwerk_optimise_bench quality PROGRAMDIR [THREADS] [BUDGETS...]
//                                               improvement after each time budget (default 1 10 60 s)
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "optimise/Optimiser.h"
#include "optimise/PlanGen.h"
#include "util/Nuetzliches.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace pw;
using Clock = std::chrono::steady_clock;

// The opening of the run benchmark (mines, power, factories, lab, shipyard), then rocket
// launchers and satellites.
RunPlan openingPlan(std::size_t n) {
    static const char* const opening[] = {"GM", "GM", "GS", "GK", "GM", "GS", "GK", "GM", "GS", "GD",
                                          "GK", "GS", "GM", "GD", "GS", "GK", "GM", "GD", "GS", "GR",
                                          "GR", "GF", "GS", "GW", "GM", "GK", "GS", "GD"};
    static const char* const cycle[] = {"WR", "WS", "WR", "WR", "WS", "WR"};
    RunPlan plan;
    plan.start = test::planStart();
    for (std::size_t i = 0; i < n; ++i) {
        const char* code =
            i < std::size(opening) ? opening[i] : cycle[(i - std::size(opening)) % std::size(cycle)];
        plan.entries.push_back(PlanEntry::ofUnit(*unitByCode(code)));
    }
    return plan;
}

// A random plan of buildings, drawn by price, that the run gets through in under 30 years and
// without a message (the palette's rules alone let a unit wait for ever for a deuterium
// production; drawn again until one does).
RunPlan generated(std::uint64_t seed, int units) {
    std::mt19937_64 rng(seed);
    test::PlanShape shape;
    shape.units = units;
    shape.events = 2;
    shape.sleepPeriods = 3;
    shape.randomSettings = false;
    shape.byPrice = true;
    shape.noBusyUpgrades = true;
    for (;;) {
        RunPlan plan = test::randomPlan(rng, shape);
        const RunOutcome out = simulate(plan.input());
        if (out.totals.secsGone < 1000000000 && out.notes.empty()) return plan;
    }
}

std::string dauer(std::int64_t s) {
    return FormatDauer(static_cast<std::int32_t>(std::clamp<std::int64_t>(s, 0, INT32_MAX)), "s",
                       "dd(0)hh:mm:ss", "d");
}

struct Timed {
    OptimiseResult r;
    double seconds = 0;
};

Timed timedRun(const RunPlan& plan, OptimiseOptions o) {
    const auto t0 = Clock::now();
    Timed t{optimise(plan, OptimiseGoal::duration(), o), 0};
    t.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return t;
}

int rate() {
    std::cout << "| Plan | Evaluations | Seconds | Evaluations/s (1 thread) | µs per evaluation "
                 "|\n|---|---|---|---|---|\n";
    for (std::size_t n : {40u, 254u}) {
        const RunPlan plan = openingPlan(n);
        OptimiseOptions o;
        o.threads = 1;
        o.maxEvaluations = n == 40 ? 200000 : 40000;
        o.explanationCount = 0;
        const Timed t = timedRun(plan, o);
        const double perSec = static_cast<double>(t.r.evaluations) / t.seconds;
        std::printf("| %zu entries | %llu | %.2f | %.0f | %.2f |\n", n,
                    static_cast<unsigned long long>(t.r.evaluations), t.seconds, perSec, 1e6 / perSec);
    }
    return 0;
}

int scaling(double seconds) {
    const RunPlan plan = openingPlan(254);
    std::cout << "| Threads | Evaluations/s | Speed-up |\n|---|---|---|\n";
    double one = 0;
    for (int threads : {1, 2, 4, 8}) {
        OptimiseOptions o;
        o.threads = threads;
        o.seconds = seconds;
        o.explanationCount = 0;
        const Timed t = timedRun(plan, o);
        const double perSec = static_cast<double>(t.r.evaluations) / t.seconds;
        if (threads == 1) one = perSec;
        std::printf("| %d | %.0f | %.2f× |\n", threads, perSec, perSec / one);
    }
    // The reproducible mode: an evaluation budget, the threads meeting in lockstep.
    std::cout << "\n| Threads (evaluation budget, lockstep) | Evaluations/s | Speed-up |\n|---|---|---|\n";
    for (int threads : {1, 2, 4, 8}) {
        OptimiseOptions o;
        o.threads = threads;
        o.maxEvaluations = static_cast<std::uint64_t>(threads) * 20000;
        o.explanationCount = 0;
        const Timed t = timedRun(plan, o);
        const double perSec = static_cast<double>(t.r.evaluations) / t.seconds;
        if (threads == 1) one = perSec;
        std::printf("| %d | %.0f | %.2f× |\n", threads, perSec, perSec / one);
    }
    return 0;
}

int quality(const std::string& programDir, int threads, const std::vector<double>& budgets) {
    struct Named {
        std::string name;
        RunPlan plan;
    };
    std::vector<Named> plans;
    {
        RecordingPlatform platform;
        Session session(ProgramFolder(programDir), platform);
        if (!session.LoadBauliste(programDir + "/saves/basic.pwf", true) || !session.runPlan()) {
            std::cerr << "Startplan nicht ladbar\n";
            return 1;
        }
        plans.push_back({"Startplan (27)", *session.runPlan()});
    }
    plans.push_back({"erzeugt 100 (Saat 1)", generated(1, 100)});
    plans.push_back({"erzeugt 100 (Saat 2)", generated(2, 100)});
    plans.push_back({"erzeugt 254 (Saat 3)", generated(3, 254)});
    plans.push_back({"erzeugt 254 (Saat 4)", generated(4, 254)});
    plans.push_back({"Eröffnung 254", openingPlan(254)});
    std::cout << "| Plan | Original | Budget | Best | Improvement | Bound | Gap to bound | Evaluations |\n"
                 "|---|---|---|---|---|---|---|---|\n";
    for (const Named& p : plans)
        for (double b : budgets) {
            OptimiseOptions o;
            o.threads = threads;
            o.seconds = b;
            o.explanationCount = 0;
            const Timed t = timedRun(p.plan, o);
            const std::int64_t orig = t.r.original.totals.secsGone, best = t.r.best.totals.secsGone;
            const std::int64_t bound = t.r.bound.value_or(0);
            std::printf("| %s | %s | %.0f s | %s | %.2f %% | %s | %.1f %% | %llu |\n", p.name.c_str(),
                        dauer(orig).c_str(), b, dauer(best).c_str(),
                        100.0 * static_cast<double>(orig - best) / orig, dauer(bound).c_str(),
                        bound > 0 ? 100.0 * static_cast<double>(best - bound) / bound : 0.0,
                        static_cast<unsigned long long>(t.r.evaluations));
            std::fflush(stdout);
        }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "rate") return rate();
    if (mode == "scaling") return scaling(argc > 2 ? std::atof(argv[2]) : 3.0);
    if (mode == "quality" && argc > 2) {
        const int threads = argc > 3 ? std::atoi(argv[3]) : 8;
        std::vector<double> budgets;
        for (int i = 4; i < argc; ++i)
            budgets.push_back(std::atof(argv[i]));
        if (budgets.empty()) budgets = {1, 10, 60};
        return quality(argv[2], threads, budgets);
    }
    std::cerr
        << "Aufruf: planwerk_optimise_bench rate | scaling [SEKUNDEN] | quality PROGRAMMORDNER [THREADS] "
           "[BUDGETS...]\n";
    return 2;
}
