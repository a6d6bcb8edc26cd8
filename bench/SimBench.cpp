// Speed of the run, the loader and the saver on plans of realistic and of extreme length.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "sim/RunText.h"
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using pw::UnitId;

// A plausible opening (mines, power, factories, lab, shipyard), then defence and satellites,
// whose costs do not grow, so that even 9999 entries stay a plan without messages.
const char* const kOpening[] = {"GM", "GM", "GS", "GK", "GM", "GS", "GK", "GM", "GS", "GD",
                                "GK", "GS", "GM", "GD", "GS", "GK", "GM", "GD", "GS", "GR",
                                "GR", "GF", "GS", "GW", "GM", "GK", "GS", "GD"};
const char* const kCycle[] = {"WR", "WS", "WR", "WR", "WS", "WR"};

// From entry 28 on, the six-code cycle repeats: 28 gives cycle[0], WR, 29 gives WS, and 34 starts
// again at WR. The result of unitByCode is dereferenced unchecked, so every code in both tables
// must be one it knows.
UnitId entryAt(std::size_t i) {
    const char* code =
        i < std::size(kOpening) ? kOpening[i] : kCycle[(i - std::size(kOpening)) % std::size(kCycle)];
    return *pw::unitByCode(code);
}

std::string benchDir() {
    // The static initialiser creates the directory on the first call alone; later calls return the
    // same path. The process id keeps benchmark processes running at the same time out of each
    // other's files.
    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("pw-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "saves");
        return d.string();
    }();
    return dir;
}

struct Fixture {
    // Declared before session, which is constructed with a reference to it: members are built in
    // order of declaration and destroyed in reverse.
    pw::RecordingPlatform platform;
    pw::Session session{pw::ProgramFolder(benchDir()), platform};
    explicit Fixture(std::size_t entries) {
        session.setDateBox(0, "05");
        session.setDateBox(1, "03");
        session.setDateBox(2, "2007");
        for (std::size_t i = 0; i < entries; ++i)
            session.LV_Bauliste_DragDrop(entryAt(i));
        session.setTempMax("11");
    }
};

void countPerEntry(benchmark::State& state, std::int64_t entries) {
    state.SetItemsProcessed(state.iterations() * entries);
    // Rate and invert together give elapsed seconds divided by entries, so 1 ms per iteration over
    // 9999 entries comes out near 1e-7, shown as about 100n.
    state.counters["per_entry_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations() * entries),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Simulate(benchmark::State& state) {
    Fixture f(static_cast<std::size_t>(state.range(0)));
    // One run ahead of the timing: it must succeed and leave the platform without a recorded call.
    // Skipping with an error here keeps the loop below from executing.
    if (!f.session.Simulate(false) || !f.platform.calls.empty())
        state.SkipWithError("the plan is not message-free");
    for (auto _ : state)
        benchmark::DoNotOptimize(f.session.Simulate(false));
    countPerEntry(state, state.range(0));
}
BENCHMARK(BM_Simulate)->Arg(254)->Arg(9999)->Unit(benchmark::kMicrosecond);

enum class Extra { None, Facts, Texts };

// The typed run on one reused workspace, alone (what the optimiser evaluates), recording its
// facts (as the window's runs do), or with the schedule's texts.
void runTyped(benchmark::State& state, const pw::RunPlan& plan, Extra extra) {
    const pw::RunInput in = plan.input();
    // Workspace, outcome and schedule live outside the loop, so storage they have grown can serve
    // again and the timing shows the run more than allocation.
    pw::Simulation sim;
    pw::RunOutcome out;
    pw::Schedule schedule;
    for (auto _ : state) {
        sim.run(in, out, pw::RunOptions{extra == Extra::Facts});
        if (extra == Extra::Texts) {
            pw::formatSchedule(in, out, schedule);
            benchmark::DoNotOptimize(pw::formatResults(out.totals));
        }
        benchmark::DoNotOptimize(out.totals.secsGone);
    }
    // Checked after the loop because only a run fills the outcome; the input never changes, so the
    // last run speaks for all of them.
    if (out.negativeStocks()) state.SkipWithError("the plan is not message-free");
    countPerEntry(state, static_cast<std::int64_t>(plan.entries.size()));
}

void BM_Run(benchmark::State& state) {
    // The temporary Fixture lives until the full expression ends, thus until runTyped returns, and
    // its construction stays outside the timed loop.
    runTyped(state, *Fixture(static_cast<std::size_t>(state.range(0))).session.runPlan(), Extra::None);
}
BENCHMARK(BM_Run)->Arg(40)->Arg(254)->Arg(9999)->Unit(benchmark::kMicrosecond);

void BM_RunFacts(benchmark::State& state) {
    runTyped(state, *Fixture(static_cast<std::size_t>(state.range(0))).session.runPlan(), Extra::Facts);
}
BENCHMARK(BM_RunFacts)->Arg(40)->Arg(254)->Arg(9999)->Unit(benchmark::kMicrosecond);

void BM_RunAndTexts(benchmark::State& state) {
    runTyped(state, *Fixture(static_cast<std::size_t>(state.range(0))).session.runPlan(), Extra::Texts);
}
BENCHMARK(BM_RunAndTexts)->Arg(254)->Unit(benchmark::kMicrosecond);

// 9999 entries and 9999 nights (23:00 to 07:00, one a day from the start on): every wait asks
// the periods where it lands.
void BM_RunSleep(benchmark::State& state) {
    // A copy, since the sleep periods are replaced below and the Fixture is gone after this
    // statement.
    pw::RunPlan plan = *Fixture(9999).session.runPlan();
    std::vector<pw::cSchlafzeit> nights;
    // Integer division drops the time of day: a start at 12:30 goes back 45000 s to midnight.
    const pw::DateTime day0{plan.start.secs / 86400 * 86400};
    for (int d = 0; d < 9999; ++d) {
        pw::cSchlafzeit p;
        // Hour 31 is 07:00 on the following day. Night 0 ends at hour 31 and night 1 begins at
        // hour 47, so the periods are in order and never overlap.
        p.Init(day0.plusSeconds(d * 86400LL + 23 * 3600), day0.plusSeconds(d * 86400LL + 31 * 3600));
        nights.push_back(p);
    }
    plan.sleep = pw::SleepPeriods(nights);
    runTyped(state, plan, Extra::None);
}
BENCHMARK(BM_RunSleep)->Unit(benchmark::kMillisecond);

void BM_SaveBauliste(benchmark::State& state) {
    Fixture f(static_cast<std::size_t>(state.range(0)));
    const std::string path = benchDir() + "/saves/save.pwf";
    for (auto _ : state) {
        // Each iteration saves to a path that doesn't exist yet; the removal counts towards the
        // measured time.
        std::filesystem::remove(path);
        f.session.SaveBauliste(path);
    }
}
BENCHMARK(BM_SaveBauliste)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_LoadAndRun(benchmark::State& state) {
    const std::string path = benchDir() + "/saves/load.pwf";
    {
        // This Fixture only writes the file and is destroyed before the timing, which uses a
        // separate session that gets its plan from the file.
        Fixture f(static_cast<std::size_t>(state.range(0)));
        f.session.SaveBauliste(path);
    }
    pw::RecordingPlatform platform;
    pw::Session session{pw::ProgramFolder(benchDir()), platform};
    for (auto _ : state)
        benchmark::DoNotOptimize(session.LoadBauliste(path, false));
}
BENCHMARK(BM_LoadAndRun)->Arg(254)->Arg(9999)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
