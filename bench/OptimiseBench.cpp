// Speed and quality of the order optimiser, printed as the tables of BENCHMARKS.md.
//   planwerk_optimise_bench rate                evaluations per second and core, 40 and 254 entries
//   planwerk_optimise_bench count ENTRIES EVALUATIONS
//                                               one thread's search of that many evaluations, for
//                                               instruction counts under callgrind (the difference
//                                               of two budgets is what the evaluations cost)
//   planwerk_optimise_bench scaling [SECONDS]   1, 2, 4, 8 threads on the 254-entry plan
//   planwerk_optimise_bench quality PROGRAMDIR [THREADS] [BUDGETS...]
//                                               improvement after each time budget (default 1 10 60 s)
//   planwerk_optimise_bench plans DIR           writes the table's plans (bench/optimise)
//   planwerk_optimise_bench gaps PROGRAMDIR DIR THREADS [SECONDS...]
//                                               gap to the best known order (DIR/best) per time budget
//   planwerk_optimise_bench gaps-evaluations PROGRAMDIR DIR THREADS [EVALUATIONS...]
//   planwerk_optimise_bench prove PROGRAMDIR EVALUATIONS PLAN...   (prove-seconds SECONDS: by time)
//                                               valid orders, and whether the search proves each plan
//   planwerk_optimise_bench windows PROGRAMDIR DIR THREADS EVALUATIONS|SECONDSs LENGTH [SWEEPS]
//                                               after each search, every window of LENGTH entries
//                                               in every valid order, the best taken, sweep after
//                                               sweep (at most SWEEPS, default 1)
//   planwerk_optimise_bench bound PROGRAMDIR DIR
//                                               the lower bound's gap to the best known order
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "buildlist/Hints.h"
#include "optimise/Bound.h"
#include "optimise/Moves.h"
#include "optimise/Optimiser.h"
#include "optimise/PlanGen.h"
#include "optimise/Search.h"
#include "persist/PlanFile.h"
#include "support/ByHand.h"
#include "util/DateTime.h"
#include "util/Nuetzliches.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace pw;
using Clock = std::chrono::steady_clock;

// The opening of the run benchmark (mines, power, factories, lab, shipyard), then rocket
// launchers and satellites.
RunPlan openingPlan(std::size_t n) {
    // These 28 entries come first, in this order. A plan shorter than that is simply cut off, and
    // a longer one goes on with the cycle below.
    static const char* const opening[] = {"GM", "GM", "GS", "GK", "GM", "GS", "GK", "GM", "GS", "GD",
                                          "GK", "GS", "GM", "GD", "GS", "GK", "GM", "GD", "GS", "GR",
                                          "GR", "GF", "GS", "GW", "GM", "GK", "GS", "GD"};
    static const char* const cycle[] = {"WR", "WS", "WR", "WR", "WS", "WR"};
    RunPlan plan;
    plan.start = test::planStart();
    // Index 28 is the first to leave the opening and takes cycle[0]. A 254-entry plan therefore
    // has 226 entries from the cycle, the last of them cycle[225 % 6], which is cycle[3].
    for (std::size_t i = 0; i < n; ++i) {
        const char* code =
            i < std::size(opening) ? opening[i] : cycle[(i - std::size(opening)) % std::size(cycle)];
        // The lookup is dereferenced unchecked, so each code in the two lists above must be one
        // that unitByCode knows.
        plan.entries.push_back(PlanEntry::ofUnit(*unitByCode(code)));
    }
    return plan;
}

// A random plan of buildings, drawn by price, that the run gets through in under 30 years and
// without a message (the palette's rules alone let a unit wait for ever for a deuterium
// production; drawn again until one does).
RunPlan generated(std::uint64_t seed, int units) {
    // The engine is seeded once, outside the loop, so a rejected plan is followed by a different
    // draw. Seeding inside the loop would draw the same rejected plan for ever.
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
        // Both conditions are needed: the limit on secsGone throws out plans that wait too long,
        // the empty notes those that ran with a message. There is no limit on the number of draws,
        // so a shape that can't meet them would never return.
        if (out.totals.secsGone < 1000000000 && out.notes.empty()) return plan;
    }
}

