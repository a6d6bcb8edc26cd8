// Controls that misbehaved under real keyboard input and layouts that cut their texts: the
// lead-time box's key filter and width, the arrow keys of the horizontal bars, the tile
// captions, the start-date boxes, Enter in the sleep editor and the place of the first box.
#include "UiFixture.h"
#include "ui/QtPlatform.h"
#include "ui/TimelineWindow.h"
#include "ui/UnitLook.h"
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using namespace pw;
using pw::test::UiFixture;

namespace {

// Keys as the desktop delivers them: to the widget that has the focus.
void typeToFocus(const QString& keys) {
    // Goes to whichever widget holds the focus, not to a named control, so focus() has to run
    // first; with no focus widget there would be nothing to type into.
    QTest::keyClicks(QApplication::focusWidget(), keys);
}

// Qt reports a focus widget only while a window is active, so the window is activated and waited
// for before the result is compared. A control with a focus proxy passes the focus on, hence the
// comparison with the proxy when there is one.
void focus(UiFixture& f, QWidget* w) {
    f.window->activateWindow();
    w->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QCOMPARE(QApplication::focusWidget(), w->focusProxy() ? w->focusProxy() : w);
}

} // namespace

class WindowDefectsUiTest : public QObject {
    Q_OBJECT

  private slots:
    // The old text is selected first so that typing replaces it. Of "1a-2 x3" only 1, 2 and 3
    // arrive, and Backspace must still get through the filter, leaving "12".
    void leadTimeTakesOnlyDigitsFromKeysAndPaste() {
        UiFixture f;
        auto* lead = f.find<QComboBox>("Comb_Before");
        focus(f, lead);
        lead->lineEdit()->selectAll();
        typeToFocus(QStringLiteral("1a-2 x3"));
        QCOMPARE(lead->currentText(), QStringLiteral("123"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(lead->currentText(), QStringLiteral("12"));

        // The cursor still stands behind "12", so the paste is appended: "4-5x6" loses its dash
        // and letter and makes "12456".
        QGuiApplication::clipboard()->setText(QStringLiteral("4-5x6"));
        lead->lineEdit()->paste();
        QCOMPARE(lead->currentText(), QStringLiteral("12456"));
        QCOMPARE(f.session->alarms().comb_Before, std::string("12456")); // any length stays allowed
    }

    void leadTimeShowsThreeDigits() {
        UiFixture f;
        auto* lead = f.find<QComboBox>("Comb_Before");
        lead->setCurrentText(QStringLiteral("120"));
        QLineEdit* edit = lead->lineEdit();
        // The text needs at least 4 pixels to spare: if "120" measures 20 pixels, the edit must be
        // 24 or wider.
        QVERIFY(edit->fontMetrics().horizontalAdvance(QStringLiteral("120")) + 4 <= edit->width());
        // The check box beside it still shows its whole caption.
        auto* alarm = f.find<QWidget>("Chk_BauWeckfunktion");
        // QRect::right() is the last column inside the rectangle, so a strict comparison means the
        // two controls share no column.
        QVERIFY(alarm->geometry().right() < lead->geometry().left());
        QVERIFY(alarm->sizeHint().width() <= alarm->width());
    }

    void arrowKeysMoveBarsLikeTheirArrowButtons() {
        UiFixture f;
        // A hidden bar can't take the keyboard focus, so the action comes before the loop.
        f.action("mnu_SpecialEvents")->trigger();
        QScrollBar plain(Qt::Horizontal); // what the wheel and the page keys keep
        for (const char* name : {"HSC_KlickPuffer", "HSC_MetFaktor", "HSC_Krisfaktor", "HSC_Deutfaktor"}) {
            auto* bar = f.find<QScrollBar>(name);
            focus(f, bar);
            bar->setValue(5);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
            QCOMPARE(bar->value(), 4);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QCOMPARE(bar->value(), 6);

            // With the same range, page step and starting value, the plain bar also stops at the
            // same limits, so its value is the expected one whatever the numbers of each bar are.
            plain.setRange(bar->minimum(), bar->maximum());
            plain.setPageStep(bar->pageStep());
            plain.setValue(5);
            bar->setValue(5);
            QTest::keyClick(&plain, Qt::Key_PageUp);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            QCOMPARE(bar->value(), plain.value());
            for (QScrollBar* b : {bar, &plain}) {
                // An angle delta of 120 is one notch of a usual wheel. Both bars go on from where
                // the page key left them.
                QWheelEvent wheel(QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(b, &wheel);
            }
            QCOMPARE(bar->value(), plain.value());
        }
    }

    void tileCaptionsFitTheirTiles() {
        UiFixture f;
        for (const ui::UnitTile* tile : f.window->findChildren<ui::UnitTile*>()) {
            // The caption is looked up by an object name built from the unit's index: a descIndex
            // of 3 gives "LBLDesc(3)".
            const auto* caption = tile->findChild<QLabel*>(
                QStringLiteral("LBLDesc(%1)").arg(ui::unitLook(tile->unit()).descIndex));
            QVERIFY(caption);
            const int width = caption->fontMetrics().horizontalAdvance(caption->text());
            QVERIFY2(width <= tile->width() - 10, qPrintable(caption->text()));
        }
    }

    void startDateBoxesShowLongTextsButTypeShortOnes() {
        UiFixture f;
        auto* day = f.find<QLineEdit>("txt_UniStartZeitTag");
        auto* year = f.find<QLineEdit>("txt_UniStartZeitJahr");
        // Values set through the session may be longer than what can be typed; index 0 reaches the
        // day box and index 2 the year box.
        f.session->setDateBox(0, "0004");
        f.session->setDateBox(2, "020270");
        QCOMPARE(day->text(), QStringLiteral("0004"));
        QCOMPARE(year->text(), QStringLiteral("020270"));

        focus(f, day);
        // Focus arriving by Tab selects the whole text, and a key would then replace it. Moving
        // the cursor to the end without a selection makes the 5 an addition, which is refused.
        day->end(false);
        typeToFocus(QStringLiteral("5")); // no longer than it is
        QCOMPARE(day->text(), QStringLiteral("0004"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(f.session->settings().dateBoxes.Tag, std::string("000"));
        // Once the long text is replaced, the typing limit shows: two characters for the day, so
        // the 3 is dropped, and four for the year below.
        day->selectAll();
        typeToFocus(QStringLiteral("123"));
        QCOMPARE(day->text(), QStringLiteral("12"));

        focus(f, year);
        year->selectAll();
        typeToFocus(QStringLiteral("202789"));
        QCOMPARE(year->text(), QStringLiteral("2027"));
        QCOMPARE(f.session->settings().dateBoxes.Jahr, std::string("2027"));
    }

    void enterInSleepEditorAddsThePeriod() {
        UiFixture f;
        // This one build list entry is what the simulation at the end turns into a single row of
        // LV_Bauzeiten.
        f.drop(UnitId::MetallMine);
        f.action("mnuSleep")->trigger();
        auto* start = f.find<QLineEdit>("txt_SchlafStartStunden");
        focus(f, start);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(f.list("LV_Schlafzeiten")->topLevelItemCount(), 1);
        QVERIFY(f.find<QWidget>("Fra_Sleep")->isVisible());
        // Not "Simulation starten", which hides every panel.
        QVERIFY(f.session->panels().isVisible(Panel::Sleep));

        // Elsewhere Enter still starts the simulation.
        auto* tempMax = f.find<QLineEdit>("txt_TempMax");
        // The settings are opened before the focus is set, since only a visible box can take it.
        // Key_Enter is the keypad key, Key_Return above the main one.
        f.action("mnuEinstellungen")->trigger();
        focus(f, tempMax);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QVERIFY(!f.session->panels().isVisible(Panel::Sleep));
        QCOMPARE(f.list("LV_Bauzeiten")->topLevelItemCount(), 1);
    }

    // The first question of the start-up comes right after the window is shown, before the
    // window system has placed it; it opens centred over the window all the same.
    void firstQuestionIsCentredOverTheWindow() {
        // The recording platform serves only the session here; the question goes through a
        // QtPlatform, because a real message box is needed to measure. The window is declared
        // after the session it uses and so is destroyed before it.
        RecordingPlatform recorder;
        QTemporaryDir folder;
        Session session(ProgramFolder(folder.path().toStdString()), recorder);
        ui::frmMain window(session);
        ui::QtPlatform platform;
        platform.setDialogParent(&window);
        window.showWindow();
        QRect boxGeometry;
        // askYesNo blocks until the box is answered, so the answer is queued beforehand and runs
        // in the box's own event loop. The geometry is copied out while the box is still open;
        // clicking No then makes askYesNo return false.
        QTimer::singleShot(0, &window, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            boxGeometry = box->frameGeometry();
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!platform.askYesNo("Möchtest du die letzte Bauliste wiederherstellen?", "Wiederherstellen...",
                                   MsgIcon::Question));
        const QPoint off = boxGeometry.center() - window.frameGeometry().center();
        // The horizontal and vertical offsets are added: (2, -1) counts as 3 and passes, (3, 2)
        // counts as 5 and fails.
        QVERIFY2(off.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY((window.frameGeometry().center() - screen.center()).manhattanLength() <= 4);
    }

    // A box asked for while the timeline is the window in use belongs to the timeline, so that
    // the window manager gives the user back to it when the box closes (the comparison's file
    // dialog); else to the main window.
    void aBoxBelongsToTheWindowInUse() {
        UiFixture f;
        ui::QtPlatform platform;
        platform.setDialogParent(f.window.get());
        f.window->show();
        f.action("mnu_Zeitleiste")->trigger();
        QWidget* timeline = f.window->timelineWindow();
        for (QWidget* inUse : {timeline, static_cast<QWidget*>(f.window.get())}) {
            inUse->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(inUse));
            QWidget* owner = nullptr;
            QTimer::singleShot(0, inUse, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                owner = box->parentWidget();
                box->button(QMessageBox::No)->click();
            });
            QVERIFY(!platform.askYesNo("Wirklich alle löschen ?", "PlanWerk", MsgIcon::None));
            QCOMPARE(owner, inUse);
        }
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(WindowDefectsUiTest)
#include "WindowDefectsUiTest.moc"
