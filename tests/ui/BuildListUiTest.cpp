// The palette and the build-list group: dropping tiles, the hints that refuse a drag, Undo,
// Clear, production-factor events and a simulation run.
#include "UiFixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

using namespace pw;
using pw::test::UiFixture;

// Every test builds its own UiFixture, so each starts with a fresh window and the tests can run in
// any order or singly.
class BuildListUiTest : public QObject {
    Q_OBJECT

  private slots:
    // Drops one tile on the list and a second onto the first entry, checking the rows and the
    // level counters after each.
    void dropAppendsEntryAndCountsLevel() {
        UiFixture f;
        QTreeWidget* list = f.list("LV_Bauliste");
        f.drop(UnitId::MetallMine);
        // With no power plant in the list the mine's production reads 0,00, and that cell is red.
        QCOMPARE(UiFixture::row(list, 0), UiFixture::strings({"1", "MetallMine Stufe: 1", "0,00"}));
        QCOMPARE(list->topLevelItem(0)->foreground(2).color(), QColor(Qt::red));
        QCOMPARE(f.text("LBL_MetMine_Stufe"), QStringLiteral("1"));

        // Dropped onto the entry, the solar plant goes before it.
        f.drop(UnitId::SolarKraftWerk, f.onEntry(0));
        QCOMPARE(list->topLevelItemCount(), 2);
        // The insertion renumbers the rows: the mine moves from 1 to 2 but keeps its level 1. Only
        // the first two cells are compared, which leaves the production value out of this check.
        QCOMPARE(UiFixture::row(list, 0).mid(0, 2), UiFixture::strings({"1", "Solarkraftwerk Stufe: 1"}));
        QCOMPARE(UiFixture::row(list, 1).mid(0, 2), UiFixture::strings({"2", "MetallMine Stufe: 1"}));
        QCOMPARE(f.text("LBL_SKW_Stufe"), QStringLiteral("1"));
    }

    // Makes the same pointer movement twice, once while the unit's requirements are missing and
    // once after they are in the list, so only the requirements can explain the different outcome.
    void refusedTileCannotStartDrag() {
        UiFixture f;
        ui::UnitTile* robo = f.tile(UnitId::RoboterFabrik);
        QSignalSpy drags(robo, &ui::UnitTile::dragStarting);
        const QString refusal = QStringLiteral(
            " Noch keine Deuteriummine oder kein Solarkraftwerk in der Bauliste, bauen wäre unmöglich! ");

        UiFixture::hover(robo, {30, 30});
        QCOMPARE(robo->toolTip(), refusal);
        QCOMPARE(robo->accessibleDescription(), refusal);
        QCOMPARE(robo->cursor().shape(), Qt::ForbiddenCursor);
        // The pointer travels 30 pixels each way, well beyond Qt's usual drag threshold, so a
        // missing drag means a refusal and not too short a movement.
        QTest::mousePress(robo, Qt::LeftButton, {}, {10, 10});
        QTest::mouseMove(robo, {40, 40});
        QTest::mouseRelease(robo, Qt::LeftButton, {}, {40, 40});
        QCOMPARE(drags.count(), 0);

        f.drop(UnitId::DeuteriumMine);
        f.drop(UnitId::SolarKraftWerk);
        // The pointer hovers again before the texts and the cursor are read, since the list has
        // changed since the last hover.
        UiFixture::hover(robo, {30, 30});
        QVERIFY(robo->toolTip().startsWith(QStringLiteral(" Roboterfabrik  |  Kosten:  Met: ")));
        QVERIFY(robo->cursor().shape() != Qt::ForbiddenCursor);
        QTest::mousePress(robo, Qt::LeftButton, {}, {10, 10});
        QTest::mouseMove(robo, {40, 40});
        QTest::mouseRelease(robo, Qt::LeftButton, {}, {40, 40});
        // The spy is not cleared in between; as it stood at 0 after the first attempt, this one
        // drag belongs to the second.
        QCOMPARE(drags.count(), 1);
    }

