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

UnitId entryAt(std::size_t i) {
    const char* code =
        i < std::size(kOpening) ? kOpening[i] : kCycle[(i - std::size(kOpening)) % std::size(kCycle)];
    return *pw::unitByCode(code);
}

std::string benchDir() {
    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("pw-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "saves");
        return d.string();
    }();
    return dir;
}

struct Fixture {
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

void BM_Simulate(benchmark::State& state) {
    Fixture f(static_cast<std::size_t>(state.range(0)));
    if (!f.session.Simulate(false) || !f.platform.calls.empty())
        state.SkipWithError("the plan is not message-free");
    for (auto _ : state)
        benchmark::DoNotOptimize(f.session.Simulate(false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_entry_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Simulate)->Arg(254)->Arg(9999)->Unit(benchmark::kMicrosecond);

// The typed run alone, without any text: what the optimiser evaluates.
void BM_Run(benchmark::State& state) {
    Fixture f(static_cast<std::size_t>(state.range(0)));
    const pw::RunPlan plan = *f.session.runPlan();
    const pw::RunInput in = plan.input();
    pw::Simulation sim;
    pw::RunOutcome out;
    for (auto _ : state) {
        sim.run(in, out);
        benchmark::DoNotOptimize(out.totals.secsGone);
    }
    if (out.negativeStocks) state.SkipWithError("the plan is not message-free");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_entry_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Run)->Arg(40)->Arg(254)->Arg(9999)->Unit(benchmark::kMicrosecond);

// The same run recording its facts, as the window's runs do.
void BM_RunFacts(benchmark::State& state) {
    Fixture f(static_cast<std::size_t>(state.range(0)));
    const pw::RunPlan plan = *f.session.runPlan();
    const pw::RunInput in = plan.input();
    pw::Simulation sim;
    pw::RunOutcome out;
    for (auto _ : state) {
        sim.run(in, out, pw::RunOptions{true});
        benchmark::DoNotOptimize(out.facts.states.data());
    }
}
BENCHMARK(BM_RunFacts)->Arg(254)->Arg(9999)->Unit(benchmark::kMicrosecond);

// The run and the schedule's texts, without the session around them.
void BM_RunAndTexts(benchmark::State& state) {
    Fixture f(static_cast<std::size_t>(state.range(0)));
    const pw::RunPlan plan = *f.session.runPlan();
    const pw::RunInput in = plan.input();
    pw::Simulation sim;
    pw::RunOutcome out;
    pw::Schedule schedule;
    for (auto _ : state) {
        sim.run(in, out);
        pw::formatSchedule(in, out, schedule);
        benchmark::DoNotOptimize(pw::formatResults(out.totals));
    }
}
BENCHMARK(BM_RunAndTexts)->Arg(254)->Unit(benchmark::kMicrosecond);

// 9999 entries and 9999 nights (23:00 to 07:00, one a day from the start on): every wait asks
// the periods where it lands.
void BM_RunSleep(benchmark::State& state) {
    Fixture f(9999);
    pw::RunPlan plan = *f.session.runPlan();
    std::vector<pw::cSchlafzeit> nights;
    const pw::DateTime day0{plan.start.secs / 86400 * 86400};
    for (int d = 0; d < 9999; ++d) {
        pw::cSchlafzeit p;
        p.Init(day0.plusSeconds(d * 86400LL + 23 * 3600), day0.plusSeconds(d * 86400LL + 31 * 3600));
        nights.push_back(p);
    }
    plan.sleep = pw::SleepPeriods(nights);
    const pw::RunInput in = plan.input();
    pw::Simulation sim;
    pw::RunOutcome out;
    for (auto _ : state) {
        sim.run(in, out);
        benchmark::DoNotOptimize(out.totals.secsGone);
    }
}
BENCHMARK(BM_RunSleep)->Unit(benchmark::kMillisecond);

void BM_SaveBauliste(benchmark::State& state) {
    Fixture f(static_cast<std::size_t>(state.range(0)));
    const std::string path = benchDir() + "/saves/save.pwf";
    for (auto _ : state) {
        std::filesystem::remove(path);
        f.session.SaveBauliste(path);
    }
}
BENCHMARK(BM_SaveBauliste)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_LoadAndRun(benchmark::State& state) {
    const std::string path = benchDir() + "/saves/load.pwf";
    {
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
