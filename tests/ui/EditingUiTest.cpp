// Editing the build list in the window, by keyboard and by mouse, through the real session:
// selecting several entries, removing, moving, dragging within the list, tiles dropped onto an
// entry, refused edits with their hint, and undo and redo from the menu "Bearbeiten".
#include "UiFixture.h"
#include "ui/BuildListView.h"
#include <QMenu>
#include <QToolTip>

namespace pw::test {

// Sends key, drag and menu input to the build list and checks what comes back in the rows, the
// undo text, the hints and the results. An edit goes from the list view to the session, and the
// refreshed window is then read again. The static helpers create the input and read the rows,
// while each test builds its own fixture, so no list or undo history carries over. Rows are
// counted from 0 in the code but from 1 in the texts the user sees.
class EditingUiTest : public QObject {
    Q_OBJECT

    static QStringList descriptions(QTreeWidget* list) {
        // Column 1 holds the unit with its level, so comparing these strings checks the order and
        // the renumbered levels together.
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(1);
        return out;
    }
    static void key(QTreeWidget* list, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(list, k, mods);
    }
    // Plays a drag from the list onto itself without a real drag, which would run its own event
    // loop. The payload is the source row as decimal text, so row 2 travels as "2". The events go
    // to the viewport, where an item view receives its drags, and the point is in viewport
    // coordinates. Enter comes before drop, as in a real drag. Both events only point to the mime
    // data, which therefore has to outlive them.
    static void moveDrop(const UiFixture& f, int from, QPoint at) {
        QMimeData mime;
        mime.setData(QLatin1String(ui::kEntryMimeType), QByteArray::number(from));
        QWidget* target = f.list("LV_Bauliste")->viewport();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    // Tooltips and shortcuts need the window to be the active one.
    static void activate(UiFixture& f) {
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    }
    // Fills the five date boxes by index, which together read as Monday, 5 March 2007, 22:30.
    static void startOnMonday(UiFixture& f) {
        const char* boxes[] = {"5", "3", "2007", "22", "30"};
        for (int i = 0; i < 5; ++i)
            f.session->setDateBox(i, boxes[i]);
    }

  private slots:
    void keyboardMovesTheCurrentEntryAndTheSelectionFollows() {
        UiFixture f;
        for (UnitId id : {UnitId::MetallMine, UnitId::SolarKraftWerk, UnitId::KristallMine})
            f.drop(id);
        auto* list = static_cast<ui::BuildListView*>(f.list("LV_Bauliste"));
        activate(f);
        list->setFocus();
        list->selectRow(2);
        // The crystal mine goes from row 2 to 1 and then to 0. The second key press reaches the
        // same entry only because the selection moved along with it.
        key(list, Qt::Key_Up, Qt::ControlModifier);
        key(list, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(descriptions(list), UiFixture::strings({"KristallMine Stufe: 1", "MetallMine Stufe: 1",
                                                         "Solarkraftwerk Stufe: 1"}));
        QCOMPARE(list->currentIndex().row(), 0);
        // Column 0 is the position, so the moved entry has to show 1 and not the 3 it had before.
        QCOMPARE(UiFixture::row(list, 0)[0], QStringLiteral("1"));
        key(list, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(list->selectedRows(), (std::vector<std::size_t>{1}));
        // The menu writes "Kristallmine" where the list writes "KristallMine"; the expected
        // strings must keep the two spellings apart.
        QCOMPARE(f.action("mnu_Rueckgaengig")->text(),
                 QStringLiteral("&Rückgängig: Kristallmine verschieben"));

        // Row 1 is still selected from the move down, so Delete takes the crystal mine.
        key(list, Qt::Key_Delete);
        QCOMPARE(descriptions(list), UiFixture::strings({"MetallMine Stufe: 1", "Solarkraftwerk Stufe: 1"}));
        QCOMPARE(f.action("mnu_Rueckgaengig")->text(), QStringLiteral("&Rückgängig: Kristallmine entfernen"));

        // Undo and redo by their keys.
        QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(f.action("mnu_Wiederholen")->text(), QStringLiteral("&Wiederholen: Kristallmine entfernen"));
        QTest::keyClick(f.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(list->topLevelItemCount(), 2);
        // Back to three entries and forward to two again, this time by the second redo key.
        QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(list->topLevelItemCount(), 2);
    }

    void severalSelectedEntriesGoAtOnceAndTheLaterOnesCountDown() {
        UiFixture f;
        for (UnitId id : {UnitId::MetallMine, UnitId::MetallMine, UnitId::SolarKraftWerk, UnitId::MetallMine})
            f.drop(id);
        auto* list = static_cast<ui::BuildListView*>(f.list("LV_Bauliste"));
        // Whatever the drops left selected is cleared, so that exactly rows 0 and 2 get removed.
        list->clearSelection();
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(2)->setSelected(true);
        list->removeAction()->trigger(); // the context menu's "Entfernen"
        // Of the mines with levels 1, 2 and 3, the first and the solar plant between the others
        // go. The remaining two move down from 2 and 3 to 1 and 2.
        QCOMPARE(descriptions(list), UiFixture::strings({"MetallMine Stufe: 1", "MetallMine Stufe: 2"}));
        QCOMPARE(f.text("LBL_MetMine_Stufe"), QStringLiteral("2"));
        QCOMPARE(f.action("mnu_Rueckgaengig")->text(), QStringLiteral("&Rückgängig: 2 Einträge entfernen"));
        // Both entries went in one step, so a single undo takes the list from two back to four.
        f.action("mnu_Rueckgaengig")->trigger();
        QCOMPARE(list->topLevelItemCount(), 4);
        // With this policy Qt builds the context menu from the widget's actions, so checking both
        // proves the entry is there without opening a menu that would block the test.
        QVERIFY(list->actions().contains(list->upAction()));
        QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);
    }

    void draggingAnEntryMovesItWithALineWhereItGoes() {
        UiFixture f;
        for (UnitId id : {UnitId::MetallMine, UnitId::KristallMine, UnitId::SolarKraftWerk})
            f.drop(id);
        auto* list = static_cast<ui::BuildListView*>(f.list("LV_Bauliste"));
        // A gap carries the number of the entry it lies before. Three entries have gaps 0 to 3,
        // and the last one means the end of the list.
        QCOMPARE(list->gapAt(f.onEntry(1)), 1);
        QCOMPARE(list->gapAt(f.belowTheLastEntry()), 3);

        // While dragged over entry 1 a line is drawn at its top.
        QMimeData mime;
        mime.setData(QLatin1String(ui::kEntryMimeType), QByteArray::number(2));
        // Without a drop the drag stays pending, so the line is still there when the viewport is
        // grabbed.
        QDragEnterEvent enter(f.onEntry(1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        const int y = list->visualItemRect(list->topLevelItem(1)).top();
        const QImage shot = list->viewport()->grab().toImage();
        QCOMPARE(shot.pixelColor(list->viewport()->width() / 2, y),
                 list->palette().color(QPalette::Highlight));
        // Ends the pending drag before the next ones begin.
        QDragLeaveEvent leave;
        QApplication::sendEvent(list->viewport(), &leave);

        moveDrop(f, 2, f.onEntry(0)); // the solar plant onto the first entry: before it
        QCOMPARE(descriptions(list), UiFixture::strings({"Solarkraftwerk Stufe: 1", "MetallMine Stufe: 1",
                                                         "KristallMine Stufe: 1"}));
        QCOMPARE(list->currentIndex().row(), 0);
        moveDrop(f, 0, f.belowTheLastEntry()); // and below the last: to the end
        QCOMPARE(descriptions(list), UiFixture::strings({"MetallMine Stufe: 1", "KristallMine Stufe: 1",
                                                         "Solarkraftwerk Stufe: 1"}));
        // The entry was dropped into gap 3 but ends in row 2, because taking it out of row 0 moves
        // the others up by one.
        QCOMPARE(list->currentIndex().row(), 2);
    }

    void aTileDroppedOntoAnEntryGoesBeforeIt() {
        UiFixture f;
        for (UnitId id : {UnitId::MetallMine, UnitId::MetallMine})
            f.drop(id);
        QTreeWidget* list = f.list("LV_Bauliste");
        f.drop(UnitId::SolarKraftWerk, f.onEntry(1));
        // The solar plant takes row 1 and pushes the second mine to row 2. That mine keeps level
        // 2, since levels count entries of the same unit only.
        QCOMPARE(descriptions(list), UiFixture::strings({"MetallMine Stufe: 1", "Solarkraftwerk Stufe: 1",
                                                         "MetallMine Stufe: 2"}));
        // The factor column from the inserted entry on is that of the list up to each entry.
        QCOMPARE(UiFixture::row(list, 1)[2], QStringLiteral("1,00"));
        QCOMPARE(list->topLevelItem(1)->foreground(2).color(), QColor(Qt::black));
        QCOMPARE(f.action("mnu_Rueckgaengig")->text(),
                 QStringLiteral("&Rückgängig: Solarkraftwerk einfügen"));
    }

    void aRefusedEditShowsItsHintAndLeavesTheList() {
        UiFixture f;
        for (UnitId id : {UnitId::DeuteriumMine, UnitId::SolarKraftWerk, UnitId::RoboterFabrik})
            f.drop(id);
        auto* list = static_cast<ui::BuildListView*>(f.list("LV_Bauliste"));
        const QStringList before = descriptions(list);
        list->setFocus();
        list->selectRow(2);
        // The robot factory would go from row 2 to row 1, ahead of the only solar plant, which
        // breaks the build rule.
        key(list, Qt::Key_Up, Qt::ControlModifier);
        // The hint counts from 1 and names the place the entry would have taken: row 1 is "Eintrag
        // 2", although the factory still stands third.
        const QString hint =
            QStringLiteral("Eintrag 2 (Roboterfabrik) verletzt eine Bauregel: Noch keine "
                           "Deuteriummine oder kein Solarkraftwerk in der Bauliste, bauen wäre "
                           "unmöglich!");
        QCOMPARE(descriptions(list), before);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), hint);
        // The same text is set as the accessible description, so the hint does not depend on
        // seeing the tooltip.
        QCOMPARE(list->accessibleDescription(), hint);
        // The refusal must not open a message box; the recording platform would have noted one.
        QVERIFY(f.platform.of("message").empty());
        QCOMPARE(list->currentIndex().row(), 2);

        // A new tile takes the same check as a move: before entry 0 it would be the first entry,
        // hence "Eintrag 1".
        f.drop(UnitId::RoboterFabrik, f.onEntry(0));
        QCOMPARE(descriptions(list), before);
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Eintrag 1 (Roboterfabrik)")));
    }

    void theResultsFollowEveryEdit() {
        UiFixture f;
        // The start date is set before the drops, so the results have a start to count from.
        startOnMonday(f);
        for (UnitId id : {UnitId::MetallMine, UnitId::SolarKraftWerk, UnitId::KristallMine})
            f.drop(id);
        QTreeWidget* schedule = f.list("LV_Bauzeiten");
        QCOMPARE(schedule->topLevelItemCount(), 3);
        const QString duration = f.text("LBL_Timegone");
        // The label shows this pattern while there is no duration, so a different text means the
        // plan was calculated.
        QVERIFY(duration != QStringLiteral("Dauer: dd:hh:mm:ss"));
        auto* list = static_cast<ui::BuildListView*>(f.list("LV_Bauliste"));
        list->selectRow(0);
        list->removeAction()->trigger();
        QCOMPARE(schedule->topLevelItemCount(), 2);
        QVERIFY(f.text("LBL_Timegone") != duration);
        f.action("mnu_Rueckgaengig")->trigger();
        // Undo has to bring back the very same duration, not merely a changed one.
        QCOMPARE(f.text("LBL_Timegone"), duration);
        QVERIFY(f.platform.of("message").empty());
        QVERIFY(f.platform.of("beep").empty());
    }

    void theEditMenuHoldsUndoRedoAndTheListsEdits() {
        UiFixture f;
        auto* edit = f.find<QMenu>("mnu_Bearbeiten");
        QCOMPARE(edit->title(), QStringLiteral("&Bearbeiten"));
        QVERIFY(!f.action("mnu_Rueckgaengig")->isEnabled());
        QCOMPARE(f.action("mnu_Rueckgaengig")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        // The comparison includes the order: the first sequence is the one a menu displays.
        QCOMPARE(f.action("mnu_Wiederholen")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                      QKeySequence(Qt::CTRL | Qt::Key_Y)}));
        auto* list = static_cast<ui::BuildListView*>(f.list("LV_Bauliste"));
        // The menu holds the list's own action object, so its enabled state and effect are the
        // same in both places.
        QVERIFY(edit->actions().contains(list->removeAction()));
        QVERIFY(!list->removeAction()->isEnabled()); // nothing selected, nothing to move
        QVERIFY(!list->upAction()->isEnabled());
        f.drop(UnitId::MetallMine);
        f.drop(UnitId::KristallMine);
        list->selectRow(0);
        QVERIFY(list->removeAction()->isEnabled());
        // Row 0 of two has nothing above it and one entry below, so only the way down is open.
        QVERIFY(!list->upAction()->isEnabled());
        QVERIFY(list->downAction()->isEnabled());
        f.action("mnu_DateiNeu")->trigger();
        // Clearing the plan is itself a step that can be undone, so the history survives it.
        QVERIFY(f.action("mnu_Rueckgaengig")->isEnabled());
        QCOMPARE(f.action("mnu_Rueckgaengig")->text(), QStringLiteral("&Rückgängig: Neu"));
    }
};

} // namespace pw::test

QTEST_MAIN(pw::test::EditingUiTest)
#include "EditingUiTest.moc"
