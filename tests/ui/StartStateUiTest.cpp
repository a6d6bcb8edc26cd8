// The dialog "Startzustand" from the "&Datei" menu: its boxes show the session's start state,
// OK applies it (the list's numbers follow), a wrong box keeps the dialog open with a message,
// "Zurücksetzen" fills in the empty planet.
#include "UiFixture.h"
#include "ui/StartStateDialog.h"
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace pw;
using pw::test::UiFixture;

// Each test builds its own UiFixture, opens the dialog through the menu action and works its
// controls by object name; what OK or a refusal did is then read from the fixture's session, its
// labels and the recorded messages.
class StartStateUiTest : public QObject {
    Q_OBJECT

    static ui::StartStateDialog* open(UiFixture& f) {
        // The dialog may not block: trigger() has to return while it is still open, because the
        // tests fill its boxes afterwards.
        f.action("mnu_Startzustand")->trigger();
        auto* dialog = f.window->findChild<ui::StartStateDialog*>(QStringLiteral("frmStartzustand"));
        // qFatal ends the run here because QVERIFY expands to a bare return, which a function with
        // a result can't use.
        if (!dialog) qFatal("no dialog");
        return dialog;
    }
    // findChild matches the type as well as the name, so a combo box or a button has to be asked
    // for with its class.
    template <class T = QLineEdit> static T* box(QWidget* dialog, const char* name) {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }

  private slots:
    void okAppliesTheStartState() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        ui::StartStateDialog* dialog = open(f);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Startzustand"));
        QCOMPARE(box(dialog, "txt_Start_Metall")->text(), QStringLiteral("500"));
        box(dialog, "txt_Start_GM")->setText(QStringLiteral("15"));
        box(dialog, "txt_Start_GF")->setText(QStringLiteral("4"));
        auto* job = box<QComboBox>(dialog, "Comb_Auftrag_G");
        job->setCurrentIndex(job->findText(QStringLiteral("Metallmine")));
        box(dialog, "txt_Restzeit_G")->setText(QStringLiteral("1:00:00"));
        box<QPushButton>(dialog, "Cmd_Start_OK")->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(f.session->startState().level(UnitId::MetallMine), 15);
        // The remaining time "1:00:00" arrives as 3600 seconds.
        QCOMPARE(f.session->startState().gebaeude, (QueueJob{UnitId::MetallMine, 3600}));
        // 15 built, one running, the list's first is the 17th.
        QCOMPARE(f.list("LV_Bauliste")->topLevelItem(0)->text(1), QStringLiteral("MetallMine Stufe: 17"));
        QCOMPARE(f.text("LBL_MetMine_Stufe"), QStringLiteral("17"));

        // Opened again, it shows what applies now.
        dialog = open(f);
        QCOMPARE(box(dialog, "txt_Start_GF")->text(), QStringLiteral("4"));
        QCOMPARE(box(dialog, "txt_Restzeit_G")->text(), QStringLiteral("1:00:00"));
        box<QPushButton>(dialog, "Cmd_Start_Zuruecksetzen")->click();
        QCOMPARE(box(dialog, "txt_Start_GF")->text(), QStringLiteral("0"));
        QCOMPARE(box<QComboBox>(dialog, "Comb_Auftrag_G")->currentIndex(), 0);
        box<QPushButton>(dialog, "Cmd_Start_OK")->click();
        QVERIFY(f.session->startState().isEmptyPlanet());
        // With nothing built and no job running, the mine in the list is the first again, where it
        // was the 17th before.
        QCOMPARE(f.text("LBL_MetMine_Stufe"), QStringLiteral("1"));
    }

    void calendarFromTheMenu() {
        UiFixture f;
        QCOMPARE(f.action("mnu_Startzustand")->text(), QStringLiteral("Start&zustand…"));
        QAction* exportAction = f.action("mnu_KalenderExport");
        QCOMPARE(exportAction->text(), QStringLiteral("Zeitplan als &Kalender exportieren…"));
        f.drop(UnitId::MetallMine);
        f.find<QPushButton>("Cmd_Simulate")->click();
        const QString file = QString::fromStdString(f.folder.file("plan.ics"));
        // The recording platform answers the file dialog from this list, so the name has to be
        // there before the action is triggered.
        f.platform.fileNames = {file.toStdString()};
        exportAction->trigger();
        QFile ics(file);
        QVERIFY(ics.open(QIODevice::ReadOnly));
        // The line end belongs to the searched text: it proves the CRLF and that the level is 1,
        // not 10 or more.
        QVERIFY(ics.readAll().contains("SUMMARY:Klicken: Metallmine: 1\r\n"));
    }

    void wrongBoxKeepsTheDialogOpen() {
        UiFixture f;
        ui::StartStateDialog* dialog = open(f);
        // setText skips an input validator but keeps to the maximum length, so letters do reach
        // the check behind OK.
        box(dialog, "txt_Start_GM")->setText(QStringLiteral("zehn"));
        QCOMPARE(box(dialog, "txt_Start_GM")->text(), QStringLiteral("ze")); // two digits at most
        box<QPushButton>(dialog, "Cmd_Start_OK")->click();
        QVERIFY(dialog->isVisible());
        const auto messages = f.platform.of("message");
        QVERIFY(!messages.empty());
        QCOMPARE(QString::fromStdString(messages.back().text),
                 QStringLiteral("Metallmine: Die Stufe muss eine ganze Zahl von 0 bis 99 sein."));
        // The refused OK must leave the session's start state as it was.
        QVERIFY(f.session->startState().isEmptyPlanet());
        box<QPushButton>(dialog, "Cmd_Start_Abbrechen")->click();
        QVERIFY(!dialog->isVisible());
    }
};

QTEST_MAIN(StartStateUiTest)
#include "StartStateUiTest.moc"