std::string dauer(std::int64_t s) {
    // The value is clamped before it is narrowed to 32 bits. A negative duration shows as 0 and
    // one beyond INT32_MAX as that maximum, where a bare cast could wrap round.
    return FormatDauer(static_cast<std::int32_t>(std::clamp<std::int64_t>(s, 0, INT32_MAX)), "s",
                       "dd(0)hh:mm:ss", "d");
}

// The result of one optimiser call with the wall time it took. The callers divide evaluations by
// these seconds, so whatever optimise() does besides evaluating counts against the rate.
struct Timed {
    OptimiseResult r;
    double seconds = 0;
};

Timed timedRun(const RunPlan& plan, OptimiseOptions o) {
    const auto t0 = Clock::now();
    // The time is filled in afterwards, since the clock may be read again only once optimise() has
    // returned. The steady clock keeps a change of the system time out of the figure.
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
        // The work is fixed and the time measured, so the number of evaluations asked for does not
        // depend on the machine: 200000 for the short plan, 40000 for the long one.
        o.maxEvaluations = n == 40 ? 200000 : 40000;
        // No explanations are asked for, here and in the other modes, so that making them does not
        // take up part of the measured time.
        o.explanationCount = 0;
        const Timed t = timedRun(plan, o);
        const double perSec = static_cast<double>(t.r.evaluations) / t.seconds;
        // The last column is the inverse of the rate in microseconds: 50000 evaluations per second
        // are 20.00 µs each.
        std::printf("| %zu entries | %llu | %.2f | %.0f | %.2f |\n", n,
                    static_cast<unsigned long long>(t.r.evaluations), t.seconds, perSec, 1e6 / perSec);
    }
    return 0;
}

int count(std::size_t entries, std::uint64_t evaluations) {
    OptimiseOptions o;
    o.threads = 1;
    o.maxEvaluations = evaluations;
    o.explanationCount = 0;
    const OptimiseResult r = optimise(openingPlan(entries), OptimiseGoal::duration(), o);
    std::printf("%llu\n", static_cast<unsigned long long>(r.evaluations));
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
    // The reproducible mode: an evaluation budget, as many per thread as one thread makes in
    // the time budget, the threads exchanging their bests by round numbers.
    const auto perThread = static_cast<std::uint64_t>(std::max(20000.0, one * seconds));
    std::cout << "\n| Threads (evaluation budget, " << perThread
              << " per thread) | Evaluations/s | Speed-up |\n|---|---|---|\n";
    for (int threads : {1, 2, 4, 8}) {
        OptimiseOptions o;
        o.threads = threads;
        o.maxEvaluations = static_cast<std::uint64_t>(threads) * perThread;
        o.explanationCount = 0;
        const Timed t = timedRun(plan, o);
        const double perSec = static_cast<double>(t.r.evaluations) / t.seconds;
        if (threads == 1) one = perSec;
        std::printf("| %d | %.0f | %.2f× |\n", threads, perSec, perSec / one);
    }
    return 0;
}

// Every plan is optimised afresh for each budget. A row does not continue the one before, and the
// total time is about the number of plans times the sum of the budgets.
int quality(const std::string& programDir, int threads, const std::vector<double>& budgets) {
    struct Named {
        std::string name;
        RunPlan plan;
    };
    std::vector<Named> plans;
    {
        // The session and its platform live only in this block. The plan is copied into the list,
        // so nothing below depends on them.
        RecordingPlatform platform;
        Session session(ProgramFolder(programDir), platform);
        // The order matters: runPlan() is asked only once the load has succeeded, and an empty
        // result from it is treated like a failed load.
        if (!session.LoadBauliste(programDir + "/saves/basic.pwf", true) || !session.runPlan()) {
            std::cerr << "Startplan nicht ladbar\n";
            return 1;
        }
        plans.push_back({"Startplan (27)", *session.runPlan()});
    }
    // The seeds are written out so that the same plans are drawn again on the next run, which
    // keeps its rows comparable. The names repeat the seed and size by hand and must be changed
    // along with the arguments.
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
            // A missing bound becomes 0. The gap column then prints 0.0 % instead of dividing by
            // zero, so a bound of zero length in the row marks that gap as meaningless.
            const std::int64_t bound = t.r.bound.value_or(0);
            // The improvement is relative to the original and the gap relative to the bound. An
            // original of 200000 s brought down to 190000 s is 5.00 %; against a bound of 180000 s
            // that is still 5.6 % away.
            std::printf("| %s | %s | %.0f s | %s | %.2f %% | %s | %.1f %% | %llu |\n", p.name.c_str(),
                        dauer(orig).c_str(), b, dauer(best).c_str(),
                        100.0 * static_cast<double>(orig - best) / orig, dauer(bound).c_str(),
                        bound > 0 ? 100.0 * static_cast<double>(best - bound) / bound : 0.0,
                        static_cast<unsigned long long>(t.r.evaluations));
            std::fflush(stdout);
        }
    return 0;
}

