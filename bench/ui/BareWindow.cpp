// A bare Qt Widgets window of the same size: the yardstick for the program's start-up.
//   bare_qt_window           an empty window
//   bare_qt_window --label   the same window showing one label (the font database is loaded)
// Both quit once the window has been painted for the first time, as planwerk_ui_bench does, and
// print that moment as it does (bench/ui/PaintedAt.h).
#include "PaintedAt.h"
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

// Quits right after the window's first paint.
class QuitAfterPaint : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, [] {
                pw::bench::printPaintedAt();
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(858, 311);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) new QLabel(QStringLiteral("PlanWerk"), &window);
    QuitAfterPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
