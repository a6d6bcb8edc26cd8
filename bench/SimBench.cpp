// Speed of the run, the loader and the saver on plans of realistic and of extreme length.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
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
