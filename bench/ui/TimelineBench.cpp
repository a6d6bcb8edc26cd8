// Painting the timeline with its curves: the whole plan of 254 and of 9999 entries, and one
// zoom step (a wheel notch around the middle, then the repaint). Offscreen, into an image of the
// window's default size.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "persist/PlanFile.h"
#include "ui/TimelineView.h"
#include "util/DateTime.h"
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

const char* const kOpening[] = {"GM", "GM", "GS", "GK", "GM", "GS", "GK", "GM", "GS", "GD",
                                "GK", "GS", "GM", "GD", "GS", "GK", "GM", "GD", "GS", "GR",
                                "GR", "GF", "GS", "GW", "GM", "GK", "GS", "GD"};
const char* const kCycle[] = {"WR", "WS", "WR", "WR", "WS", "WR"};

struct PlanRun {
    std::unique_ptr<pw::RecordingPlatform> platform = std::make_unique<pw::RecordingPlatform>();
    std::unique_ptr<pw::Session> session;
};

const char* codeAt(std::size_t i) {
    return i < std::size(kOpening) ? kOpening[i] : kCycle[(i - std::size(kOpening)) % std::size(kCycle)];
}

// The plan of the run benchmarks with `sleeps` periods of 20 minutes, one every two hours from
// the start, loaded from its file and run with its facts.
PlanRun runPlan(std::size_t entries, std::size_t sleeps = 0) {
    const auto dir = std::filesystem::temp_directory_path() / ("pw-tlbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "saves");
    std::string file = "[Einstellungen]\r\nKlickPuffer=5\r\nUniStartZeitTag=05\r\nUniStartZeitMonat=03\r\n"
                       "UniStartZeitJahr=2007\r\nUniStartZeitStunden=12\r\nUniStartZeitMinuten=30\r\n"
                       "TempMax=11\r\nShowDesc=1\r\nSpeedfaktor_X2=0\r\n[Bauliste]\r\nItemCount=" +
                       std::to_string(entries) + "\r\n";
    for (std::size_t i = 0; i < entries; ++i)
        file += pw::planItemKey("Item_", i + 1) + "=" + codeAt(i) + "\r\n";
    file += "[Schlafzeiten]\r\nItemCount=" + std::to_string(sleeps) + "\r\n";
    const pw::DateTime first = *pw::makeDateTime(2007, 3, 5, 14, 0);
    for (std::size_t i = 0; i < sleeps; ++i) {
        const pw::DateTime from = first.plusSeconds(static_cast<std::int64_t>(i) * 7200);
        file += pw::planItemKey("Item_", i + 1) + "=" + pw::formatSleepRow(from) + "\r\n" +
                pw::planItemKey("SubItem_", i + 1) + "=" + pw::formatSleepRow(from.plusSeconds(1200)) +
                "\r\n";
    }
    const std::string path = (dir / "saves" / "bench.pwf").string();
    std::ofstream(path, std::ios::binary) << file;
    PlanRun run;
    run.session = std::make_unique<pw::Session>(pw::ProgramFolder(dir.string()), *run.platform);
    run.session->LoadBauliste(path, true);
    std::filesystem::remove_all(dir);
    return run;
}

pw::ui::TimelineData planData(std::size_t entries, std::size_t sleeps = 0) {
    const PlanRun run = runPlan(entries, sleeps);
    if (!run.session->lastPlan() || !run.session->lastOutcome()) return {};
    return pw::ui::TimelineData::fromRun(*run.session->lastPlan(), *run.session->lastOutcome());
}

struct Painted {
    pw::ui::TimelineView view;
    QImage image;
    explicit Painted(std::size_t entries, std::size_t sleeps = 0) {
        view.resize(view.sizeHint());
        view.setData(planData(entries, sleeps));
        view.showWholePlan();
        image = QImage(view.size(), QImage::Format_RGB32);
    }
    void paint() {
        QPainter p(&image);
        view.paintTo(p, view.timeline(), true);
    }
};

void BM_PaintWholePlan(benchmark::State& state) {
    Painted f(static_cast<std::size_t>(state.range(0)));
    if (f.view.data().bars.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("no run");
    for (auto _ : state)
        f.paint();
}
BENCHMARK(BM_PaintWholePlan)->Arg(254)->Arg(9999)->Unit(benchmark::kMillisecond);

// The largest plan with as many sleep periods, each of them inside the run.
void BM_PaintWholePlanWithSleep(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Painted f(n, n);
    if (f.view.data().bars.size() != n || f.view.data().sleep.size() != n) state.SkipWithError("no run");
    for (auto _ : state)
        f.paint();
}
BENCHMARK(BM_PaintWholePlanWithSleep)->Arg(9999)->Unit(benchmark::kMillisecond);

// Alternating in and out keeps the zoom within the same few levels for every repetition.
void BM_ZoomStep(benchmark::State& state) {
    Painted f(static_cast<std::size_t>(state.range(0)));
    const double middle = f.view.timeline().plotLeft() + f.view.timeline().plotWidth() / 2;
    bool in = true;
    for (auto _ : state) {
        f.view.timeline().zoomAt(middle, in ? 1.25 : 0.8);
        in = !in;
        f.paint();
    }
}
BENCHMARK(BM_ZoomStep)->Arg(254)->Arg(9999)->Unit(benchmark::kMillisecond);

// A closer look: a tenth of the 9999-entry plan, where labels fit and bars are wide.
void BM_PaintTenthOfPlan(benchmark::State& state) {
    Painted f(9999);
    f.view.timeline().zoomAt(f.view.timeline().plotLeft(), 10);
    for (auto _ : state)
        f.paint();
}
BENCHMARK(BM_PaintTenthOfPlan)->Unit(benchmark::kMillisecond);

// What following a run costs: the timeline's data made from the run's facts.
void BM_TimelineDataFromRun(benchmark::State& state) {
    const PlanRun run = runPlan(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pw::ui::TimelineData::fromRun(*run.session->lastPlan(), *run.session->lastOutcome()));
}
BENCHMARK(BM_TimelineDataFromRun)->Arg(254)->Arg(9999)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
