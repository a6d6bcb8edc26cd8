// The "&Datei" menu: saving the plan to a file and loading it back, the file names coming
// from the recording platform in place of the dialogs.
#include "UiFixture.h"
#include "ui/QtPlatform.h"
#include <QFile>
#include <QLineEdit>

using namespace pw;
using pw::test::UiFixture;

// Takes a plan through the file menu and back: saved, cleared, changed and loaded again, with the
// file and the window checked along the way. The fixture's platform supplies the file name that a
// dialog would ask for, so it has to be set before each menu command.
class FilesUiTest : public QObject {
    Q_OBJECT

  private slots:
    void dialogFilterInQtForm() {
        QCOMPARE(ui::qtFileFilter(Session::kFileFilter), QStringLiteral("PlanWerk Save-Files (*.pwf)"));
    }

    void saveAndLoadThroughTheMenu() {
        UiFixture f;
        const std::string file = f.folder.file("plan.pwf");
        f.drop(UnitId::MetallMine);
        f.drop(UnitId::SolarKraftWerk);
        QLineEdit* tempMax = f.find<QLineEdit>("txt_TempMax");
        // Selecting first makes the keys replace the old text. Typing also raises the edit signals
        // that setText would not, and the minimum follows to 0.
        tempMax->selectAll();
        QTest::keyClicks(tempMax, QStringLiteral("40"));
        QCOMPARE(f.find<QLineEdit>("txt_TempMin")->text(), QStringLiteral("0"));

        f.platform.fileNames = {file};
        QCOMPARE(f.action("mnu_Datei_Speichern")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        f.action("mnu_Datei_Speichern")->trigger();
        QFile saved(QString::fromStdString(file));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // Searching the raw bytes checks the format itself, which a load by the same program could
        // not.
        QVERIFY(bytes.contains("Item_001=GM"));
        QVERIFY(bytes.contains("TempMax=40"));

        f.action("mnu_DateiNeu")->trigger();
        // A different value is typed so that the 40 after loading can come only from the file.
        tempMax->selectAll();
        QTest::keyClicks(tempMax, QStringLiteral("11"));
        QCOMPARE(f.list("LV_Bauliste")->topLevelItemCount(), 0);

        f.platform.fileNames = {file};
        f.action("mnu_DateiLaden")->trigger();
        QCOMPARE(f.list("LV_Bauliste")->topLevelItemCount(), 2);
        QCOMPARE(tempMax->text(), QStringLiteral("40"));
        QCOMPARE(f.text("LBL_SKW_Stufe"), QStringLiteral("1"));
        QCOMPARE(f.window->windowTitle(),
                 QStringLiteral("PlanWerk  |  Sternreich Aufbau-Simulator      ( plan.pwf )"));
        QCOMPARE(f.list("LV_Bauzeiten")->topLevelItemCount(), 2); // loading runs the plan
    }
};

QTEST_MAIN(FilesUiTest)
#include "FilesUiTest.moc"