    // Goes through the kinds of hint in turn: the costs of an allowed unit, a missing requirement
    // with its level, and a unit that may be in the list only once.
    void tooltipsFollowCounters() {
        UiFixture f;
        ui::UnitTile* mine = f.tile(UnitId::MetallMine);
        QCOMPARE(mine->accessibleName(), QStringLiteral("Metallmine, Stufe 0"));
        UiFixture::hover(mine, {5, 5});
        QCOMPARE(mine->toolTip(),
                 QStringLiteral(" Metallmine  |  Kosten:  Met: 60  Kris: 15  Deut: 0  |  Energie: -11"));

        f.drop(UnitId::DeuteriumMine);
        f.drop(UnitId::SolarKraftWerk);
        ui::UnitTile* werft = f.tile(UnitId::RaumschiffWerft);
        UiFixture::hover(werft, {5, 5});
        QCOMPARE(
            werft->toolTip(),
            QStringLiteral(" Noch keine Roboterfabrik (Stufe:2) in der Bauliste, bauen wäre unmöglich! "));

        // Mines may be dropped repeatedly, but one dome in the list is enough to refuse the next.
        f.drop(UnitId::KleineSchildkuppel);
        ui::UnitTile* dome = f.tile(UnitId::KleineSchildkuppel);
        UiFixture::hover(dome, {5, 5});
        QCOMPARE(dome->toolTip(),
                 QStringLiteral(" Bereits eine kleine Schildkuppel in der Bauliste vorhanden! "));
        QVERIFY(!dome->canDrag());
    }

    void undoAndClear() {
        UiFixture f;
        QTreeWidget* list = f.list("LV_Bauliste");
        f.drop(UnitId::MetallMine);
        f.drop(UnitId::MetallMine);
        f.drop(UnitId::SolarKraftWerk);
        // Undo takes entries off in reverse order: first the solar plant, then the second mine, so
        // the mine counter falls from 2 to 1 and the plant counter from 1 to 0.
        QTest::mouseClick(f.find<QPushButton>("Cmd_Undo"), Qt::LeftButton);
        QTest::mouseClick(f.find<QPushButton>("Cmd_Undo"), Qt::LeftButton);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(UiFixture::row(list, 0).mid(0, 2), UiFixture::strings({"1", "MetallMine Stufe: 1"}));
        QCOMPARE(f.text("LBL_MetMine_Stufe"), QStringLiteral("1"));
        QCOMPARE(f.text("LBL_SKW_Stufe"), QStringLiteral("0"));

        // The run fills the schedule and the labels first; otherwise the checks after Clear could
        // pass without anything having been cleared.
        QTest::mouseClick(f.find<QPushButton>("Cmd_Simulate"), Qt::LeftButton);
        QTest::mouseClick(f.find<QPushButton>("Cmd_Clear"), Qt::LeftButton);
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(f.text("LBL_MetMine_Stufe"), QStringLiteral("0"));
        QCOMPARE(f.text("LBL_Timegone"), QStringLiteral("Dauer: dd:hh:mm:ss"));
        QCOMPARE(f.text("LBL_Met"), QStringLiteral("500"));
        QCOMPARE(f.list("LV_Bauzeiten")->topLevelItemCount(), 0); // the results follow the empty list
    }

    void specialEventsPanelAddsEvent() {
        UiFixture f;
        f.action("mnu_SpecialEvents")->trigger();
        QVERIFY(f.find("Fra_Special")->isVisible());
        // One scroll bar step is 10 percent, so 5 reads as 50%. The metal bar is left alone and
        // supplies the 100% in the row and the 10 in the tag GX:10:5:0.
        f.find<QScrollBar>("HSC_Krisfaktor")->setValue(5);
        f.find<QScrollBar>("HSC_Deutfaktor")->setValue(0);
        QCOMPARE(f.text("LBL_Krisfaktor"), QStringLiteral("Kristallmine: 50%"));
        QTest::mouseClick(f.find<QPushButton>("Cmd_AddProdaenderungsevent"), Qt::LeftButton);

        QTreeWidget* list = f.list("LV_Bauliste");
        QCOMPARE(UiFixture::row(list, 0), UiFixture::strings({"1", "M:100% K:50% D:0%", "1,00"}));
        QCOMPARE(f.session->buildList().entries().back().Tag, std::string("GX:10:5:0"));
        // An event takes a row in the list but does not raise a unit's level.
        QCOMPARE(f.text("LBL_MetMine_Stufe"), QStringLiteral("0"));
    }

    // Runs a two-entry plan and follows its results into the schedule, the labels and the
    // tooltips.
    void simulationFillsScheduleAndLabels() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        f.drop(UnitId::SolarKraftWerk);
        QTest::mouseClick(f.find<QPushButton>("Cmd_Simulate"), Qt::LeftButton);

