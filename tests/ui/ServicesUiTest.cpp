// A start of the window loads neither Qt Network nor Qt Multimedia: they come with the
// services module on the first download, fetch or sound. Nor does it load the picture format
// plugins it has no picture for.
#include "UiFixture.h"
#include "ui/QtPlatform.h"
#include <QFile>

using namespace pw;
using pw::test::UiFixture;

namespace {

bool loaded(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) qFatal("no /proc/self/maps");
    return maps.readAll().contains(library);
}

} // namespace

class ServicesUiTest : public QObject {
    Q_OBJECT

  private slots:
    // Before anything else in this process: Qt's own pictures (the menu bar's extension icon,
    // the group frames' picture) read by content would load every format's plugin.
    void aStartLoadsNoPictureFormatItDoesNotRead() {
        UiFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QVERIFY(!f.window->grab().isNull()); // painted, frames and all
        for (const char* plugin : {"libqjpeg", "libqgif", "libqsvg"})
            QVERIFY2(!loaded(plugin), plugin);
    }

    void networkAndSoundLoadOnFirstUse() {
        ui::QtPlatform platform(QStringLiteral(PW_BUILD_PROGRAM_DIR));
        UiFixture f; // the window and the whole start-up
        f.drop(UnitId::MetallMine);
        f.session->Cmd_Simulate_Click();
        QVERIFY(!loaded("libQt6Network"));
        QVERIFY(!loaded("libQt6Multimedia"));

        // Nothing listens on port 1 of this machine: the fetch fails at once, after loading.
        QCOMPARE(platform.fetchText("http://127.0.0.1:1/planwerkversion.txt"), std::nullopt);
        QVERIFY(platform.services());
        QVERIFY(loaded("libQt6Network"));
        QVERIFY(loaded("libQt6Multimedia"));
    }

    void withoutTheModuleSoundsBeepAndFetchesFail() {
        ui::QtPlatform platform(QStringLiteral("/nonexistent"));
        QCOMPARE(platform.fetchText("http://127.0.0.1:1/planwerkversion.txt"), std::nullopt);
        QCOMPARE(platform.services(), nullptr);
        platform.playSound(PW_BUILD_PROGRAM_DIR "/mfx/alert.wav"); // the beep, no crash
    }
};

QTEST_MAIN(ServicesUiTest)
#include "ServicesUiTest.moc"
