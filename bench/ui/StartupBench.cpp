// The desktop program's start-up to its shown window, and "Simulation starten" until the
// window has painted the results. Runs the same composition as the program on a program folder
// given on the command line and quits as soon as the window has been painted once.
//   planwerk_ui_bench FOLDER            start-up only (timed from outside as a whole process)
//   planwerk_ui_bench FOLDER PLAN.pwf   also loads the plan and times 50 simulate clicks
// With PW_PAINTED_AT set it prints the moment the first paint was done (bench/ui/PaintedAt.h).
#include "PaintedAt.h"
#include "app/ProgramFolder.h"
#include "app/Session.h"
#include "ui/QtPlatform.h"
#include "ui/frmMain.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Calls back on every paint of the watched window.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(std::function<void()> painted) : painted_(std::move(painted)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> painted_;
};

// The resident memory now, in MiB (Linux).
double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer phase;
    phase.start();
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const qint64 tApp = phase.nsecsElapsed();
    const double mApp = residentMiB();
    pw::ui::QtPlatform platform;
    pw::Session session(pw::ProgramFolder(argv[1]), platform);
    pw::ui::frmMain window(session);
    const qint64 tWindow = phase.nsecsElapsed();
    const double mWindow = residentMiB();
    session.startup();
    const qint64 tStartup = phase.nsecsElapsed();
    const double mStartup = residentMiB();
    window.show();
    const qint64 tShown = phase.nsecsElapsed();
    if (qEnvironmentVariableIsSet("PW_BENCH_PHASES"))
        std::printf("application %.1f ms %.1f MiB, window built %.1f ms %.1f MiB, start-up %.1f ms %.1f MiB, "
                    "shown %.1f ms\n",
                    tApp / 1e6, mApp, (tWindow - tApp) / 1e6, mWindow, (tStartup - tWindow) / 1e6, mStartup,
                    (tShown - tStartup) / 1e6);
    if (argc >= 3) {
        session.LoadBauliste(argv[2], true);
        auto* button = window.findChild<QPushButton*>(QStringLiteral("Cmd_Simulate"));
        std::vector<double> ms;
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer t;
            t.start();
            button->click();
            window.repaint(); // paints synchronously, including the filled lists
            ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("simulate+paint: median %.2f ms, min %.2f ms, max %.2f ms (%zu schedule lines)\n",
                    ms[ms.size() / 2], ms.front(), ms.back(), session.schedule().lines.size());
    }
    // Ends right after the window's first paint (the offscreen platform paints on its first
    // expose). exit() rather than quit(): quit() would close the window and time the shutdown too.
    bool painted = false;
    PaintWatch watch([&] {
        if (painted) return;
        painted = true;
        if (qEnvironmentVariableIsSet("PW_BENCH_PHASES"))
            std::printf("painted %.1f ms after main, %.1f MiB\n", phase.nsecsElapsed() / 1e6, residentMiB());
        QTimer::singleShot(0, &app, [] {
            pw::bench::printPaintedAt();
            QCoreApplication::exit(0);
        });
    });
    window.installEventFilter(&watch);
    return QApplication::exec();
}
