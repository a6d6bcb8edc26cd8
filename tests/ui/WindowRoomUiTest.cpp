// The main window's room: it can grow, the build list and the schedule take what it gains,
// the option panels open beside the groups instead of over them, the size is kept for the next
// start; large values end in "…" in their place; every menu entry has its own access key.
#include "UiFixture.h"
#include "persist/Ini.h"
#include "persist/PlanFile.h"
#include "support/PlanText.h"
#include "ui/FormWidgets.h"
#include "ui/ScheduleView.h"
#include "ui/ScreenFit.h"
#include "ui/TimelineWindow.h"
#include "ui/WindowLook.h"
#include "util/AtomicFile.h"
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleFactory>
#include <QThreadPool>
#include <QToolButton>
#include <filesystem>

using namespace pw;
using pw::test::UiFixture;

namespace {

QRect inClient(const UiFixture& f, const QWidget* w) {
    return QRect(w->mapTo(f.window->centralWidget(), QPoint(0, 0)), w->size());
}

// What a tile dropped on the list, or a click on its buttons, needs to reach.
QList<QWidget*> listAndButtons(const UiFixture& f) {
    return {f.find("LV_Bauliste"),  f.find("Cmd_Clear"), f.find("Cmd_Undo"),
            f.find("Cmd_Simulate"), f.find("Frame3"),    f.find("Frame6")};
}

// Each entry of a menu (or of the bar) with a text has an access key, and no two share one.
void checkAccessKeys(const QString& where, const QList<QAction*>& actions) {
    QSet<QKeySequence> seen;
    for (const QAction* a : actions) {
        if (a->isSeparator() || a->text().isEmpty()) continue;
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        QVERIFY2(!key.isEmpty(), qPrintable(where + QStringLiteral(": no key in ") + a->text()));
        QVERIFY2(!seen.contains(key), qPrintable(where + QStringLiteral(": key used twice: ") + a->text()));
        seen.insert(key);
    }
}

// A group box with a child that cuts its rows, as in the window, one without a title, and tall
// scroll bars (one of them pressed on its slider), in style, painted at the given device pixel
// ratio on a ground of the given colour.
QImage paintedFrames(QStyle* style, qreal ratio, QColor ground) {
    QWidget area;
    area.resize(260, 300);
    auto* group = new QGroupBox(QStringLiteral("Gebäude:"), &area);
    group->setGeometry(0, 0, 145, 287);
    auto* child = new QLabel(QStringLiteral("x"), group);
    child->setAutoFillBackground(true);
    child->setGeometry(8, 15, 61, 61);
    auto* untitled = new QGroupBox(&area);
    untitled->setGeometry(195, 10, 60, 200);
    auto* bar = new QScrollBar(Qt::Vertical, &area);
    bar->setGeometry(150, 0, 17, 280);
    bar->setRange(0, 100);
    bar->setValue(40);
    auto* pressed = new QScrollBar(Qt::Vertical, &area);
    pressed->setGeometry(170, 3, 17, 250);
    pressed->setSliderDown(true);
    for (QWidget* w : area.findChildren<QWidget*>())
        w->setStyle(style);
    area.setStyle(style);
    QImage image(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    QPainter painter(&image);
    area.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int threadsOfTheProcess() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

void checkMenuBar(QMenuBar* bar) {
    checkAccessKeys(QStringLiteral("bar"), bar->actions());
    for (const QAction* top : bar->actions())
        if (top->menu()) checkAccessKeys(top->text(), top->menu()->actions());
}

} // namespace

class WindowRoomUiTest : public QObject {
    Q_OBJECT

  private slots:
    // The window's first paint starts none of the painter's helper threads (the first of these
    // tests to paint, so that no earlier paint has started one).
    void theFirstPaintStartsNoThread() {
        const int own = QThreadPool::globalInstance()->maxThreadCount();
        UiFixture f;
        const int before = threadsOfTheProcess();
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QTRY_COMPARE(QThreadPool::globalInstance()->maxThreadCount(), own); // given back after the paint
        QCOMPARE(threadsOfTheProcess(), before);
    }

    // Group box frames and scroll bars painted in bands look as they do painted whole, at the
    // scales whose rows the bands keep and at one they do not.
    void framesInBandsPaintTheSamePixels() {
        std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
        std::unique_ptr<QStyle> banded(ui::bandedStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        for (const qreal ratio : {1.0, 2.0, 1.5})
            for (const QColor ground : {QColor(Qt::white), QColor(40, 90, 160)})
                QCOMPARE(paintedFrames(banded.get(), ratio, ground),
                         paintedFrames(plain.get(), ratio, ground));
    }

    // The extension button of a menu bar out of room shows the style's icon (it gets it when it
    // is first shown).
    void aMenuBarOutOfRoomShowsItsExtensionIcon() {
        UiFixture f; // the window's style
        QMainWindow window;
        QMenuBar* bar = window.menuBar();
        bar->setNativeMenuBar(false);
        for (int i = 0; i < 12; ++i)
            bar->addMenu(QStringLiteral("Menü %1").arg(i));
        // Asked before the button is shown, the style gives its icon as ever.
        QVERIFY(!QApplication::style()
                     ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, bar)
                     .isNull());
        window.resize(160, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(more && more->isVisible());
        const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
        QVERIFY(style);
        const QIcon expected =
            style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, bar);
        QVERIFY(!expected.isNull());
        QCOMPARE(more->icon().availableSizes(), expected.availableSizes());
        for (const int side : {8, 16, 32})
            QCOMPARE(more->icon().pixmap(side).toImage(), expected.pixmap(side).toImage());
    }

    void startsAtItsSizeAndGivesWhatItGainsToTheLists() {
        UiFixture f;
        f.session->hidePanel(Panel::Einstellungen);
        f.window->show();
        QCOMPARE(f.window->size(), QSize(858, 311));
        auto* schedule = f.find<ui::ScheduleView>("LV_Bauzeiten");
        QVERIFY(!schedule->showsDateColumns());
        const QSize list = f.find("LV_Bauliste")->size();
        const QSize tiles = f.find("Frame3")->size();

        f.window->resize(1280, 700);
        QCoreApplication::processEvents();
        QVERIFY(f.find("LV_Bauliste")->width() > list.width());
        QCOMPARE(f.find("LV_Bauliste")->height(), list.height() + 700 - 311);
        QVERIFY(schedule->width() > 2 * list.width());
        QVERIFY(schedule->showsDateColumns());
        QCOMPARE(f.find("Frame3")->size(), tiles);
        // The groups stay side by side and inside the window.
        const QRect clientRect = f.window->centralWidget()->rect();
        QVERIFY(clientRect.contains(inClient(f, f.find("Frame6"))));
        QVERIFY(inClient(f, f.find("Frame8")).right() < inClient(f, f.find("Frame3")).left());
        QVERIFY(inClient(f, f.find("Frame4")).right() < inClient(f, f.find("Frame6")).left());
        // The buttons and the alarm row follow the lists' lower edge.
        QVERIFY(inClient(f, f.find("Cmd_Simulate")).top() > inClient(f, f.find("LV_Bauliste")).bottom());
        QVERIFY(inClient(f, f.find("Chk_BauWeckfunktion")).top() > inClient(f, schedule).bottom());
    }

    void scheduleShowsDateAndReasonInTheirColumns() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        f.find<QPushButton>("Cmd_Simulate")->click();
        f.window->resize(1280, 500);
        f.window->show();
        QCoreApplication::processEvents();
        const QStringList cells = UiFixture::row(f.list("LV_Bauzeiten"), 0);
        const QString tag = QString::fromStdString(f.session->schedule().lines.at(0).tag);
        QCOMPARE(cells.at(3) + QStringLiteral(" | ") + cells.at(4), tag);
        QVERIFY(cells.at(3).startsWith(QStringLiteral("Montag 05.03.2007 ")));
    }

    void panelsNeverCoverTheListOrItsButtons() {
        UiFixture f;
        f.window->show();
        const Panel others[] = {Panel::Special, Panel::Sleep, Panel::Skin};
        for (Panel other : others) {
            f.session->togglePanel(other); // beside the settings panel, open since the start
            QCoreApplication::processEvents();
            const QRect client = f.window->centralWidget()->rect();
            for (const char* name : {"Fra_Einstellungen", "Fra_Special", "Fra_Sleep", "Fra_Skin"}) {
                QWidget* panel = f.window->findChild<QWidget*>(QString::fromLatin1(name));
                if (!panel || !panel->isVisible()) continue; // a panel not shown yet is not made yet
                const QRect p = inClient(f, panel);
                QVERIFY2(client.contains(p), name); // the window made room for it
                for (QWidget* w : listAndButtons(f))
                    QVERIFY2(!p.intersects(inClient(f, w)),
                             qPrintable(QLatin1String(name) + w->objectName()));
            }
            f.session->togglePanel(other);
        }
        // Closing the panels gives their room back.
        f.session->hidePanel(Panel::Einstellungen);
        QCoreApplication::processEvents();
        QCOMPARE(f.window->height(), 311);
        // "Neu" opens the settings panel again, beside the list, and the list can take a drop.
        f.action("mnu_DateiNeu")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(f.find("Fra_Einstellungen")->isVisible());
        QVERIFY(!inClient(f, f.find("Fra_Einstellungen")).intersects(inClient(f, f.find("LV_Bauliste"))));
        f.drop(UnitId::MetallMine);
        QCOMPARE(f.list("LV_Bauliste")->topLevelItemCount(), 1);
    }

    void theSizeIsKeptForTheNextStart() {
        UiFixture f;
        f.session->hidePanel(Panel::Einstellungen);
        f.window->show();
        f.window->resize(1100, 520);
        QCoreApplication::processEvents();
        f.window->close();
        QCOMPARE(ReadINI("Fenster", "Breite", f.folder.file("config.cfg")), std::string("1100"));

        Session again(ProgramFolder(f.folder.path().string()), f.platform);
        ui::frmMain window(again);
        again.startup();
        again.hidePanel(Panel::Einstellungen); // its row below the groups aside
        QCOMPARE(window.size(), QSize(1100, 520));
    }

    void largeValuesEndInAnEllipsisAndKeepTheirText() {
        UiFixture f;
        const QString huge = QStringLiteral("-1099511627776 / 0");
        for (const char* name : {"LBL_ENergie", "LBL_Met", "LBL_Punkte", "LBL_Timegone2"}) {
            auto* label = f.find<ui::ElidedLabel>(name);
            QVERIFY(!label->elided());
            label->setText(huge + huge);
            QVERIFY2(label->elided(), name);
            QCOMPARE(label->text(), huge + huge);
        }
        // The points end before the donation button.
        QVERIFY(inClient(f, f.find("LBL_Punkte")).right() < inClient(f, f.find("ImgDonate_1")).left());
    }

    void everyMenuEntryHasItsOwnAccessKey() {
        UiFixture f;
        checkMenuBar(f.window->menuBar());
        f.action("mnu_Zeitleiste")->trigger();
        checkMenuBar(f.window->timelineWindow()->menuBar());
    }

    void f5RunsAndTheTimelineClosesWithEscapeAndCtrlW() {
        UiFixture f;
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.drop(UnitId::MetallMine);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(f.list("LV_Bauzeiten")->topLevelItemCount(), 1);

        f.action("mnu_Zeitleiste")->trigger();
        ui::TimelineWindow* timeline = f.window->timelineWindow();
        QVERIFY(QTest::qWaitForWindowExposed(timeline));
        for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            timeline->show();
            timeline->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(timeline));
            QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : timeline, key);
            QVERIFY(!timeline->isVisible());
        }
    }

    void theStarterPlanOpensFromTheMenuAndStays() {
        UiFixture f;
        f.folder.write(Session::kStarterPlan, test::planBytes({"GM", "GS", "GM"}));
        f.action("mnu_Startplan")->trigger();
        QCOMPARE(f.list("LV_Bauliste")->topLevelItemCount(), 3);
        QCOMPARE(f.list("LV_Bauzeiten")->topLevelItemCount(), 3);
        QVERIFY(f.window->windowTitle().endsWith(QStringLiteral("( basic.pwf )")));
        f.window->close();
        QVERIFY(std::filesystem::exists(f.folder.file(Session::kStarterPlan)));
    }

    // The painter's helper threads are not started for the first paint; afterwards the pool
    // has its own size again.
    void oneHelperThreadUntilTheWindowIsPainted() {
        const int own = QThreadPool::globalInstance()->maxThreadCount();
        {
            UiFixture f;
            QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 1);
            f.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
            QTRY_COMPARE(QThreadPool::globalInstance()->maxThreadCount(), own);
        }
        {
            UiFixture never; // closed without a paint
        }
        QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), own);
    }

    // The timeline and the start state fit the screen (the offscreen one is 800 x 600), whatever
    // size they would like.
    void secondWindowsFitTheScreen() {
        UiFixture f;
        f.window->show();
        f.action("mnu_Zeitleiste")->trigger();
        f.action("mnu_Startzustand")->trigger();
        const QRect screen = f.window->screen()->availableGeometry();
        for (QWidget* w : {static_cast<QWidget*>(f.window->timelineWindow()), f.find("frmStartzustand")}) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QVERIFY2(screen.contains(w->frameGeometry()), qPrintable(w->objectName()));
        }
    }

    // Once framed, a window whose frame is over the screen's edge is moved back on it (the
    // panels' row at scale 2 on 1920 x 1200, 960 x 600 in Qt's pixels, under a title bar); one
    // larger than the screen keeps its title bar on it.
    void aFrameOverTheEdgeIsMovedOnTheScreen() {
        struct Case {
            QRect free, frame;
            QPoint topLeft;
        };
        const Case cases[] = {
            {{0, 0, 1280, 800}, {210, 97, 860, 605}, {210, 97}}, // on it: stays
            {{0, 0, 960, 600}, {51, 10, 860, 593}, {51, 7}},     // 3 rows over the bottom
            {{0, 30, 960, 570}, {51, 10, 860, 593}, {51, 30}},   // below a panel at the top, and taller
            {{0, 0, 960, 600}, {-33, -6, 1000, 620}, {0, 0}},    // larger: its top-left corner
            {{1280, 0, 1920, 1200}, {3000, 700, 860, 605}, {2340, 595}}, // a second screen
        };
        for (const Case& c : cases)
            QCOMPARE(ui::keptOn(c.frame, c.free), c.topLeft);
    }

    // A search dialog first fitted with a guessed frame is fitted again with the real one, the
    // frame where the guess put it: it then reaches down to the screen's foot (a thinner frame)
    // or no longer hangs over it (a thicker one), its top-left kept where the frame stays on it.
    void aDialogFitsAgainOnceFramed() {
        const QRect free(0, 0, 960, 600); // 1920x1200 at scale 2
        const QMargins guess = ui::frameOf(nullptr);
        struct Case {
            QMargins frame;
            QSize wanted;
            QRect client;
        };
        const Case cases[] = {
            {{1, 10, 1, 1}, {480, 900}, {241, 10, 480, 589}}, // taller than the screen: to its foot
            {{6, 40, 6, 6}, {480, 900}, {246, 40, 480, 554}}, // a thick frame: on the screen
            {{1, 10, 1, 1}, {480, 541}, {241, 10, 480, 541}}, // room to spare: as it was
            {{1, 10, 1, 1}, {1200, 541}, {1, 10, 958, 541}},  // wider than the screen
        };
        for (const Case& c : cases) {
            const QRect first = ui::fittedOn(free, guess, c.wanted, {240, 0});
            QVERIFY(free.contains(first.marginsAdded(guess)));
            const QRect again =
                ui::fittedOn(free, c.frame, c.wanted, first.topLeft() - QPoint(guess.left(), guess.top()));
            QCOMPARE(again, c.client);
            QVERIFY(free.contains(again.marginsAdded(c.frame)));
            if (c.wanted.height() > free.height())
                QCOMPARE(again.marginsAdded(c.frame).bottom(), free.bottom());
        }
    }

    // A second window goes beside the main window where there is room; where there is none,
    // narrower down to its least width on the side where it covers less, and on the screen.
    void secondWindowsCoverTheMainWindowLeast() {
        struct Case {
            QRect free, main;
            QRect placed; // the frame's top-left and the client's size
        };
        const QMargins frame(1, 24, 1, 1);
        const QSize wanted(1000, 720), least(308, 515);
        const Case cases[] = {
            {{0, 0, 2560, 1440}, {100, 100, 860, 605}, {960, 100, 1000, 720}},  // right of it
            {{0, 0, 2560, 1440}, {1600, 100, 860, 605}, {598, 100, 1000, 720}}, // left of it
            {{0, 0, 1600, 800}, {370, 97, 860, 605}, {1230, 55, 368, 720}},     // narrower beside
            {{0, 0, 1280, 800}, {210, 97, 860, 605}, {970, 55, 308, 720}},      // 99 columns over it
            {{0, 0, 1280, 800}, {400, 97, 860, 605}, {0, 55, 398, 720}},        // narrower on the left
            {{0, 0, 1280, 800}, {300, 97, 860, 605}, {0, 55, 308, 720}},        // the left covers less
            {{0, 0, 960, 600}, {50, 0, 860, 605}, {650, 0, 308, 575}},          // scale 2
            {{0, 0, 800, 600}, {0, 0, 800, 600}, {490, 0, 308, 575}}, // all over it: the least of it
        };
        for (const Case& c : cases) {
            const ui::Placement p = ui::besideWindow(c.free, c.main, wanted, least, least.width(), frame);
            QCOMPARE(QRect(p.topLeft, p.size), c.placed);
            QVERIFY(c.free.contains(QRect(p.topLeft, p.size.grownBy(frame))));
        }
        // Never below its least, even where that is more than the screen holds.
        const ui::Placement big =
            ui::besideWindow({0, 0, 800, 600}, {0, 0, 400, 300}, wanted, {900, 700}, 0, frame);
        QCOMPARE(QRect(big.topLeft, big.size), QRect(0, 0, 900, 700));
        // A window that may not open narrower keeps its size, where it covers the least.
        const ui::Placement kept =
            ui::besideWindow({0, 0, 1280, 800}, {300, 97, 860, 605}, wanted, least, wanted.width(), frame);
        QCOMPARE(QRect(kept.topLeft, kept.size), QRect(0, 55, 1000, 720));
    }

    // The focused tile has a ring that shows on its dark picture.
    void focusRingOnTheDarkTiles() {
        UiFixture f;
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        ui::UnitTile* tile = f.tile(UnitId::Spionagesonde);
        const QImage before = tile->grab().toImage();
        tile->setFocus(Qt::TabFocusReason);
        const QImage focused = tile->grab().toImage();
        const QPoint edge(1, tile->height() / 2);
        QCOMPARE(focused.pixelColor(edge), QColor(Qt::white));
        QVERIFY(before.pixelColor(edge) != QColor(Qt::white));
    }

    // The start state's three job rows are told apart by their queue.
    void startStateJobBoxesHaveNamesOfTheirOwn() {
        UiFixture f;
        f.action("mnu_Startzustand")->trigger();
        QSet<QString> names;
        for (const char* q : {"G", "F", "W"})
            for (const QString& box : {QStringLiteral("Comb_Auftrag_"), QStringLiteral("txt_Restzeit_")}) {
                const QString name =
                    f.find((box + QLatin1String(q)).toLatin1().constData())->accessibleName();
                QVERIFY(!name.isEmpty());
                names.insert(name);
            }
        QCOMPARE(names.size(), 6);
    }

    // A run refused for its temperature or date brings the settings panel up with that field
    // focused, beside the list.
    void aRefusedRunFocusesTheFieldInQuestion() {
        UiFixture f;
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.drop(UnitId::MetallMine);
        auto refusedRunFocuses = [&](const char* box) {
            f.session->hidePanel(Panel::Einstellungen);
            f.find<QPushButton>("Cmd_Simulate")->click();
            QVERIFY(f.find("Fra_Einstellungen")->isVisible());
            QCOMPARE(QApplication::focusWidget(), f.find(box));
        };
        f.session->setTempMax("warm");
        refusedRunFocuses("txt_TempMax");
        f.session->setTempMax("11");
        f.session->setDateBox(0, "31");
        f.session->setDateBox(1, "02"); // 31.02. is no date
        refusedRunFocuses("txt_UniStartZeitTag");
    }

    // On a screen narrower than the four columns of the start state (800 pixels here, 1920 at
    // scale 2), the stocks and jobs go below the others: every box shows whole, nothing scrolls
    // sideways, the dialog is on the screen.
    void startStateFitsANarrowScreen() {
        UiFixture f;
        f.window->show();
        f.action("mnu_Startzustand")->trigger();
        auto* d = f.find<QDialog>("frmStartzustand");
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QRect free = d->screen()->availableGeometry();
        QVERIFY(free.width() < 1200);
        QVERIFY(free.contains(d->frameGeometry()));
        auto* area = f.find<QScrollArea>("Fra_StartFelder");
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        const QList<QLineEdit*> boxes = area->widget()->findChildren<QLineEdit*>();
        QVERIFY(boxes.size() > 20);
        for (QLineEdit* box : boxes) {
            const QRect r(box->mapTo(area->viewport(), QPoint(0, 0)), box->size());
            QVERIFY2(area->viewport()->rect().contains(r), qPrintable(box->objectName()));
        }
        d->reject();
    }

    // What no start state can hold is not taken while typing.
    void startStateBoxesTakeOnlyWhatTheyCanHold() {
        UiFixture f;
        f.action("mnu_Startzustand")->trigger();
        const std::pair<const char*, const char*> cases[][2] = {
            {{"txt_Start_GM", "a-3"}, {"txt_Start_GM", "3"}},
            {{"txt_Start_Metall", "1e9"}, {"txt_Start_Metall", "19"}},
            {{"txt_Restzeit_G", "1:2x3:456"}, {"txt_Restzeit_G", "1:23:45"}},
        };
        for (const auto& c : cases) {
            auto* box = f.find<QLineEdit>(c[0].first);
            box->clear();
            QTest::keyClicks(box, QString::fromUtf8(c[0].second));
            QCOMPARE(box->text(), QString::fromUtf8(c[1].second));
        }
    }

    // Beside each running job: the level it will reach, or the number of that ship.
    void startStateShowsWhatARunningJobReaches() {
        UiFixture f;
        f.action("mnu_Startzustand")->trigger();
        auto* building = f.find<QComboBox>("Comb_Auftrag_G");
        auto* ships = f.find<QComboBox>("Comb_Auftrag_W");
        QCOMPARE(f.text("LBL_Auftrag_Ziel_G"), QString());
        building->setCurrentIndex(building->findData(QStringLiteral("GM")));
        f.find<QLineEdit>("txt_Start_GM")->setText(QStringLiteral("4"));
        QCOMPARE(f.text("LBL_Auftrag_Ziel_G"), QStringLiteral("→ Stufe 5"));
        ships->setCurrentIndex(ships->findData(QStringLiteral("WS")));
        f.find<QLineEdit>("txt_Start_WS")->setText(QStringLiteral("7"));
        QCOMPARE(f.text("LBL_Auftrag_Ziel_W"), QStringLiteral("→ 8 Stück"));
        building->setCurrentIndex(0); // (keiner)
        QCOMPARE(f.text("LBL_Auftrag_Ziel_G"), QString());
    }

    // The start state lists the buildings in the order of the tiles.
    void startStateFollowsTheTilesOrder() {
        UiFixture f;
        f.action("mnu_Startzustand")->trigger();
        QStringList names;
        for (const QGroupBox* g : f.find("frmStartzustand")->findChildren<QGroupBox*>())
            if (g->title() == QStringLiteral("Gebäude (Stufe)"))
                for (const QLineEdit* box : g->findChildren<QLineEdit*>())
                    names << box->objectName().mid(10);
        QCOMPARE(names, UiFixture::strings({"GM", "GR", "GK", "GW", "GD", "GF", "GS"}));
    }

    // The sleep calendar says its picked day in words.
    void sleepCalendarReadsItsDay() {
        UiFixture f;
        f.action("mnuSleep")->trigger();
        auto* calendar = f.find<QCalendarWidget>("SchlafKalender");
        calendar->setSelectedDate(QDate(2007, 3, 12));
        QCOMPARE(calendar->accessibleDescription(), QStringLiteral("Montag 12.03.2007"));
    }

    void theShippedStarterPlanIsThere() {
        // The build tree's program folder is laid out as an installed one.
        const std::string shipped = std::string(PW_BUILD_PROGRAM_DIR) + "/" + Session::kStarterPlan;
        QVERIFY(readPlanFile(shipped).has_value());
        QCOMPARE(readWholeFile(shipped), readWholeFile(std::string(PW_ASSETS_DIR) + "/saves/basic.pwf"));
    }
};

QTEST_MAIN(WindowRoomUiTest)
#include "WindowRoomUiTest.moc"
