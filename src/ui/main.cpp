// planwerk: the desktop program. Composes the program folder, the Qt platform, the session
// and the main window, and runs the start-up before the event loop.
#include "app/ProgramFolder.h"
#include "app/Session.h"
#include "ui/QtPlatform.h"
#include "ui/frmMain.h"
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <new>

namespace {

// The last wall behind the commands' own: memory that runs out in an event handler outside them
// ends the program, but only after the plan is written as a fresh autosave.
class Application : public QApplication {
  public:
    using QApplication::QApplication;
    pw::Session* session = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            if (session) session->writeEmergencyAutosave();
            QCoreApplication::exit(1);
            return false;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PlanWerk"));
    // The program speaks German whatever the desktop's language: Qt's own dialogs too.
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    const std::string programDir =
        pw::ProgramFolder::executableDir(QCoreApplication::applicationDirPath().toStdString());
    pw::ui::QtPlatform platform;
    pw::Session session(pw::ProgramFolder(programDir, pw::ProgramFolder::defaultUserDir(programDir)),
                        platform);
    app.session = &session;
    pw::ui::frmMain window(session);
    platform.setDialogParent(&window);

    session.startup(); // shows the window once the skin is loaded
    window.show();
    return QApplication::exec(); // closing the window runs the session's shutdown
}
