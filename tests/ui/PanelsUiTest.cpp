// The option panels: which menu command shows, hides and raises which panel, and the sleep-time
// editor in its panel.
#include "UiFixture.h"
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <vector>

using namespace pw;
using pw::test::UiFixture;

namespace {

// The panel in front at a point that the settings and the sleep panel share.
QWidget* frontPanelAt(const UiFixture& f, QPoint inSettingsPanel) {
    QWidget* settings = f.find("Fra_Einstellungen");
    QWidget* client = f.window->centralWidget();
    QWidget* hit = client->childAt(settings->mapTo(client, inSettingsPanel));
    for (QWidget* w = hit; w; w = w->parentWidget())
        if (w->objectName().startsWith(QStringLiteral("Fra_"))) return w;
    return nullptr;
}

void typeInto(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class PanelsUiTest : public QObject {
    Q_OBJECT

  private slots:
    void menuCommandsFollowThePanelRules() {
        UiFixture f;
        QWidget* settings = f.find("Fra_Einstellungen");
        QTest::mouseClick(f.find<QPushButton>("Cmd_HideEinstellungen"), Qt::LeftButton);
        QVERIFY(!settings->isVisible());

        f.action("mnuSleep")->trigger();
        QWidget* sleep = f.find("Fra_Sleep");
        QVERIFY(sleep->isVisible());
        f.action("mnuEinstellungen")->trigger();
        QVERIFY(sleep->isVisible());
        QVERIFY(settings->isVisible());
        QCOMPARE(frontPanelAt(f, {70, 120}), settings);

        f.action("mnuSkin")->trigger();
        QWidget* skin = f.find("Fra_Skin");
        QVERIFY(!sleep->isVisible());
        QVERIFY(skin->isVisible());
        QCOMPARE(frontPanelAt(f, {70, 40}), settings); // beside each other, not one over the other
        QVERIFY(!skin->geometry().intersects(settings->geometry()));
        f.action("mnuSkin")->trigger(); // a second click closes it again
        QVERIFY(!skin->isVisible());
        QVERIFY(settings->isVisible());
    }

    void sleepPanelAddsRefusesDeletesAndClears() {
        UiFixture f;
        f.action("mnuSleep")->trigger();
        f.find<QCalendarWidget>("SchlafKalender")->setSelectedDate(QDate(2007, 3, 12));
        QCOMPARE(f.text("LBL_Schlafendzeit"), QStringLiteral("Mo.  12.03.2007 23:30"));

        auto* add = f.find<QPushButton>("Cmd_AddSchlafzeit");
        QTreeWidget* rows = f.list("LV_Schlafzeiten");
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(UiFixture::row(rows, 0), UiFixture::strings({"12.03.2007 22:30", "12.03.2007 23:30"}));

        // Ending where the listed period begins overlaps it.
        typeInto(f.find<QLineEdit>("txt_SchlafStartStunden"), QStringLiteral("21"));
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(rows->topLevelItemCount(), 1);
        QCOMPARE(f.platform.of("message").back().text,
                 std::string("Kein überschneidenden Zeiträumen eingegeben..."));

        // Beginning where it ends does not; the new row is selected and Delete removes it.
        typeInto(f.find<QLineEdit>("txt_SchlafStartStunden"), QStringLiteral("23"));
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(rows->topLevelItemCount(), 2);
        QCOMPARE(rows->currentItem(), rows->topLevelItem(1));
        QTest::mouseClick(f.find<QPushButton>("Cmd_RemoveSchlafzeit"), Qt::LeftButton);
        QCOMPARE(rows->topLevelItemCount(), 1);

        f.platform.answers = {true};
        QTest::mouseClick(f.find<QPushButton>("Cmd_ClearSchlafzeiten"), Qt::LeftButton);
        QCOMPARE(f.platform.of("question").back().text, std::string("Wirklich alle löschen ?"));
        QCOMPARE(rows->topLevelItemCount(), 0);
    }

    // A panel not open at the start is made when it is first shown, with what the session holds
    // by then.
    void panelShownFirstShowsTheSessionsState() {
        UiFixture f;
        f.window->show();
        QVERIFY(!f.window->findChild<QWidget*>(QStringLiteral("Fra_Special")));
        f.session->setFactorStep(1, 5);
        f.session->setSleepInput(0, "21");
        f.session->Cmd_AddSchlafzeit_Click();
        f.session->selectSkinOption(SkinOption::Web);

        f.action("mnu_SpecialEvents")->trigger();
        QVERIFY(f.find("Fra_Special")->isVisible());
        QCOMPARE(f.find<QScrollBar>("HSC_Krisfaktor")->value(), 5);
        QCOMPARE(f.text("LBL_Krisfaktor"), QStringLiteral("Kristallmine: 50%"));
        f.action("mnuSleep")->trigger();
        QVERIFY(f.find("Fra_Sleep")->isVisible());
        QVERIFY(!f.find("Fra_Special")->isVisible());
        QCOMPARE(f.find<QLineEdit>("txt_SchlafStartStunden")->text(), QStringLiteral("21"));
        QCOMPARE(f.list("LV_Schlafzeiten")->topLevelItemCount(), 1);
        QVERIFY(f.find("SchlafKalender")->isVisible());
        f.action("mnuSkin")->trigger();
        QVERIFY(f.find("Fra_Skin")->isVisible());
        QVERIFY(f.find<QRadioButton>("Opt_Web")->isChecked());
        QVERIFY(f.find("txt_Pfad")->isVisible());
    }

    // The sleep alarm rings with its panel closed: switched on, its timer runs.
    void sleepAlarmRunsWithItsPanelClosed() {
        UiFixture f;
        f.session->setSchlafzeitenwecker(true);
        f.window->show();
        QVERIFY(f.find<QTimer>("Tmr_Schlafweckfunktion")->isActive());
        QVERIFY(!f.find("Fra_Sleep")->isVisible());
        QVERIFY(!f.session->panels().isVisible(Panel::Sleep));
    }

    // A panel opened from the menu has the keys at its first control; closed, the keys are
    // back in the window outside it.
    void aPanelOpenedFromTheMenuTakesTheKeys() {
        UiFixture f;
        f.session->hidePanel(Panel::Einstellungen);
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        const std::pair<const char*, const char*> panels[] = {{"mnuEinstellungen", "Fra_Einstellungen"},
                                                              {"mnu_SpecialEvents", "Fra_Special"},
                                                              {"mnuSleep", "Fra_Sleep"},
                                                              {"mnuSkin", "Fra_Skin"}};
        for (const auto& [item, frame] : panels) {
            f.action(item)->trigger();
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus && f.find(frame)->isAncestorOf(focus), item);
            f.action(item)->trigger(); // closes it
            QVERIFY2(!f.find(frame)->isVisible(), item);
            focus = QApplication::focusWidget();
            QVERIFY2(!focus || !f.find(frame)->isAncestorOf(focus), item);
        }
    }

    // Tab goes through the panels in the menu's order, each panel's controls in a row, whatever
    // order they were first opened in.
    void panelsOpenedLateKeepTheTabOrder() {
        UiFixture f;
        f.window->show();
        for (const char* item : {"mnuSkin", "mnuSleep", "mnu_SpecialEvents"})
            f.action(item)->trigger();
        const char* frames[] = {"Fra_Einstellungen", "Fra_Special", "Fra_Sleep", "Fra_Skin"};
        std::vector<int> panelOfStop;
        QStringList stops;
        for (QWidget* w = f.window->nextInFocusChain(); w != f.window.get(); w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
            for (int i = 0; i < 4; ++i)
                if (f.find(frames[i])->isAncestorOf(w)) {
                    panelOfStop.push_back(i);
                    stops << w->objectName();
                }
        }
        QVERIFY(std::is_sorted(panelOfStop.begin(), panelOfStop.end()));
        for (int i = 0; i < 4; ++i)
            QVERIFY2(std::count(panelOfStop.begin(), panelOfStop.end(), i) >= 2, frames[i]);
        // Within a panel, the order the controls stand in.
        const QStringList special = UiFixture::strings(
            {"HSC_MetFaktor", "HSC_Krisfaktor", "HSC_Deutfaktor", "Cmd_AddProdaenderungsevent"});
        const qsizetype first = stops.indexOf(special.front());
        QVERIFY(first > 0);
        QCOMPARE(stops.mid(first, special.size()), special);

        // Shift+Tab from the special panel's first control goes back into the settings panel.
        const auto firstSpecial = std::find(panelOfStop.begin(), panelOfStop.end(), 1) - panelOfStop.begin();
        QWidget* start = f.find(qPrintable(stops[firstSpecial]));
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        start->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(f.find("Fra_Einstellungen")->isAncestorOf(QApplication::focusWidget()));
    }
};

QTEST_MAIN(PanelsUiTest)
#include "PanelsUiTest.moc"
