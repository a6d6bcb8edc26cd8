// The window closed while a web skin downloads from a slow server (each picture takes seconds):
// the download ends with the window and the process exits, instead of fetching the other pictures
// without a window. The program runs as a child process (this test binary in its child mode, with
// the real window, session, platform and web client) against a server in the test's process.
#include "ClosingWindow.h"
#include "LocalHttpServer.h"
#include "NetPlatform.h"
#include "TestFolders.h"
#include "app/Session.h"
#include "persist/Ini.h"
#include "ui/QtPlatform.h"
#include "ui/frmMain.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace pw::test {
namespace {

constexpr const char* kChildMode = "--window-closed-during-download";

// The desktop platform without its message boxes, which no one would answer here.
class QuietPlatform : public ui::QtPlatform {
  public:
    using QtPlatform::QtPlatform;
    void message(const std::string&, const std::string&, MsgIcon) override {}
    bool askYesNo(const std::string&, const std::string&, MsgIcon) override { return false; }
};

TEST(ClosingWindow, ADownloadEndsWithTheWindowAndTheProcessExits) {
    ProgramDir program;
    WebDir web;
    LocalHttpServer server{web.qpath()};
    ASSERT_TRUE(server.start());
    server.setDelayMs(3000); // 24 pictures: over a minute, were the download to go on

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QString::fromLatin1(kChildMode), server.url(QStringLiteral("/skin")),
                        QString::fromStdString(program.path())});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start();
    ASSERT_TRUE(child.waitForStarted());
    QEventLoop loop; // the server answers from this loop while the child runs
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    const qint64 took = clock.elapsed();
    const bool ended = child.state() == QProcess::NotRunning;
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(ended) << "still running 20 s after the window was closed";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    // The window closes half a second after the start: the picture in flight is given up then.
    EXPECT_LT(took, 3000);
    EXPECT_GE(server.requests.size(), 1);
    EXPECT_LE(server.requests.size(), 2);
    EXPECT_FALSE(exists(program.path() + "/img/skins/temp_webskin/gebaeude/2.gif"));
    // The skin shown, the standard one, is the one remembered.
    EXPECT_EQ(ReadINI("Skinsettings", "Mode", program.path() + "/config.cfg"), "1");
}

// "Abbrechen" in the download's progress box while the first picture is on its way: the download
// ends at once, nothing more is fetched, and the standard skin shown before stays the one chosen.
TEST(ClosingWindow, TheProgressBoxCancelsTheDownload) {
    ProgramDir program;
    WebDir web;
    LocalHttpServer server{web.qpath()};
    ASSERT_TRUE(server.start());
    server.setDelayMs(3000);
    NetPlatform platform;
    Session session(ProgramFolder(program.path()), platform);
    ui::frmMain window(session);
    session.startup();
    QString buttonText;
    QTimer::singleShot(300, &window, [&] {
        auto* box = window.findChild<QProgressDialog*>(QStringLiteral("SkinDownload"));
        ASSERT_NE(box, nullptr);
        auto* cancel = box->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        buttonText = cancel->text();
        cancel->click();
    });
    QElapsedTimer clock;
    clock.start();
    session.selectSkinOption(SkinOption::Web);
    session.setSkinAddress(server.address("/skin"));
    session.Cmd_ApplySkin_Click();
    EXPECT_LT(clock.elapsed(), 2000); // not the three seconds of the picture in flight
    EXPECT_EQ(buttonText, QStringLiteral("Abbrechen"));
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(platform.of("question").empty());
    EXPECT_FALSE(session.skin().downloading);
    EXPECT_EQ(session.skin().option, SkinOption::Standard);
    EXPECT_EQ(session.pictures().back().path.rfind(program.path() + "/img/skins/standard/", 0), 0u);
    const auto* box = window.findChild<QProgressDialog*>(QStringLiteral("SkinDownload"));
    EXPECT_TRUE(box == nullptr || !box->isVisible());
}

} // namespace

bool isClosingWindowChild(int argc, char** argv) {
    return argc == 4 && std::string(argv[1]) == kChildMode;
}

// The program as started, then the web skin applied and the window closed while its first
// picture is still on the way.
int runClosingWindowChild(char** argv) {
    const QString address = QString::fromLocal8Bit(argv[2]);
    const std::string folder = argv[3];
    QuietPlatform platform(QStringLiteral(PW_BUILD_PROGRAM_DIR));
    Session session(ProgramFolder(folder), platform);
    ui::frmMain window(session);
    platform.setDialogParent(&window);
    session.startup();
    QTimer::singleShot(0, &window, [&] {
        session.selectSkinOption(SkinOption::Web);
        session.setSkinAddress(address.toStdString());
        session.Cmd_ApplySkin_Click();
    });
    QTimer::singleShot(500, &window, &QWidget::close);
    return QApplication::exec();
}

} // namespace pw::test
