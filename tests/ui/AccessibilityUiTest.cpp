// The window through Qt's accessibility interfaces, as a screen reader sees it over the
// desktop's accessibility bus, and driven by the keyboard alone.
#include "UiFixture.h"
#include "support/DialogControls.h"
#include "ui/BuildListView.h"
#include "ui/ComposeDialog.h"
#include "ui/OptimiseDialog.h"
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QToolTip>

using namespace pw;
using pw::test::finished;
using pw::test::in;
using pw::test::UiFixture;

namespace {

QAccessibleInterface* accessible(QObject* o) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    if (!iface) qFatal("no accessible interface");
    return iface;
}

QString nameOf(QObject* o) {
    return accessible(o)->text(QAccessible::Name);
}

void press(QObject* o) {
    QAccessibleActionInterface* actions = accessible(o)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// Events the window sends to the accessibility bus while a test listens.
struct Heard {
    QObject* object;
    QAccessible::Event type;
};
std::vector<Heard> heard;
void listen(QAccessibleEvent* event) {
    heard.push_back({event->object(), event->type()});
}

// The hint is shown at the tile and, where an assistive technology listens on the bus (none
// does offscreen), sent to it as an alert.
bool announced(QObject* o, const QString& hint) {
    if (!QToolTip::isVisible() || QToolTip::text() != hint) return false;
    if (!QAccessible::isActive()) return true;
    return std::any_of(heard.begin(), heard.end(),
                       [o](const Heard& h) { return h.object == o && h.type == QAccessible::Alert; });
}

void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), mods);
}

// Tab (or Shift+Tab) until the focus reaches target; false when it never does.
bool tabTo(QWidget* target, bool backwards = false) {
    for (int i = 0; i < 200 && QApplication::focusWidget() != target; ++i)
        key(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    return QApplication::focusWidget() == target;
}

} // namespace

class AccessibilityUiTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QAccessible::setActive(true);
        QAccessible::installUpdateHandler(listen);
    }
    void init() { heard.clear(); }

    void tilesAreButtonsNamedAfterTheirUnit_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("name");
        QTest::newRow("mine") << int(UnitId::MetallMine) << QStringLiteral("Metallmine, Stufe 0");
        QTest::newRow("plant") << int(UnitId::SolarKraftWerk) << QStringLiteral("Solarkraftwerk, Stufe 0");
        QTest::newRow("factory") << int(UnitId::RoboterFabrik) << QStringLiteral("Roboterfabrik, Stufe 0");
        QTest::newRow("drive") << int(UnitId::Verbrennungstriebwerktechnik)
                               << QStringLiteral("Verbrennungstriebwerk, Stufe 0");
        QTest::newRow("ship") << int(UnitId::KleinerTransporter)
                              << QStringLiteral("Kleiner Transporter, Anzahl 0");
    }
    void tilesAreButtonsNamedAfterTheirUnit() {
        QFETCH(int, unit);
        QFETCH(QString, name);
        UiFixture f;
        ui::UnitTile* tile = f.tile(static_cast<UnitId>(unit));
        QAccessibleInterface* iface = accessible(tile);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Description), tile->toolTip()); // costs or what is missing
        QVERIFY(!tile->toolTip().isEmpty());
        QVERIFY(iface->state().focusable);
    }

    void pressActionAddsLikeADrop() {
        UiFixture f;
        ui::UnitTile* mine = f.tile(UnitId::MetallMine);
        press(mine);
        QCOMPARE(f.list("LV_Bauliste")->topLevelItemCount(), 1);
        QCOMPARE(UiFixture::row(f.list("LV_Bauliste"), 0).at(1), QStringLiteral("MetallMine Stufe: 1"));
        QCOMPARE(nameOf(mine), QStringLiteral("Metallmine, Stufe 1"));
        QVERIFY(accessible(mine)->text(QAccessible::Description).contains(QStringLiteral("Met: 90")));
    }

    // The check is made at the moment of the key, not taken from an earlier hover; a refused
    // tile adds nothing, opens no box, and shows and announces its hint.
    void refusedTileAddsNothingAndAnnouncesItsHint() {
        UiFixture f;
        ui::UnitTile* robo = f.tile(UnitId::RoboterFabrik);
        const QString refusal = QStringLiteral(
            " Noch keine Deuteriummine oder kein Solarkraftwerk in der Bauliste, bauen wäre unmöglich! ");
        QVERIFY(robo->dimmed());
        QVERIFY(!f.tile(UnitId::MetallMine)->dimmed());
        // Announced as unavailable, with the hint as its description; still in the tab order.
        QVERIFY(accessible(robo)->state().disabled);
        QVERIFY(accessible(robo)->state().focusable);
        QVERIFY(!accessible(f.tile(UnitId::MetallMine))->state().disabled);
        press(robo);
        QCOMPARE(f.list("LV_Bauliste")->topLevelItemCount(), 0);
        QVERIFY(f.platform.of("message").empty());
        QVERIFY(announced(robo, refusal));
        QCOMPARE(accessible(robo)->text(QAccessible::Description), refusal);

        f.drop(UnitId::DeuteriumMine);
        f.drop(UnitId::SolarKraftWerk);
        QVERIFY(!robo->dimmed());
        QVERIFY(!accessible(robo)->state().disabled);
        UiFixture::hover(robo, {5, 5}); // the pointer found it allowed
        QTest::mouseClick(f.find<QPushButton>("Cmd_Undo"), Qt::LeftButton);
        QVERIFY(robo->dimmed());
        f.window->activateWindow();
        robo->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QCOMPARE(QApplication::focusWidget(), robo);
        QToolTip::hideText();
        heard.clear();
        key(Qt::Key_Return);
        QCOMPARE(f.list("LV_Bauliste")->topLevelItemCount(), 1);
        QVERIFY(announced(robo, refusal));
        QVERIFY(f.platform.of("message").empty());                // no box: the hint is spoken
        QCOMPARE(f.list("LV_Bauzeiten")->topLevelItemCount(), 1); // the results of the one entry
    }

    void everyControlHasANameOfItsOwn() {
        UiFixture f;
        for (const char* panel : {"mnu_SpecialEvents", "mnuSleep", "mnuSkin"})
            f.action(panel)->trigger(); // the calendar is made when its panel is first shown
        QSet<QString> names;
        for (QWidget* w : f.window->findChildren<QWidget*>()) {
            // Parts of composite controls (a combo box's line edit, the calendar's inner views)
            // speak through their control.
            if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
            if (w->parentWidget() && w->parentWidget()->objectName() != QString() &&
                w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
            const QString name = nameOf(w);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(w->objectName()));
            QVERIFY2(!names.contains(name), qPrintable(w->objectName() + QStringLiteral(": ") + name));
            names.insert(name);
        }
        QVERIFY(names.size() > 40);

        f.drop(UnitId::MetallMine);
        QTest::mouseClick(f.find<QPushButton>("Cmd_Simulate"), Qt::LeftButton);
        const std::pair<const char*, const char*> pictures[] = {{"Images(0)", "Metall"},
                                                                {"Images(1)", "Kristall"},
                                                                {"Images(2)", "Deuterium"},
                                                                {"Images(3)", "Energie"},
                                                                {"Images(4)", "Punkte"}};
        for (const auto& [control, name] : pictures)
            QCOMPARE(nameOf(f.find(control)), QString::fromUtf8(name));
        const std::pair<const char*, const char*> results[] = {{"LBL_Met", "Metall: "},
                                                               {"LBL_Kris", "Kristall: "},
                                                               {"LBL_Deut", "Deuterium: "},
                                                               {"LBL_ENergie", "Energie: "},
                                                               {"LBL_Punkte", "Punkte: "}};
        for (const auto& [control, prefix] : results)
            QCOMPARE(nameOf(f.find(control)), QString::fromUtf8(prefix) + f.text(control));
        QCOMPARE(nameOf(f.find("LBL_Timegone2")),
                 QStringLiteral("Optimale Bauzeiten, ") + f.text("LBL_Timegone2"));
    }

    void listRowsReadAsTheirTexts() {
        UiFixture f;
        f.drop(UnitId::SolarKraftWerk);
        f.drop(UnitId::MetallMine);
        QTest::mouseClick(f.find<QPushButton>("Cmd_Simulate"), Qt::LeftButton);

        // One item per entry, no cells and no header.
        QTreeWidget* entries = f.list("LV_Bauliste");
        QAccessibleInterface* list = accessible(entries);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Bauliste"));
        QCOMPARE(list->childCount(), 2);
        const QString rows[] = {QStringLiteral("Nr. 1 Solarkraftwerk Stufe: 1, Prod 1,00"),
                                QStringLiteral("Nr. 2 MetallMine Stufe: 1, Prod 1,00")};
        for (int r = 0; r < 2; ++r) {
            QAccessibleInterface* row = list->child(r);
            QVERIFY(row);
            QCOMPARE(row->role(), QAccessible::ListItem);
            QCOMPARE(row->text(QAccessible::Name), rows[r]);
            QCOMPARE(list->indexOfChild(row), r);
            QCOMPARE(row->parent()->object(), entries);
        }

        QTreeWidget* tree = f.list("LV_Bauzeiten");
        QCoreApplication::processEvents(); // the view lays out its new lines, as before it paints
        QAccessibleTableInterface* schedule = accessible(tree)->tableInterface();
        QVERIFY(schedule);
        const QStringList cells = UiFixture::row(tree, 1).mid(0, 3); // weekday, time, text
        QAccessibleInterface* cell = schedule->cellAt(1, 2);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), cells.join(QLatin1Char(' ')));
        QVERIFY(cell->text(QAccessible::Description).startsWith(QStringLiteral("Montag 05.03.2007 ")));

        // Moving through the list tells the screen reader the whole entry that is current.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        entries->setFocus();
        static_cast<ui::BuildListView*>(entries)->selectRow(0);
        QTest::keyClick(entries, Qt::Key_Down);
        // The view's focus event names the row by its number (none is sent offscreen, where no
        // bridge listens).
        QAccessibleEvent focus(entries, QAccessible::Focus);
        focus.setChild(entries->currentIndex().row());
        QCOMPARE(focus.accessibleInterface()->text(QAccessible::Name), rows[1]);
        QVERIFY(list->child(1)->state().focused && list->child(1)->state().selected);
        QVERIFY(!list->child(0)->state().selected);
        QCOMPARE(list->focusChild(), list->child(1));
        f.drop(UnitId::KristallMine); // a row added and one taken away
        QCOMPARE(list->childCount(), 3);
        QTest::mouseClick(f.find<QPushButton>("Cmd_Undo"), Qt::LeftButton);
        QTest::mouseClick(f.find<QPushButton>("Cmd_Undo"), Qt::LeftButton);
        QCOMPARE(list->childCount(), 1);
        QVERIFY(!list->child(1));
    }

    // A combo box is named by what it is for, its current text is its value: in the window, its
    // panels and every dialog with one.
    void comboBoxesAreNamedByTheirCaption() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        f.action("mnuSkin")->trigger();
        f.action("mnu_Startzustand")->trigger();
        f.action("mnu_BaulisteOptimieren")->trigger();
        f.action("mnu_ZielPlanen")->trigger();
        const std::pair<const char*, const char*> expected[] = {
            {"Comb_Before", "Sekunden vor dem Baustart"},
            {"Comb_Skins", "Lokaler Skin"},
            {"Comb_Auftrag_G", "Laufender Auftrag, Gebäude"},
            {"Comb_Auftrag_F", "Laufender Auftrag, Forschung"},
            {"Comb_Auftrag_W", "Laufender Auftrag, Raumschiffwerft"},
            {"cmbZielEintrag", "Frühestes Ende von"},
            {"cmbZielEinheit", "Einheit"},
        };
        const QList<QComboBox*> combos = f.window->findChildren<QComboBox*>();
        QCOMPARE(combos.size(), int(std::size(expected)));
        for (QComboBox* combo : combos) {
            const auto it = std::find_if(std::begin(expected), std::end(expected), [&](const auto& e) {
                return combo->objectName() == QLatin1String(e.first);
            });
            QVERIFY2(it != std::end(expected), qPrintable(combo->objectName()));
            QAccessibleInterface* iface = accessible(combo);
            QCOMPARE(iface->role(), QAccessible::ComboBox);
            QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(it->second));
            QCOMPARE(iface->text(QAccessible::Value), combo->currentText());
            QCOMPARE(iface->child(0)->object(), combo->view()); // the choices
            QCOMPARE(iface->childCount(), combo->isEditable() ? 2 : 1);
        }
    }

    // The start state's three remaining times read apart, each with its queue.
    void startStateRemainingTimesAreNamedByTheirQueue() {
        UiFixture f;
        f.action("mnu_Startzustand")->trigger();
        const std::pair<const char*, const char*> boxes[] = {
            {"txt_Restzeit_G", "Restzeit des Auftrags, Gebäude"},
            {"txt_Restzeit_F", "Restzeit des Auftrags, Forschung"},
            {"txt_Restzeit_W", "Restzeit des Auftrags, Raumschiffwerft"},
        };
        for (const auto& [box, name] : boxes) {
            QAccessibleInterface* iface = accessible(f.find(box));
            QCOMPARE(iface->role(), QAccessible::EditableText);
            QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(name));
        }
    }

    // The figures of both search dialogs read with their captions, the budget box has a name,
    // and the end of the search is announced in a status line a screen reader speaks.
    void searchDialogsTieFiguresToCaptionsAndAnnounceTheEnd() {
        UiFixture f;
        for (UnitId id : {UnitId::SolarKraftWerk, UnitId::MetallMine, UnitId::MetallMine})
            f.drop(id);
        f.action("mnu_BaulisteOptimieren")->trigger();
        auto* optimise = f.window->findChild<ui::OptimiseDialog*>(QStringLiteral("frmOptimieren"));
        QVERIFY(optimise);
        optimise->setSearchLimits(2000, 1);
        f.action("mnu_ZielPlanen")->trigger();
        auto* compose = f.window->findChild<ui::ComposeDialog*>(QStringLiteral("frmZielPlanen"));
        QVERIFY(compose);
        compose->setSearchLimits(500, 1);
        const std::pair<QDialog*, const char*> done[] = {{optimise, "Optimierung beendet. Beste Dauer: "},
                                                         {compose, "Planung beendet. Beste Dauer: "}};
        for (const auto& [d, ending] : done) {
            auto* budget = in<QSpinBox>(d, "spnZeitbudget");
            QCOMPARE(nameOf(budget), QStringLiteral("Zeitbudget in Sekunden"));
            QCOMPARE(in<QLabel>(d, "lblZeitbudget")->buddy(), budget);
            QLabel* status = in<QLabel>(d, "lblStatus");
            QVERIFY(status->isHidden());
            in<QPushButton>(d, "cmdStart")->click();
            QTRY_VERIFY_WITH_TIMEOUT(d == optimise ? finished(optimise) : finished(compose), 30000);
            QLabel* best = in<QLabel>(d, "lblBesteDauer");
            QCOMPARE(nameOf(best), QStringLiteral("Beste Dauer: ") + best->text());
            QCOMPARE(nameOf(in<QLabel>(d, "lblLaufzeit")),
                     QStringLiteral("Laufzeit: ") + in<QLabel>(d, "lblLaufzeit")->text());
            // The caption is also the figure's label to the bridge.
            const auto labelled = accessible(best)->relations(QAccessible::Label);
            QVERIFY(std::any_of(labelled.begin(), labelled.end(), [](const auto& r) {
                return r.first->text(QAccessible::Name) == QStringLiteral("Beste Dauer:");
            }));
            QVERIFY(status->isVisible());
            QCOMPARE(status->text(), QString::fromUtf8(ending).section(QLatin1Char(' '), 0, 1));
            QCOMPARE(accessible(status)->role(), QAccessible::Notification);
            QVERIFY2(nameOf(status).startsWith(QString::fromUtf8(ending) + best->text()),
                     qPrintable(nameOf(status)));
        }
        QVERIFY(nameOf(in<QLabel>(optimise, "lblOriginal")).startsWith(QStringLiteral("Original: ")));
        // The rows of the target read apart once there are several, also after one is removed.
        in<QPushButton>(compose, "cmdZielZeile")->click();
        in<QPushButton>(compose, "cmdZielZeile")->click();
        auto rowNames = [&] {
            QStringList names;
            for (QComboBox* c : compose->findChildren<QComboBox*>(QStringLiteral("cmbZielEinheit")))
                names << nameOf(c);
            return names;
        };
        QCOMPARE(rowNames(),
                 QStringList({QStringLiteral("Einheit, Zeile 1"), QStringLiteral("Einheit, Zeile 2"),
                              QStringLiteral("Einheit, Zeile 3")}));
        compose->findChildren<QPushButton*>(QStringLiteral("cmdZielEntfernen")).at(0)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rowNames(),
                 QStringList({QStringLiteral("Einheit, Zeile 1"), QStringLiteral("Einheit, Zeile 2")}));
        QCOMPARE(nameOf(compose->findChildren<QSpinBox*>(QStringLiteral("spnZielAnzahl")).at(1)),
                 QStringLiteral("Stufe oder Anzahl, Zeile 2"));
        QVERIFY(nameOf(in<QLabel>(compose, "lblSchranke")).startsWith(QStringLiteral("Untere Schranke: ")));
        QCOMPARE(nameOf(in<QWidget>(compose, "lstGeplant")), QStringLiteral("Geplante Bauliste"));
        optimise->reject();
        compose->reject();
    }

    // A small plan built and run with the keyboard alone: Tab into the palette, arrows between
    // the tiles, Enter and Space to add, Shift+Tab back to "Simulation starten".
    void keyboardAloneBuildsAndRunsAPlan() {
        UiFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        ui::UnitTile* mine = f.tile(UnitId::MetallMine);
        QVERIFY(tabTo(mine));
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.tile(UnitId::SolarKraftWerk));
        key(Qt::Key_Return);
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Up);
        key(Qt::Key_Space);
        key(Qt::Key_Right); // Roboterfabrik: refused
        key(Qt::Key_Space);
        key(Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), mine);
        key(Qt::Key_Left); // the edge stops the focus
        QCOMPARE(QApplication::focusWidget(), mine);
        key(Qt::Key_Space);
        QCOMPARE(f.list("LV_Bauliste")->topLevelItemCount(), 3);

        QVERIFY(tabTo(f.find("Cmd_Simulate"), true));
        key(Qt::Key_Space);
        QTreeWidget* schedule = f.list("LV_Bauzeiten");
        QCOMPARE(schedule->topLevelItemCount(), 3);
        QCOMPARE(UiFixture::row(schedule, 0).at(2), QStringLiteral("Solarkraftwerk: 1"));
        QCOMPARE(UiFixture::row(schedule, 2).at(2), QStringLiteral("Metallmine: 2"));
        QVERIFY(f.platform.of("message").empty());
    }
};

QTEST_MAIN(AccessibilityUiTest)
#include "AccessibilityUiTest.moc"