// ---- the stored table: bench/optimise/*.pwf with their best known orders in best/ ----

const int kSizes[] = {40, 100, 250};
// With the three sizes above this makes twelve plans, numbered from 1 within each size.
constexpr int kPerSize = 4;

// The writer and the reader of the table both get their file names here, so they have to change
// together with the stored files. The size is padded to three digits: 40 and 1 give p040-1, 250
// and 4 give p250-4.
std::string planName(int n, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "p%03d-%d", n, k);
    return name;
}

// A generated plan as a plan file (the sleep periods to the minute, as the file keeps them).
PlanData planData(const RunPlan& plan) {
    PlanData d;
    const CivilTime c = toCivil(plan.start);
    // Pads day, month, hour and minute to two digits: 5 becomes 05, while 12 stays as it is. The
    // year is written without it.
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    d.klickPuffer = plan.klickPuffer;
    d.uniStartZeitTag = two(c.day);
    d.uniStartZeitMonat = two(c.month);
    d.uniStartZeitJahr = std::to_string(c.year);
    // The start is passed on as hour and minute only, so any seconds in plan.start are not part of
    // the file.
    d.uniStartZeitStunden = two(c.hour);
    d.uniStartZeitMinuten = two(c.minute);
    d.tempMax = std::to_string(plan.temperature);
    d.speedfaktorX2 = plan.speedX2;
    for (const PlanEntry& e : plan.entries)
        d.items.push_back(tagOf(e));
    for (const cSchlafzeit& p : plan.sleep.periods())
        d.sleepRows.push_back({formatSleepRow(p.Startzeit), formatSleepRow(p.Endzeit)});
    return d;
}

int writePlans(const std::string& dir) {
    // Parent folders are made as needed and an existing folder is no error. The best/ folder that
    // table() reads is not made here.
    std::filesystem::create_directories(dir);
    for (int n : kSizes)
        for (int k = 1; k <= kPerSize; ++k) {
            const std::string path = dir + "/" + planName(n, k) + ".pwf";
            // The seed joins size and number, 4001 for the first plan of 40 and 25004 for the last
            // of 250, so no two plans share one and each can be generated again by itself. A
            // failed write stops the loop, and the files before it stay.
            if (!writeFreshPlanFile(path, planData(generated(static_cast<std::uint64_t>(n * 100 + k), n)))) {
                std::cerr << "nicht schreibbar: " << path << '\n';
                return 1;
            }
        }
    return 0;
}

// Each file gets a session of its own, so nothing carries over from the plan loaded before. The
// result is empty if the load fails or the session has no plan to run, and callers must check it.
std::optional<RunPlan> loadPlan(const std::string& programDir, const std::string& path) {
    RecordingPlatform platform;
    Session session(ProgramFolder(programDir), platform);
    if (!session.LoadBauliste(path, false)) return std::nullopt;
    return session.runPlan();
}

struct TablePlan {
    std::string name;
    RunPlan plan;
    std::int64_t bestKnown = 0;
};

