// "Bauliste optimieren…": the dialog over the real window and session, with an evaluation
// budget in place of the time budget so that every run gives the same result.
#include "UiFixture.h"
#include "support/DialogControls.h"
#include "ui/DialogParts.h"
#include "ui/OptimiseDialog.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>

using namespace pw;
using pw::test::finished;
using pw::test::in;
using pw::test::UiFixture;

namespace {

// Expensive buildings first and the mines last: there is an order that is quicker.
void fillBadOrder(UiFixture& f) {
    // Other tests rely on these nine positions: index 7 is the second metal mine, index 8 the
    // crystal mine, and the autosave is searched for the ninth item. A change to the order or the
    // number has to be carried over to them.
    for (UnitId id : {UnitId::DeuteriumMine, UnitId::SolarKraftWerk, UnitId::RoboterFabrik,
                      UnitId::RoboterFabrik, UnitId::SolarKraftWerk, UnitId::SolarKraftWerk,
                      UnitId::MetallMine, UnitId::MetallMine, UnitId::KristallMine})
        f.drop(id);
}

// A row meant as the goal must be selected before this call, since the dialog opens with its goal
// already set. The limit of 100000 evaluations comes before Start, and a test may replace it
// afterwards with another call.
ui::OptimiseDialog* openDialog(UiFixture& f) {
    f.action("mnu_BaulisteOptimieren")->trigger();
    auto* d = f.window->findChild<ui::OptimiseDialog*>(QStringLiteral("frmOptimieren"));
    if (d) d->setSearchLimits(100000, 2);
    return d;
}

} // namespace

// Most tests follow one path: fill the list, open the dialog, click Start, wait for finished(),
// then compare the labels and the session with the result. Each fixture has its own session, so an
// accepted order or an undo step does not reach the next test.
class OptimiseUiTest : public QObject {
    Q_OBJECT

  private slots:
    // The figures' counts: rounded, a dot between each three digits, none before the first.
    void countsAreGroupedByThrees() {
        // 999.5 shows that rounding comes before grouping: it becomes 1000 and only then gets its
        // dot. 1e12 is beyond a 32-bit integer.
        const std::pair<double, const char*> cases[] = {
            {0, "0"},
            {999, "999"},
            {999.5, "1.000"},
            {1000, "1.000"},
            {123456, "123.456"},
            {1936746, "1.936.746"},
            {1e12, "1.000.000.000.000"},
        };
        for (const auto& [value, text] : cases)
            QCOMPARE(ui::groupedNumber(value), QString::fromUtf8(text));
    }

    void menuOpensTheDialogWithItsDefaults() {
        UiFixture f;
        fillBadOrder(f);
        QCOMPARE(f.action("mnu_BaulisteOptimieren")->text(), QStringLiteral("Bauliste &optimieren…"));
        // There is nothing to take back until an optimised order has been accepted.
        QVERIFY(!f.action("mnu_OptimierungRueckgaengig")->isEnabled());
        ui::OptimiseDialog* d = openDialog(f);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Bauliste optimieren"));
        // The box keeps its default of 10 although openDialog has already set an evaluation limit;
        // that limit does not show in the controls.
        QCOMPARE(in<QSpinBox>(d, "spnZeitbudget")->value(), 10);
        QVERIFY(in<QRadioButton>(d, "optZielDauer")->isChecked());
        // One choice for each of the nine entries of the list.
        QCOMPARE(in<QComboBox>(d, "cmbZielEintrag")->count(), 9);
        QCOMPARE(in<QPushButton>(d, "cmdStart")->text(), QStringLiteral("&Start"));
        QCOMPARE(in<QPushButton>(d, "cmdAbbrechen")->text(), QStringLiteral("&Abbrechen"));
        QVERIFY(!in<QPushButton>(d, "cmdUebernehmen")->isEnabled());
        d->reject();
    }

