// The option panels: which menu command shows, hides and raises which panel, and the sleep-time
// editor in its panel.
#include "UiFixture.h"
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
        QWidget* sleep = f.find("Fra_Sleep");
        QWidget* skin = f.find("Fra_Skin");
        QTest::mouseClick(f.find<QPushButton>("Cmd_HideEinstellungen"), Qt::LeftButton);
        QVERIFY(!settings->isVisible());

        f.action("mnuSleep")->trigger();
        QVERIFY(sleep->isVisible());
        f.action("mnuEinstellungen")->trigger();
        QVERIFY(sleep->isVisible());
        QVERIFY(settings->isVisible());
        QCOMPARE(frontPanelAt(f, {70, 120}), settings);

        f.action("mnuSkin")->trigger();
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
};

QTEST_MAIN(PanelsUiTest)
#include "PanelsUiTest.moc"
