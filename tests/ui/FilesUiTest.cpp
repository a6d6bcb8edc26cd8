// The "&Datei" menu: saving the plan to a file and loading it back, the file names coming
// from the recording platform in place of the dialogs.
#include "UiFixture.h"
#include "ui/QtPlatform.h"
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>

using namespace pw;
using pw::test::UiFixture;

// Every test that needs a window makes its own UiFixture, so no plan, file or field value passes
// from one test to the next.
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
        // With the old text selected, the typed digits replace it instead of being added to it.
        tempMax->selectAll();
        QTest::keyClicks(tempMax, QStringLiteral("40"));
        QCOMPARE(f.find<QLineEdit>("txt_TempMin")->text(), QStringLiteral("0"));

        // The next file command takes its name from here; the tests set it anew before each save
        // or load.
        f.platform.fileNames = {file};
        QCOMPARE(f.action("mnu_Datei_Speichern")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        f.action("mnu_Datei_Speichern")->trigger();
        // Read from the disk and not from the session, so that the check covers what was really
        // written.
        QFile saved(QString::fromStdString(file));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // Entries are numbered from 001 in list order, so this is the metal mine that was dropped
        // first.
        QVERIFY(bytes.contains("Item_001=GM"));
        QVERIFY(bytes.contains("TempMax=40"));

        f.action("mnu_DateiNeu")->trigger();
        // With 11 in the field, the 40 expected after loading can only have come from the file.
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

    // Entries dropped at the end keep the newest in view; a plan loaded and "Neu" show the list from its
    // first entry, with the keyboard's place there and nothing selected.
    void aNewPlanIsShownFromItsTop() {
        UiFixture f;
        // The scroll bar's range and itemAt below depend on a list that has been laid out on the
        // screen.
        f.window->show();
        QTreeWidget* list = f.list("LV_Bauliste");
        for (int i = 0; i < 30; ++i)
            f.drop(i % 2 ? UnitId::KristallMine : UnitId::MetallMine);
        // Gives the index of the row at the upper edge of the visible part, or -1 if no row is
        // there.
        const auto firstShown = [&] { return list->indexOfTopLevelItem(list->itemAt(QPoint(5, 2))); };
        QCOMPARE(list->topLevelItemCount(), 30);
        // Thirty rows must be more than fit; otherwise the scroll bar would stand at 0 anyway and
        // the checks for the top would prove nothing.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
        const std::string file = f.folder.file("lang.pwf");
        f.platform.fileNames = {file};
        f.action("mnu_Datei_Speichern")->trigger();

        // The text in how names the step in a failure message. A failed check leaves only this
        // lambda, so the steps after it still run although the test counts as failed.
        const auto atTop = [&](const char* how, int count) {
            QCOMPARE(list->topLevelItemCount(), count);
            QVERIFY2(list->verticalScrollBar()->value() == 0, how);
            QVERIFY2(list->selectedItems().isEmpty(), how);
            // An empty list has neither a first row nor a current one to compare.
            if (count == 0) return;
            QVERIFY2(firstShown() == 0, how);
            QVERIFY2(list->currentItem() == list->topLevelItem(0), how);
        };
        f.platform.fileNames = {file};
        f.action("mnu_DateiLaden")->trigger();
        atTop("load", 30);

        // The second load starts from the far end, with the last row current, so both the scroll
        // position and the current row have to be reset by the load itself.
        list->scrollToBottom();
        list->setCurrentItem(list->topLevelItem(29));
        f.platform.fileNames = {file};
        f.action("mnu_DateiLaden")->trigger();
        atTop("load again", 30);

        f.action("mnu_DateiNeu")->trigger();
        atTop("new", 0);
        for (int i = 0; i < 30; ++i)
            f.drop(UnitId::MetallMine);
        QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
        QCOMPARE(list->topLevelItemCount(), 30);
    }
};

QTEST_MAIN(FilesUiTest)
#include "FilesUiTest.moc"
