// A bare Qt Widgets window of the same size: the yardstick for the program's start-up.
//   bare_qt_window           an empty window
//   bare_qt_window --label   the same window showing one label (the font database is loaded)
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(858, 311);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
        auto* label = new QLabel(QStringLiteral("PlanWerk"), &window);
        label->move(8, 8);
    }
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
