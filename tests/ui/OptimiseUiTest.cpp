// "Bauliste optimieren…": the dialog over the real window and session, with an evaluation
// budget in place of the time budget so that every run gives the same result.
#include "UiFixture.h"
#include "ui/OptimiseDialog.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace pw;
using pw::test::UiFixture;

namespace {

// Expensive buildings first and the mines last: there is an order that is quicker.
void fillBadOrder(UiFixture& f) {
    for (UnitId id : {UnitId::DeuteriumMine, UnitId::SolarKraftWerk, UnitId::RoboterFabrik,
                      UnitId::RoboterFabrik, UnitId::SolarKraftWerk, UnitId::SolarKraftWerk,
                      UnitId::MetallMine, UnitId::MetallMine, UnitId::KristallMine})
        f.drop(id);
}

ui::OptimiseDialog* openDialog(UiFixture& f) {
    f.action("mnu_BaulisteOptimieren")->trigger();
    auto* d = f.window->findChild<ui::OptimiseDialog*>(QStringLiteral("frmOptimieren"));
    if (d) d->setSearchLimits(100000, 2);
    return d;
}

template <class T> T* in(QWidget* d, const char* name) {
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
}

bool finished(ui::OptimiseDialog* d) {
    return !d->running() && d->result().has_value();
}

} // namespace

class OptimiseUiTest : public QObject {
    Q_OBJECT

  private slots:
    void menuOpensTheDialogWithItsDefaults() {
        UiFixture f;
        fillBadOrder(f);
        QCOMPARE(f.action("mnu_BaulisteOptimieren")->text(), QStringLiteral("Bauliste &optimieren…"));
        QVERIFY(!f.action("mnu_OptimierungRueckgaengig")->isEnabled());
        ui::OptimiseDialog* d = openDialog(f);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Bauliste optimieren"));
        QCOMPARE(in<QSpinBox>(d, "spnZeitbudget")->value(), 10);
        QVERIFY(in<QRadioButton>(d, "optZielDauer")->isChecked());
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
        list->setCurrentItem(list->topLevelItem(7));
        ui::OptimiseDialog* d = openDialog(f);
        QVERIFY(in<QRadioButton>(d, "optZielEintrag")->isChecked());
        QCOMPARE(in<QComboBox>(d, "cmbZielEintrag")->currentText(),
                 QStringLiteral("Nr. 8: Metallmine Stufe 2"));
        in<QPushButton>(d, "cmdStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        const OptimiseResult& r = *d->result();
        QVERIFY(r.ok);
        QVERIFY(r.bestScore <= r.originalScore);
        d->reject();
    }

    void runAcceptAndUndo() {
        UiFixture f;
        fillBadOrder(f);
        const std::vector<std::string> before = f.session->buildList().tags();
        ui::OptimiseDialog* d = openDialog(f);
        in<QPushButton>(d, "cmdStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        const OptimiseResult r = *d->result();
        QVERIFY(r.ok);
        QVERIFY(r.bestScore < r.originalScore);
        QVERIFY(in<QLabel>(d, "lblOriginal")->text().contains(QStringLiteral("Inkl. Res.:")));
        QVERIFY(in<QLabel>(d, "lblOptimiert")->text().startsWith(QStringLiteral("Dauer: ")));
        QVERIFY(in<QLabel>(d, "lblSchranke")->text().contains(QStringLiteral("optimal")));
        QVERIFY(in<QListWidget>(d, "lstErklaerung")->count() > 0);
        QVERIFY(in<QListWidget>(d, "lstErklaerung")->item(0)->text().contains(QStringLiteral("Pl")));
        QVERIFY(in<QPushButton>(d, "cmdUebernehmen")->isEnabled());
        in<QPushButton>(d, "cmdUebernehmen")->click();

        std::vector<std::string> tags;
        for (const PlanEntry& e : r.entries)
            tags.push_back(tagOf(e));
        QCOMPARE(f.session->buildList().tags(), tags);
        QCOMPARE(f.text("LBL_Timegone"), QString::fromStdString(formatResults(r.best.totals).Timegone));
        QVERIFY(f.action("mnu_OptimierungRueckgaengig")->isEnabled());
        f.action("mnu_OptimierungRueckgaengig")->trigger();
        QCOMPARE(f.session->buildList().tags(), before);
        QVERIFY(!f.action("mnu_OptimierungRueckgaengig")->isEnabled());
    }

    void discardKeepsTheList() {
        UiFixture f;
        fillBadOrder(f);
        const std::vector<std::string> before = f.session->buildList().tags();
        QPointer<ui::OptimiseDialog> d = openDialog(f);
        in<QRadioButton>(d, "optZielEintrag")->click();
        in<QComboBox>(d, "cmbZielEintrag")->setCurrentIndex(8);
        in<QPushButton>(d, "cmdStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        QCOMPARE(d->result()->bestScore.secondary > 0, true); // the entry goal also weighs the duration
        in<QPushButton>(d, "cmdVerwerfen")->click();
        QTRY_VERIFY(d.isNull()); // closed and deleted
        QCOMPARE(f.session->buildList().tags(), before);
        QVERIFY(!f.action("mnu_OptimierungRueckgaengig")->isEnabled());
    }

    void cancelStopsTheSearch() {
        UiFixture f;
        for (int i = 0; i < 6; ++i)
            fillBadOrder(f);
        ui::OptimiseDialog* d = openDialog(f);
        // Neither the evaluations nor the hour would end the search within the test's minute.
        d->setSearchLimits(std::nullopt, 2);
        in<QSpinBox>(d, "spnZeitbudget")->setValue(3600);
        in<QPushButton>(d, "cmdStart")->click();
        QVERIFY(d->running());
        QVERIFY(!in<QPushButton>(d, "cmdStart")->isEnabled());
        in<QPushButton>(d, "cmdAbbrechen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(finished(d), 60000);
        QVERIFY(d->result()->ok);
        QVERIFY(d->result()->cancelled);
        QVERIFY(in<QPushButton>(d, "cmdStart")->isEnabled());
        d->reject();
    }
};

QTEST_MAIN(OptimiseUiTest)
#include "OptimiseUiTest.moc"