std::vector<TablePlan> table(const std::string& programDir, const std::string& dir) {
    std::vector<TablePlan> out;
    for (int n : kSizes)
        for (int k = 1; k <= kPerSize; ++k) {
            const std::string name = planName(n, k);
            // PLANWERK_BENCH_PLANS="p100-3 p250-2": only these
            if (const char* only = std::getenv("PLANWERK_BENCH_PLANS");
                only && std::string(only).find(name) == std::string::npos)
                continue;
            const auto plan = loadPlan(programDir, dir + "/" + name + ".pwf");
            const auto best = loadPlan(programDir, dir + "/best/" + name + ".pwf");
            if (!plan || !best) {
                std::cerr << "nicht ladbar: " << name << '\n';
                continue;
            }
            RunInput in = best->input();
            out.push_back({name, *plan, simulate(in).totals.secsGone});
        }
    return out;
}

// A negative gap means the run found something better than the stored order: 990 against 1000
// gives -1.00 %. The reference must not be 0.
double gapOf(std::int64_t figure, std::int64_t reference) {
    return 100.0 * static_cast<double>(figure - reference) / static_cast<double>(reference);
}

// An order shorter than the best known one replaces it in DIR/best, so that the reference stays
// honest; the table goes on measuring against the figure it started with.
void keepIfBetter(const std::string& dir, const TablePlan& p, const OptimiseResult& r) {
    static std::map<std::string, std::int64_t> kept;
    const std::int64_t known = kept.count(p.name) ? kept[p.name] : p.bestKnown;
    if (r.best.totals.secsGone >= known) return;
    RunPlan better = p.plan;
    better.entries = r.entries;
    // A search under trial may go wrong: only the plan's own entries, in an order the palette
    // allows and ending when the search said, may stand as the best known.
    if (!test::sameSegments(p.plan.entries, r.entries) ||
        !test::buildsByHand(r.entries, p.plan.startState, test::Events::Applied) ||
        simulate(better.input()).totals.secsGone != r.best.totals.secsGone) {
        std::cerr << "nicht übernommen (keine gültige Umordnung): " << p.name << "\n";
        return;
    }
    const std::string path = dir + "/best/" + p.name + ".pwf";
    if (writeFreshPlanFile(path, planData(better))) {
        kept[p.name] = r.best.totals.secsGone;
        std::cerr << "kürzer: " << path << " " << r.best.totals.secsGone << " s\n";
    }
}

// The gap to the best known order after each time budget, 8 threads, and the bound's gap.
int gaps(const std::string& programDir, const std::string& dir, int threads,
         const std::vector<double>& budgets) {
    std::cout << "| Plan | Best known |";
    for (double b : budgets)
        std::cout << " " << b << " s |";
    std::cout << " Bound | Bound below best known |\n|---|---|";
    for (std::size_t i = 0; i <= budgets.size(); ++i)
        std::cout << "---|";
    std::cout << "---|\n";
    for (const TablePlan& p : table(programDir, dir)) {
        std::printf("| %s | %s |", p.name.c_str(), dauer(p.bestKnown).c_str());
        std::optional<std::int64_t> bound;
        for (double b : budgets) {
            OptimiseOptions o;
            o.threads = threads;
            o.seconds = b;
            o.explanationCount = 0;
            const OptimiseResult r = optimise(p.plan, OptimiseGoal::duration(), o);
            keepIfBetter(dir, p, r);
            bound = r.bound;
            std::printf(" %.2f %% |", gapOf(r.best.totals.secsGone, p.bestKnown));
            std::fflush(stdout);
        }
        const std::int64_t lb = bound.value_or(0);
        std::printf(" %s | %.1f %% |\n", dauer(lb).c_str(),
                    100.0 * static_cast<double>(p.bestKnown - lb) / p.bestKnown);
    }
    return 0;
}

