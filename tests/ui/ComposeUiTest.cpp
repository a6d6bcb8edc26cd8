// "Ziel planen…": the dialog over the real window and session, with an evaluation budget in
// place of the time budget so that every run gives the same result.
#include "UiFixture.h"
#include "support/DialogControls.h"
#include "ui/ComposeDialog.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

using namespace pw;
using pw::test::finished;
using pw::test::in;
using pw::test::UiFixture;

namespace {

// The trigger returns with the dialog still open, so it can be looked up by object name among the
// window's children; null means that no such dialog was made. The limits have to be set before
// Start is clicked: 3000 evaluations end the search in place of the seconds in spnZeitbudget.
ui::ComposeDialog* openDialog(UiFixture& f) {
    f.action("mnu_ZielPlanen")->trigger();
    auto* d = f.window->findChild<ui::ComposeDialog*>(QStringLiteral("frmZielPlanen"));
    if (d) d->setSearchLimits(3000, 2);
    return d;
}

} // namespace

class ComposeUiTest : public QObject {
    Q_OBJECT

  private slots:
    void menuOpensTheDialogWithOneRow() {
        UiFixture f;
        QCOMPARE(f.action("mnu_ZielPlanen")->text(), QStringLiteral("Z&iel planen…"));
        QCOMPARE(f.action("mnu_ZielPlanen")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        ui::ComposeDialog* d = openDialog(f);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Ziel planen"));
        QCOMPARE(d->findChildren<QComboBox*>(QStringLiteral("cmbZielEinheit")).size(), 1);
        QCOMPARE(in<QComboBox>(d, "cmbZielEinheit")->count(), 20);
        QCOMPARE(in<QSpinBox>(d, "spnZeitbudget")->value(), 10);
        QVERIFY(!in<QPushButton>(d, "cmdUebernehmen")->isEnabled());
        // Both rows' boxes carry the same object name, so counting the children by that name
        // counts the target rows: 1 before the click, 2 after it.
        in<QPushButton>(d, "cmdZielZeile")->click();
        QCOMPARE(d->findChildren<QComboBox*>(QStringLiteral("cmbZielEinheit")).size(), 2);
        d->reject();
    }

    void composeAcceptAsOneStepAndUndo() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        const std::vector<std::string> before = f.session->buildList().tags();
        ui::ComposeDialog* d = openDialog(f);
        // The box is set by the enum's number, so its entries have to stand in the order of
        // UnitId.
        in<QComboBox>(d, "cmbZielEinheit")->setCurrentIndex(static_cast<int>(UnitId::Lasertechnik));
        in<QSpinBox>(d, "spnZielAnzahl")->setValue(2);
        in<QPushButton>(d, "cmdStart")->click();
        // The search outlasts the click; the macro keeps the event loop turning until the result
        // is there, for a minute at most.
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        // A copy, because r is still read after cmdUebernehmen has ended the dialog that holds the
        // result.
        const ComposeResult r = *d->result();
        QVERIFY(r.ok);
        QCOMPARE(in<QListWidget>(d, "lstAktuell")->count(), 1);
        QCOMPARE(in<QListWidget>(d, "lstGeplant")->count(), static_cast<int>(r.entries.size()));
        QVERIFY(in<QLabel>(d, "lblUnterschied")->text().contains(QStringLiteral("aktuell")));
        QVERIFY(in<QListWidget>(d, "lstErklaerung")->count() > 0);
        // The count of evaluations in groups of three digits, as the optimiser's rate.
        const QString evaluations = in<QLabel>(d, "lblBewertungen")->text();
        // At least one group after a dot is required: "3.000" matches, "3000" and "999" do not, so
        // the search must also have made 1000 evaluations or more.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3}\\.\\d{3}(\\.\\d{3})*$"))
                     .match(evaluations)
                     .hasMatch(),
                 qPrintable(evaluations));
        // The lists and the wrapped difference have their room on the screen, the foot in the dialog.
        const QString fault =
            pw::test::roomFault(d, {{"lstAktuell", 6}, {"lstGeplant", 6}, {"lstErklaerung", 4}});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(in<QPushButton>(d, "cmdUebernehmen")->isEnabled());
        in<QPushButton>(d, "cmdUebernehmen")->click();

        std::vector<std::string> tags;
        // The tags are compared in sequence, so an entry in the wrong place fails as a missing one
        // does.
        for (const PlanEntry& e : r.entries)
            tags.push_back(tagOf(e));
        QCOMPARE(f.session->buildList().tags(), tags);
        QCOMPARE(f.session->targets(), (std::vector<Target>{{UnitId::Lasertechnik, 2}}));
        QCOMPARE(f.text("LBL_Timegone"), QString::fromStdString(formatResults(r.outcome.totals).Timegone));
        // The single undo has to take back the whole composed list; if each entry were a step of
        // its own, part of it would still stand here.
        f.session->undo(); // one step back: the list as it was
        QCOMPARE(f.session->buildList().tags(), before);
    }

    void discardKeepsTheListAndAnUnreachableTargetSaysSo() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        const std::vector<std::string> before = f.session->buildList().tags();
        // QPointer turns null when the dialog is deleted, which is what the wait after
        // cmdVerwerfen looks for.
        QPointer<ui::ComposeDialog> d = openDialog(f);
        in<QComboBox>(d, "cmbZielEinheit")->setCurrentIndex(static_cast<int>(UnitId::KleineSchildkuppel));
        in<QSpinBox>(d, "spnZielAnzahl")->setValue(2);
        in<QPushButton>(d, "cmdStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        // A target that cannot be reached still ends with a result, but one whose ok is false; the
        // label then names the unit and there is nothing to accept.
        QVERIFY(!d->result()->ok);
        QVERIFY(in<QLabel>(d, "lblBesteDauer")->text().contains(QStringLiteral("Kleine Schildkuppel")));
        QVERIFY(!in<QPushButton>(d, "cmdUebernehmen")->isEnabled());
        in<QPushButton>(d, "cmdVerwerfen")->click();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(f.session->buildList().tags(), before);
        QVERIFY(f.session->targets().empty()); // a discarded composition leaves the plan's target
    }
};

QTEST_MAIN(ComposeUiTest)
#include "ComposeUiTest.moc"