    void theSelectedRowIsTheEntryGoal() {
        UiFixture f;
        fillBadOrder(f);
        QTreeWidget* list = f.list("LV_Bauliste");
        // Rows count from 0 and the dialog's numbers from 1, so row 7 becomes "Nr. 8"; as the
        // second metal mine in the list it is level 2.
        list->setCurrentItem(list->topLevelItem(7));
        ui::OptimiseDialog* d = openDialog(f);
        QVERIFY(in<QRadioButton>(d, "optZielEintrag")->isChecked());
        QCOMPARE(in<QComboBox>(d, "cmbZielEintrag")->currentText(),
                 QStringLiteral("Nr. 8: Metallmine Stufe 2"));
        in<QPushButton>(d, "cmdStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        const OptimiseResult& r = *d->result();
        QVERIFY(r.ok);
        // Equal scores pass too: the search may find nothing better for this entry, but it must
        // not return something worse.
        QVERIFY(r.bestScore <= r.originalScore);
        d->reject();
    }

    // The row that only holds the focus (as after a load) is no choice of the user's.
    void aFocusedButUnselectedRowLeavesTheDurationGoal() {
        UiFixture f;
        fillBadOrder(f);
        QTreeWidget* list = f.list("LV_Bauliste");
        list->clearSelection();
        // NoUpdate moves the current row without selecting it, while the plain setCurrentItem in
        // the test above also selects. The check that follows makes sure this state was really
        // reached.
        list->setCurrentItem(list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        QVERIFY(list->currentItem() && !list->currentItem()->isSelected());
        ui::OptimiseDialog* d = openDialog(f);
        QVERIFY(in<QRadioButton>(d, "optZielDauer")->isChecked());
        d->reject();
    }

    void theEntryGoalShowsThatEntrysFinishAndBound() {
        UiFixture f;
        fillBadOrder(f);
        QTreeWidget* list = f.list("LV_Bauliste");
        list->setCurrentItem(list->topLevelItem(8)); // the crystal mine, last in the bad order
        ui::OptimiseDialog* d = openDialog(f);
        QVERIFY(in<QRadioButton>(d, "optZielEintrag")->isChecked());
        in<QPushButton>(d, "cmdStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        const OptimiseResult& r = *d->result();
        // Strictly less here: the crystal mine stands last, behind entries it can be moved ahead
        // of, so an earlier finish must be found.
        QVERIFY(r.bestScore.primary < r.originalScore.primary);
        const QString finish = in<QLabel>(d, "lblZielEintrag")->text();
        QVERIFY2(finish.startsWith(QStringLiteral("Kristallmine Stufe 1 fertig nach ")), qPrintable(finish));
        QVERIFY2(finish.endsWith(QStringLiteral(" früher fertig)")), qPrintable(finish));
        QVERIFY(in<QLabel>(d, "lblVerbesserung")->text().endsWith(QStringLiteral(" früher fertig")));
        const QString bound = in<QLabel>(d, "lblSchranke")->text();
        // Either text is right for the entry goal: the order is shown to be optimal, or a lower
        // bound is given for the entry's finish.
        QVERIFY2(bound.contains(QStringLiteral("optimal")) ||
                     bound.startsWith(QStringLiteral("Untere Schranke für Kristallmine Stufe 1: ")),
                 qPrintable(bound));
        d->reject();
    }

    void runAcceptAndUndo() {
        UiFixture f;
        fillBadOrder(f);
        const std::vector<std::string> before = f.session->buildList().tags();
        ui::OptimiseDialog* d = openDialog(f);
        in<QPushButton>(d, "cmdStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        // Copied, not referenced as in the tests that only reject the dialog at their end: r is
        // still needed after cmdUebernehmen has closed it.
        const OptimiseResult r = *d->result();
        QVERIFY(r.ok);
        QVERIFY(r.bestScore < r.originalScore);
        QVERIFY(in<QLabel>(d, "lblOriginal")->text().contains(QStringLiteral("Inkl. Res.:")));
        QVERIFY(in<QLabel>(d, "lblOptimiert")->text().startsWith(QStringLiteral("Dauer: ")));
        // For the duration goal this list must reach the proof of the optimum; a mere lower bound
        // does not pass as it does for the entry goal.
        QVERIFY(in<QLabel>(d, "lblSchranke")->text().contains(QStringLiteral("optimal")));
        // A gain reads as one.
        const QString gain = in<QLabel>(d, "lblVerbesserung")->text();
        // U+2212 is the minus sign. The word "kürzer" already gives the direction, so a minus in
        // front of the figure would turn the meaning round.
        QVERIFY2(gain.endsWith(QStringLiteral(" kürzer")) && !gain.contains(QChar(0x2212)), qPrintable(gain));
        QCOMPARE(in<QListWidget>(d, "lstErklaerung")->count(), static_cast<int>(r.moved.size()));
        // The notes are joined with a line break between them and none at either end: "a" and "b"
        // give "a\nb", and no notes give an empty text.
        QCOMPARE(in<QLabel>(d, "lblHinweise")->text(), QString::fromStdString([&] {
                     std::string all;
                     for (const std::string& n : resultNotes(r))
                         all += (all.empty() ? "" : "\n") + n;
                     return all;
                 }()));
        QVERIFY(in<QListWidget>(d, "lstErklaerung")->count() > 0);
        QVERIFY(in<QListWidget>(d, "lstErklaerung")->item(0)->text().contains(QStringLiteral("Pl")));
        QVERIFY(in<QPushButton>(d, "cmdUebernehmen")->isEnabled());
        in<QPushButton>(d, "cmdUebernehmen")->click();

        std::vector<std::string> tags;
        for (const PlanEntry& e : r.entries)
            tags.push_back(tagOf(e));
        QCOMPARE(f.session->buildList().tags(), tags);
        QCOMPARE(f.text("LBL_Timegone"), QString::fromStdString(formatResults(r.best.totals).Timegone));
        // The moved entries are marked in the list, and only they.
        QTreeWidget* list = f.list("LV_Bauliste");
        // One flag for each place in the accepted order, set through newIndex, because the rows of
        // the list are compared after the move.
        std::vector<bool> moved(tags.size(), false);
        for (const MovedEntry& m : r.moved)
            moved[m.newIndex] = true;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QString tip = list->topLevelItem(i)->toolTip(1);
            // Comparing two truth values checks both directions: a moved row must have the tip,
            // and a row that stayed must not.
            QCOMPARE(tip == QStringLiteral("Von der Optimierung verschoben"),
                     bool(moved[static_cast<std::size_t>(i)]));
            // The mark is also in the text for screen readers, which do not depend on the tool
            // tip.
            QCOMPARE(list->topLevelItem(i)
                         ->data(1, Qt::AccessibleTextRole)
                         .toString()
                         .endsWith(QStringLiteral(", verschoben")),
                     bool(moved[static_cast<std::size_t>(i)]));
        }
        QVERIFY(f.action("mnu_OptimierungRueckgaengig")->isEnabled());
        // Undone through the menu command, so that its connection to the session is tested along
        // with the undo itself.
        f.action("mnu_OptimierungRueckgaengig")->trigger();
        QCOMPARE(f.session->buildList().tags(), before);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            QVERIFY(list->topLevelItem(i)->toolTip(1).isEmpty()); // the next edit ends the marks
        // The command is used up by the one undo and is disabled again.
        QVERIFY(!f.action("mnu_OptimierungRueckgaengig")->isEnabled());
    }

    // The result (figures, the wrapped bound and notes, the moved entries) has its room on the
    // screen, the list several rows of it, the foot stays in the dialog.
    void theResultHasItsRoom() {
        UiFixture f;
        fillBadOrder(f);
        ui::OptimiseDialog* d = openDialog(f);
        // Visibility and the room of the lists can only be judged once the dialog is on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        in<QPushButton>(d, "cmdStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        QVERIFY(in<QListWidget>(d, "lstErklaerung")->count() > 1);
        QVERIFY(!in<QLabel>(d, "lblHinweise")->text().isEmpty());
        // The lines with something to say show, the entry goal's leaves no gap for the duration goal.
        QVERIFY(in<QLabel>(d, "lblHinweise")->isVisible() && in<QLabel>(d, "lblSchranke")->isVisible());
        QVERIFY(!in<QLabel>(d, "lblZielEintrag")->isVisible());
        const QString fault = pw::test::roomFault(d, {{"lstErklaerung", 6}});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        d->reject();
    }

    // Started from the keyboard, by Start itself or by its access key from another field, the
    // keys follow the search: Abbrechen while it runs, then Übernehmen (a better order was
    // found), never a disabled button or nothing.
    void theKeysFollowTheSearch() {
        // A fresh fixture for each way of starting, so that the second round begins with the bad
        // order and an idle dialog again.
        for (const bool byAccessKey : {false, true}) {
            UiFixture f;
            fillBadOrder(f);
            f.window->show();
            ui::OptimiseDialog* d = openDialog(f);
            // QApplication::focusWidget() reports the focus of the active window only, so the
            // dialog has to be active before any keys are sent.
            QVERIFY(QTest::qWaitForWindowActive(d));
            if (byAccessKey) {
                auto* budget = in<QWidget>(d, "spnZeitbudget");
                budget->setFocus();
                // Alt+S is the access key from the button's text "&Start"; it is pressed while the
                // focus is in the number field.
                QTest::keyClick(budget, Qt::Key_S, Qt::AltModifier);
            } else {
                auto* start = in<QPushButton>(d, "cmdStart");
                start->setFocus();
                QTest::keyClick(start, Qt::Key_Space);
            }
            QTRY_VERIFY(d->running());
            // Start is disabled while the search runs, so the focus cannot stay on it and has to
            // pass to the button that is of use now.
            QCOMPARE(QApplication::focusWidget(), in<QPushButton>(d, "cmdAbbrechen"));
            QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
            QCOMPARE(QApplication::focusWidget(), in<QPushButton>(d, "cmdUebernehmen"));
            d->reject();
        }
    }

    // Closing the main window while a search runs ends the search and its dialog, and the
    // program closes as without it: the plan is written as at every end.
    void closingTheWindowEndsTheSearch() {
        for (const char* menu : {"mnu_BaulisteOptimieren", "mnu_ZielPlanen"}) {
            UiFixture f;
            // The folder in which the autosave is looked for below has to exist before the window
            // closes.
            std::filesystem::create_directories(f.folder.file("saves"));
            fillBadOrder(f);
            f.window->show();
            const std::vector<std::string> before = f.session->buildList().tags();
            f.action(menu)->trigger();
            // Taken as the active modal window because the two menu commands open dialogs of
            // different classes. The QPointer notices when closing the main window deletes the
            // dialog.
            QPointer<QDialog> d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY2(d, menu);
            // Only the optimiser is closed in the middle of a search; the target dialog is closed
            // while merely open.
            if (auto* o = qobject_cast<ui::OptimiseDialog*>(d.data())) {
                // About 1.1 trillion evaluations, so the search cannot end by itself before the
                // window closes. The 64-bit type is needed because 1 << 40 does not fit an int.
                o->setSearchLimits(std::uint64_t{1} << 40, 2);
                in<QPushButton>(o, "cmdStart")->click();
                QVERIFY(o->running());
            }
            QVERIFY2(f.window->close(), menu);
            // Right after close() the dialog may be deleted already or only hidden, and both are
            // accepted; the deletion itself is awaited in the next line.
            QVERIFY2(d.isNull() || !d->isVisible(), menu);
            QTRY_VERIFY2(d.isNull(), menu);
            QVERIFY(!f.window->isVisible());
            QCOMPARE(f.session->buildList().tags(), before);
            QFile autosave(QString::fromStdString(f.folder.file("saves/autosave.pwf")));
            QVERIFY2(autosave.open(QIODevice::ReadOnly), menu);
            // The ninth entry is still the crystal mine, so the plan was written in its old order
            // and not in one from the search that was broken off.
            QVERIFY(autosave.readAll().contains("Item_009=GK"));
        }
    }

    void discardKeepsTheList() {
        UiFixture f;
        fillBadOrder(f);
        const std::vector<std::string> before = f.session->buildList().tags();
        QPointer<ui::OptimiseDialog> d = openDialog(f);
        in<QRadioButton>(d, "optZielEintrag")->click();
        // Index 8 is the crystal mine, the last entry of the bad order.
        in<QComboBox>(d, "cmbZielEintrag")->setCurrentIndex(8);
        in<QPushButton>(d, "cmdStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        QCOMPARE(d->result()->bestScore.secondary > 0, true); // the entry goal also weighs the duration
        in<QPushButton>(d, "cmdVerwerfen")->click();
        QTRY_VERIFY(d.isNull()); // closed and deleted
        QCOMPARE(f.session->buildList().tags(), before);
        // A discarded result was never put into the session, so there is no optimisation to take
        // back.
        QVERIFY(!f.action("mnu_OptimierungRueckgaengig")->isEnabled());
    }

    void cancelStopsTheSearch() {
        UiFixture f;
        // Six fills make 54 entries, which leaves the search far more orders to try than the nine
        // entries of the other tests.
        for (int i = 0; i < 6; ++i)
            fillBadOrder(f);
        ui::OptimiseDialog* d = openDialog(f);
        // Neither the evaluations nor the hour would end the search within the test's minute.
        d->setSearchLimits(std::nullopt, 2);
        in<QSpinBox>(d, "spnZeitbudget")->setValue(3600);
        in<QPushButton>(d, "cmdStart")->click();
        // The search counts as running as soon as the click returns, so no waiting is needed
        // before Abbrechen.
        QVERIFY(d->running());
        QVERIFY(!in<QPushButton>(d, "cmdStart")->isEnabled());
        in<QPushButton>(d, "cmdAbbrechen")->click();
        // Cancelling is a request: the search still has to stop and hand over its result, which
        // arrives through the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        // ok and cancelled are both set: a search that is stopped early still delivers a valid
        // result.
        QVERIFY(d->result()->ok);
        QVERIFY(d->result()->cancelled);
        QVERIFY(in<QPushButton>(d, "cmdStart")->isEnabled());
        d->reject();
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OptimiseUiTest)
#include "OptimiseUiTest.moc"