// The same with evaluation budgets: reproducible on any machine, whatever its load.
int gapsByEvaluations(const std::string& programDir, const std::string& dir, int threads,
                      const std::vector<double>& budgets) {
    std::cout << "| Plan |";
    for (double b : budgets)
        std::cout << " " << b << " evaluations |";
    std::cout << "\n|---|";
    for (std::size_t i = 0; i < budgets.size(); ++i)
        std::cout << "---|";
    std::cout << "\n";
    const std::vector<TablePlan> plans = table(programDir, dir);
    const auto n = static_cast<double>(plans.size());
    std::vector<double> sums(budgets.size(), 0.0);
    for (const TablePlan& p : plans) {
        std::printf("| %s |", p.name.c_str());
        for (std::size_t k = 0; k < budgets.size(); ++k) {
            // PLANWERK_BENCH_SEEDS=N: the mean over seeds 1..N (the search's luck varies)
            const char* seedsText = std::getenv("PLANWERK_BENCH_SEEDS");
            const int seeds = std::max(1, seedsText ? std::atoi(seedsText) : 1);
            double gap = 0, seconds = 0;
            for (int seed = 1; seed <= seeds; ++seed) {
                OptimiseOptions o;
                o.threads = threads;
                o.seed = static_cast<std::uint64_t>(seed);
                o.maxEvaluations = static_cast<std::uint64_t>(budgets[k]);
                o.explanationCount = 0;
                const Timed t = timedRun(p.plan, o);
                keepIfBetter(dir, p, t.r);
                // PLANWERK_BENCH_EACH=1: every seed's gap on stderr
                if (std::getenv("PLANWERK_BENCH_EACH"))
                    std::fprintf(stderr, "%s %.0f seed %d: %.2f %%\n", p.name.c_str(), budgets[k], seed,
                                 gapOf(t.r.best.totals.secsGone, p.bestKnown));
                gap += gapOf(t.r.best.totals.secsGone, p.bestKnown) / seeds;
                seconds += t.seconds / seeds;
            }
            sums[k] += gap / static_cast<double>(n);
            std::printf(" %.2f %% (%.1f s) |", gap, seconds);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    std::printf("| **mean** |");
    for (double m : sums)
        std::printf(" %.2f %% |", m);
    std::printf("\n");
    return 0;
}

// The valid orders of each plan (saturated above 10^12) and what the optimiser makes of it with
// an evaluation budget, or with `seconds` a time budget (the branch and bound then runs on every
// thread): the branch and bound's share of the evaluations, and whether it proved.
int prove(const std::string& programDir, std::uint64_t budget, int threads,
          const std::vector<std::string>& files, double seconds) {
    std::cout
        << "| Plan | Movable entries | Valid orders | Evaluations | of them the branch and bound | Proven | "
           "Seconds |\n|---|---|---|---|---|---|---|\n";
    for (const std::string& f : files) {
        const auto plan = loadPlan(programDir, f);
        if (!plan) continue;
        const Segments segs(plan->entries, startCounters(plan->startState), 1'000'000'000'000ull);
        OptimiseOptions o;
        o.threads = threads;
        if (seconds > 0)
            o.seconds = seconds;
        else
            o.maxEvaluations = budget;
        o.explanationCount = 0;
        const Timed t = timedRun(*plan, o);
        // What the local search before it makes.
        std::uint64_t local = kLocalPerEntry * segs.movable.size();
        if (seconds <= 0)
            local = std::min(local, static_cast<std::uint64_t>(static_cast<double>(budget) * kLocalShare));
        std::printf("| %s | %zu | %llu | %llu | %llu | %s | %.1f |\n",
                    std::filesystem::path(f).stem().string().c_str(), segs.movable.size(),
                    static_cast<unsigned long long>(segs.total),
                    static_cast<unsigned long long>(t.r.evaluations),
                    static_cast<unsigned long long>(t.r.evaluations > local ? t.r.evaluations - local : 0),
                    t.r.exhaustive ? "ja" : "nein", t.seconds);
        std::fflush(stdout);
    }
    return 0;
}

// Every other order of the window [lo, lo + len) (inside one segment) that the dragging rules
// allow, each once (equal units are not told apart): the rules look at the counters alone.
std::vector<std::vector<PlanEntry>> windowOrders(const std::vector<PlanEntry>& order,
                                                 const UnitCounters& base, std::size_t lo, std::size_t len) {
    std::vector<std::vector<PlanEntry>> out;
    UnitCounters counters = base;
    for (std::size_t i = 0; i < lo; ++i)
        if (order[i].isUnit()) ++counters[static_cast<std::size_t>(order[i].unit)];
    std::array<std::int64_t, kUnitCount> left{};
    for (std::size_t i = lo; i < lo + len; ++i)
        ++left[static_cast<std::size_t>(order[i].unit)];
    std::vector<PlanEntry> w(len);
    auto walk = [&](auto& self, std::size_t k) -> void {
        if (k == len) {
            if (!std::equal(w.begin(), w.end(), order.begin() + static_cast<std::ptrdiff_t>(lo)))
                out.push_back(w);
            return;
        }
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            if (left[u] == 0 || !dragRefusal(static_cast<UnitId>(u), counters).empty()) continue;
            --left[u];
            ++counters[u];
            w[k] = PlanEntry::ofUnit(static_cast<UnitId>(u));
            self(self, k + 1);
            --counters[u];
            ++left[u];
        }
    };
    walk(walk, 0);
    return out;
}

// What sweeps of windows in every valid order add to a search's result: per plan and seed the
// gap before and after, the runs a sweep costs and how many windows gained.
// A budget that ends in "s" is a time budget in seconds.
int windows(const std::string& programDir, const std::string& dir, int threads, const std::string& budget,
            std::size_t len, int sweeps) {
    const char* seedsText = std::getenv("PLANWERK_BENCH_SEEDS");
    const int seeds = std::max(1, seedsText ? std::atoi(seedsText) : 1);
    std::cout
        << "| Plan | Seed | Search's evaluations | Gap | after sweep 1 | after the last | Sweeps | Runs | "
           "Windows that gained | Seconds |\n|---|---|---|---|---|---|---|---|---|---|\n";
    double before = 0, first = 0, after = 0, runsSum = 0;
    int count = 0;
    for (const TablePlan& p : table(programDir, dir)) {
        for (int seed = 1; seed <= seeds; ++seed) {
            OptimiseOptions o;
            o.threads = threads;
            o.seed = static_cast<std::uint64_t>(seed);
            if (!budget.empty() && budget.back() == 's')
                o.seconds = std::atof(budget.c_str());
            else
                o.maxEvaluations = static_cast<std::uint64_t>(std::atof(budget.c_str()));
            o.explanationCount = 0;
            const OptimiseResult r = optimise(p.plan, OptimiseGoal::duration(), o);
            const UnitCounters base = startCounters(p.plan.startState);
            const Segments segs(p.plan.entries, base, 1'000'000'000'000ull);
            const OptimiseGoal goal = OptimiseGoal::duration();
            std::vector<PlanEntry> cur = r.entries;
            Simulation sim;
            RunOutcome out;
            RunInput in = p.plan.input();
            auto eval = [&](const std::vector<PlanEntry>& order) -> std::optional<Score> {
                in.entries = order;
                sim.run(in, out, RunOptions{.resume = true});
                if (!keepsOutcomeRules(r.original, out)) return std::nullopt;
                return scoreOf(out, order, goal);
            };
            Score curScore = *eval(cur);
            const double g0 = gapOf(curScore.primary, p.bestKnown);
            double g1 = g0;
            std::uint64_t runs = 0, gained = 0;
            int done = 0;
            const auto t0 = Clock::now();
            for (; done < sweeps; ++done) {
                bool any = false;
                for (std::size_t s = 0; s < segs.at.size(); ++s) {
                    const auto [b, e] = segs.at[s];
                    if (segs.validOrders[s] < 2 || e - b < len) continue;
                    for (std::size_t lo = b; lo + len <= e; ++lo) {
                        std::optional<std::vector<PlanEntry>> win;
                        Score winScore = curScore;
                        for (const auto& w : windowOrders(cur, base, lo, len)) {
                            std::vector<PlanEntry> cand = cur;
                            std::copy(w.begin(), w.end(), cand.begin() + static_cast<std::ptrdiff_t>(lo));
                            const auto sc = eval(cand);
                            ++runs;
                            if (sc && *sc < winScore) {
                                winScore = *sc;
                                win = std::move(cand);
                            }
                        }
                        if (win) {
                            cur = std::move(*win);
                            curScore = winScore;
                            ++gained;
                            any = true;
                        }
                    }
                }
                if (done == 0) g1 = gapOf(curScore.primary, p.bestKnown);
                if (!any) {
                    ++done;
                    break;
                }
            }
            const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
            const double g = gapOf(curScore.primary, p.bestKnown);
            if (firstRuleBreak(cur, base)) std::cerr << "Regel verletzt: " << p.name << '\n';
            std::printf("| %s | %d | %llu | %.2f %% | %.2f %% | %.2f %% | %d | %llu | %llu | %.1f |\n",
                        p.name.c_str(), seed, static_cast<unsigned long long>(r.evaluations), g0, g1, g, done,
                        static_cast<unsigned long long>(runs), static_cast<unsigned long long>(gained), secs);
            std::fflush(stdout);
            before += g0;
            first += g1;
            after += g;
            runsSum += static_cast<double>(runs);
            ++count;
        }
    }
    if (count > 0)
        std::printf("| **mean** | | | %.2f %% | %.2f %% | %.2f %% | | %.0f | | |\n", before / count,
                    first / count, after / count, runsSum / count);
    return 0;
}

} // namespace