        QTreeWidget* schedule = f.list("LV_Bauzeiten");
        QCOMPARE(schedule->topLevelItemCount(), 2);
        QCOMPARE(UiFixture::row(schedule, 0).front(), QStringLiteral("Mo"));
        QVERIFY(f.text("LBL_Timegone").startsWith(QStringLiteral("Dauer: 00 Tage ")));
        QCOMPARE(f.text("LBL_Timegone2"), f.text("LBL_Timegone"));
        QVERIFY(f.text("LBL_Punkte").endsWith(QStringLiteral(" P")));
        QVERIFY(f.find("LBL_Punkte")->toolTip().startsWith(QStringLiteral("Inkl. Res.: ")));
        QVERIFY(!f.find("Fra_Einstellungen")->isVisible()); // the run hides the panels

        // The line under the pointer lends the list its hidden text; below the lines, nothing.
        QWidget* viewport = schedule->viewport();
        // visualItemRect answers in viewport coordinates, so the hover must go to the viewport and
        // not to the tree widget around it.
        UiFixture::hover(viewport, schedule->visualItemRect(schedule->topLevelItem(0)).center());
        QVERIFY(schedule->toolTip().startsWith(QStringLiteral("Montag 05.03.2007 12:")));
        // Three pixels above the bottom edge lies below both lines; this holds only while the
        // schedule is too short to fill the view.
        UiFixture::hover(viewport, {5, viewport->height() - 3});
        QCOMPARE(schedule->toolTip(), QString());
    }

    // Covers the lead-time box, which filters what is typed, and the check box that starts and
    // stops the alarm timer.
    void alarmControls() {
        UiFixture f;
        auto* leadTime = f.find<QComboBox>("Comb_Before");
        QCOMPARE(leadTime->currentText(), QStringLiteral("10"));
        // Selecting the old 10 makes the typed text replace it; without this the digits would be
        // added to it.
        leadTime->lineEdit()->selectAll();
        // The x, the minus sign and the a are dropped, while 3 and 0 remain and reach the session
        // as "30".
        QTest::keyClicks(leadTime->lineEdit(), QStringLiteral("x-3a0"));
        QCOMPARE(leadTime->currentText(), QStringLiteral("30")); // only digits get through
        QCOMPARE(f.session->alarms().comb_Before, std::string("30"));

        auto* timer = f.find<QTimer>("Tmr_BauWeckfunktion");
        // The click goes near the left edge, where the box itself is drawn; the middle of a wide
        // check box can lie outside its clickable part.
        QTest::mouseClick(f.find<QCheckBox>("Chk_BauWeckfunktion"), Qt::LeftButton, {}, {5, 10});
        QVERIFY(timer->isActive());
        QTest::mouseClick(f.find<QCheckBox>("Chk_BauWeckfunktion"), Qt::LeftButton, {}, {5, 10});
        QVERIFY(!timer->isActive());
    }

    // A drag with the pointer, from a tile onto the build list; needs a platform with drag and drop.
    void realDragFromTileToList() {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("the offscreen platform has no drag and drop");
        UiFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // The settings panel stands over the build list at start.
        QTest::mouseClick(f.find<QPushButton>("Cmd_HideEinstellungen"), Qt::LeftButton);
        ui::UnitTile* mine = f.tile(UnitId::MetallMine);
        QTreeWidget* list = f.list("LV_Bauliste");
        // The list is still empty, so its centre is free space and the drop does not land on an
        // entry.
        const QPoint target = list->viewport()->rect().center();
        // The drag runs its own event loop; the pointer is moved on and released from inside it.
        QTimer::singleShot(200, list, [list, target] {
            // The first move brings the drag into the list and the second moves it within, before
            // the button is released at that same point.
            QTest::mouseMove(list->viewport(), target);
            QTest::mouseMove(list->viewport(), target + QPoint(2, 2));
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, target + QPoint(2, 2));
        });
        // The timer has to be set before this press, because the move that starts the drag may not
        // return until the release inside the timer ends it.
        QTest::mousePress(mine, Qt::LeftButton, {}, {10, 10});
        QTest::mouseMove(mine, {40, 40});
        // Retries for a while, as the drop may be delivered only after the mouse calls have
        // returned.
        QTRY_COMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(UiFixture::row(list, 0).at(1), QStringLiteral("MetallMine Stufe: 1"));
        QCOMPARE(f.text("LBL_MetMine_Stufe"), QStringLiteral("1"));
    }
};

// Supplies a main that creates the QApplication and runs the private slots. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(BuildListUiTest)
#include "BuildListUiTest.moc"