// The lower bound of each plan of the table (duration goal) against its best known order.
int boundGaps(const std::string& programDir, const std::string& dir) {
    std::cout << "| Plan | Best known | Bound | Gap | ms |\n|---|---|---|---|---|\n";
    std::vector<double> gaps;
    for (const TablePlan& p : table(programDir, dir)) {
        const RunOutcome original = simulate(p.plan.input());
        const auto t0 = Clock::now();
        const std::int64_t lb =
            lowerBound(p.plan, OptimiseGoal::duration(), original.negativeStocks(), original.totals.secsGone)
                .value_or(0);
        const double ms = std::chrono::duration<double>(Clock::now() - t0).count() * 1000;
        gaps.push_back(100.0 * static_cast<double>(p.bestKnown - lb) / static_cast<double>(p.bestKnown));
        std::printf("| %s | %s | %s | %.1f %% | %.1f |\n", p.name.c_str(), dauer(p.bestKnown).c_str(),
                    dauer(lb).c_str(), gaps.back(), ms);
    }
    std::sort(gaps.begin(), gaps.end());
    if (!gaps.empty())
        std::printf("| **median** | | | %.1f %% | |\n",
                    (gaps[(gaps.size() - 1) / 2] + gaps[gaps.size() / 2]) / 2);
    return 0;
}

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "rate") return rate();
    if (mode == "count" && argc > 3)
        return count(static_cast<std::size_t>(std::atoi(argv[2])), std::strtoull(argv[3], nullptr, 10));
    if (mode == "plans" && argc > 2) return writePlans(argv[2]);
    if ((mode == "gaps" || mode == "gaps-evaluations") && argc > 4) {
        std::vector<double> budgets;
        for (int i = 5; i < argc; ++i)
            budgets.push_back(std::atof(argv[i]));
        if (mode == "gaps") {
            if (budgets.empty()) budgets = {0.5, 1, 3, 10};
            return gaps(argv[2], argv[3], std::atoi(argv[4]), budgets);
        }
        if (budgets.empty()) budgets = {1e5, 1e6};
        return gapsByEvaluations(argv[2], argv[3], std::atoi(argv[4]), budgets);
    }
    if (mode == "bound" && argc > 3) return boundGaps(argv[2], argv[3]);
    if (mode == "windows" && argc > 6)
        return windows(argv[2], argv[3], std::atoi(argv[4]), argv[5],
                       static_cast<std::size_t>(std::atoi(argv[6])), argc > 7 ? std::atoi(argv[7]) : 1);
    if (mode == "bound-file" && argc > 3) {
        const auto plan = loadPlan(argv[2], argv[3]);
        if (!plan) return 1;
        const RunOutcome out = simulate(plan->input());
        const auto lb = lowerBound(*plan, OptimiseGoal::duration(), out.negativeStocks(), out.totals.secsGone)
                            .value_or(0);
        std::printf(
            "%s: %s, bound %s, gap %.1f %%\n", argv[3], dauer(out.totals.secsGone).c_str(), dauer(lb).c_str(),
            100.0 * static_cast<double>(out.totals.secsGone - lb) / static_cast<double>(out.totals.secsGone));
        return 0;
    }
    if ((mode == "prove" || mode == "prove-seconds") && argc > 4) {
        const std::vector<std::string> files(argv + 4, argv + argc);
        if (mode == "prove-seconds") return prove(argv[2], 0, 8, files, std::atof(argv[3]));
        return prove(argv[2], static_cast<std::uint64_t>(std::atof(argv[3])), 8, files, 0);
    }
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
