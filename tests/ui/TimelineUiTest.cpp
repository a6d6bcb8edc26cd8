// The timeline window: bars and gaps where the run's facts put them, zoom and pan around the
// mouse, selection in step with the build list and the schedule, the empty view, a plan of 9999
// entries, the comparison with another plan and the SVG export.
#include "UiFixture.h"
#include "ui/TimelineExport.h"
#include "ui/TimelineView.h"
#include "ui/TimelineWindow.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <cmath>

using namespace pw;
using pw::test::UiFixture;

namespace {

// A hand-worked run: a metal mine, a solar plant waiting for the building queue, energy
// technology waiting for crystal and then for a sleep period, a production-factor change and a
// rocket launcher waiting for the shipyard.
struct HandRun {
    RunPlan plan;
    RunOutcome outcome;
    RunFacts facts;

    HandRun() {
        plan.start = *makeDateTime(2007, 3, 5, 12, 30, 0);
        plan.entries = {PlanEntry::ofUnit(UnitId::MetallMine), PlanEntry::ofUnit(UnitId::SolarKraftWerk),
                        PlanEntry::ofUnit(UnitId::Energietechnik), PlanEntry::factorChange(10, 5, 0),
                        PlanEntry::ofUnit(UnitId::Raketenwerfer)};
        cSchlafzeit night;
        night.Init(plan.start.plusSeconds(724), plan.start.plusSeconds(995));
        plan.sleep = SleepPeriods({night});
        struct E {
            char queue;
            std::int64_t takenUp, start, finish;
            std::vector<WaitSegment> segments;
        };
        const E entries[] = {
            {'G', 0, 5, 113, {{WaitCause::ClickBuffer, 5}}},
            {'G', 5, 124, 275, {{WaitCause::Queue, 114}, {WaitCause::ClickBuffer, 5}}},
            {'F',
             124,
             1000,
             4000,
             {{WaitCause::Resources, 600}, {WaitCause::Sleep, 271}, {WaitCause::ClickBuffer, 5}}},
            {'G', 1000, 1000, 1000, {}},
            {'W', 1000, 2000, 2885, {{WaitCause::Requirement, 995}, {WaitCause::ClickBuffer, 5}}},
        };
        for (std::uint32_t i = 0; i < std::size(entries); ++i) {
            const E& e = entries[i];
            EntryFacts f{e.queue,
                         e.takenUp,
                         e.start,
                         e.finish,
                         static_cast<std::uint32_t>(facts.segments.size()),
                         static_cast<std::uint32_t>(e.segments.size())};
            facts.entries.push_back(f);
            facts.segments.insert(facts.segments.end(), e.segments.begin(), e.segments.end());
            ScheduleRecord r;
            r.entry = i;
            r.second = e.start;
            r.level = 1;
            r.showsReason = i != 3;
            if (i == 2) r.reason = {DelayResource::Kristall, 47};
            outcome.schedule.push_back(r);
            outcome.finishSecond.push_back(e.finish);
        }
        for (std::int64_t s : {0, 5, 113, 124, 275, 1000, 2000, 2885, 4000}) {
            StateFacts st;
            st.second = s;
            st.metall = Currency::fromWhole(500 - s / 10);
            st.kristall = Currency::fromWhole(500);
            st.metallProStunde = Currency::fromWhole(20 + s / 100);
            st.energieProduktion = s >= 275 ? 22 : 0;
            st.energieVerbrauch = 11;
            facts.states.push_back(st);
        }
        outcome.totals.secsGone = 4000;
    }
};

std::unique_ptr<ui::TimelineView> viewOf(const HandRun& run, QSize size = {1000, 560}) {
    auto view = std::make_unique<ui::TimelineView>();
    view->resize(size);
    view->setData(ui::TimelineData::fromRun(run.plan, run.outcome, run.facts));
    view->showWholePlan();
    return view;
}

// A delta of 120 is one notch of a common mouse wheel, and a positive one zooms in. sendEvent
// delivers at once, so the caller can check the geometry on the next line.
void wheel(QWidget* w, QPointF at, int delta) {
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Takes the button that changed and the buttons down after the event. A move in a drag therefore
// has NoButton with LeftButton held, and a release has LeftButton with none held.
void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A plan file written by a session of its own.
std::string savePlan(const QString& folder, const char* name, const std::vector<UnitId>& units) {
    // The platform is declared before the session that works with it, so it is destroyed after it.
    RecordingPlatform platform;
    Session s(ProgramFolder(folder.toStdString()), platform);
    // Day, month and year are set to 5 March 2007, so that the saved plan doesn't depend on the
    // day the test runs.
    s.setDateBox(0, "05");
    s.setDateBox(1, "03");
    s.setDateBox(2, "2007");
    for (UnitId id : units)
        s.LV_Bauliste_DragDrop(id);
    // Joined with a slash to the folder given; an existing plan of the same name there is the
    // caller's concern, so the tests use a different name for each plan.
    const std::string path = folder.toStdString() + "/" + name;
    s.SaveBauliste(path);
    return path;
}

// Opens the window through its menu action, as a user would, and hands out the pointer that the
// main window gives. Callers don't delete it.
ui::TimelineWindow* openTimeline(UiFixture& f) {
    f.action("mnu_Zeitleiste")->trigger();
    ui::TimelineWindow* w = f.window->timelineWindow();
    if (!w) qFatal("no timeline window");
    // A fixed size keeps the pixel positions used by the tests inside the view, whatever size the
    // window opens with.
    w->resize(1000, 720);
    return w;
}

// The colours the timeline promises, written out here so that a changed colour fails.
QColor expectedLaneColour(ui::Lane lane) {
    const QColor byLane[ui::kLaneCount] = {QColor(0x3b, 0x6e, 0xb4), QColor(0x2e, 0x8b, 0x7a),
                                           QColor(0x8a, 0x6d, 0x2f)};
    // The lane's enum value is the index, so the order of the colours above has to follow the
    // order of the enum.
    return byLane[static_cast<int>(lane)];
}

QColor expectedCauseColour(WaitCause cause) {
    const std::pair<WaitCause, QColor> colours[] = {
        {WaitCause::Resources, QColor(0xf0, 0x8c, 0x1e)}, {WaitCause::Queue, QColor(0x9a, 0x9a, 0x9a)},
        {WaitCause::Upgrading, QColor(0x9b, 0x59, 0xb6)}, {WaitCause::Requirement, QColor(0xd6, 0x3c, 0x3c)},
        {WaitCause::Sleep, QColor(0x25, 0x3c, 0x78)},     {WaitCause::ClickBuffer, QColor(0xe6, 0xc8, 0x1e)},
    };
    for (const auto& [c, colour] : colours)
        if (c == cause) return colour;
    // A cause missing from the table gives an invalid colour, which equals no pixel of an image,
    // so a new cause fails the comparison instead of passing unnoticed.
    return {};
}

} // namespace

class TimelineUiTest : public QObject {
    Q_OBJECT

  private slots:
    // A job of the start state is a bar of its own in its lane, from the first second to its
    // remaining time, named after what it builds; the lane's first entry comes after it.
    void startStateJobsAreBarsInTheirLanes() {
        RunPlan plan;
        plan.start = *makeDateTime(2007, 3, 5, 12, 30, 0);
        plan.entries = {PlanEntry::ofUnit(UnitId::SolarKraftWerk), PlanEntry::ofUnit(UnitId::Energietechnik)};
        plan.startState.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 3;
        plan.startState.levels[static_cast<std::size_t>(UnitId::Forschungslabor)] = 1;
        plan.startState.metall = plan.startState.kristall = plan.startState.deuterium = 5000;
        plan.startState.gebaeude = QueueJob{UnitId::MetallMine, 3600};
        plan.startState.forschung = QueueJob{UnitId::Energietechnik, 90};
        const RunOutcome outcome = simulate(plan.input(), {.facts = true});
        auto view = std::make_unique<ui::TimelineView>();
        view->resize(1000, 560);
        view->setData(ui::TimelineData::fromRun(plan, outcome));
        view->showWholePlan();
        const ui::TimelineData& d = view->data();

        QCOMPARE(d.bars.size(), std::size_t{2}); // the list's entries alone
        QCOMPARE(d.startJobs.size(), std::size_t{2});
        QCOMPARE(d.startJobs[0].lane, ui::Lane::Gebaeude);
        QCOMPARE(d.startJobs[0].finish, std::int64_t{3600});
        QCOMPARE(d.startJobs[0].label, QStringLiteral("Metallmine Stufe 4"));
        QCOMPARE(d.startJobs[1].lane, ui::Lane::Forschung);
        QCOMPARE(d.startJobs[1].finish, std::int64_t{90});
        QCOMPARE(d.startJobs[1].label, QStringLiteral("Energietechnik Stufe 1"));
        QVERIFY(d.bars[0].start >= 3600); // the building queue was busy
        QVERIFY(d.bars[1].start >= 90);
        QVERIFY(d.end() >= 3600);

        // Drawn where a bar of the list would be, and told apart in its tooltip.
        const QRectF r = view->timeline().startJobRect(d.startJobs[0]);
        QVERIFY(r.width() > 10);
        QCOMPARE(r.left(), view->timeline().x(0));
        const QString tip = view->toolTipAt(r.center());
        QVERIFY2(tip.startsWith(QStringLiteral("Aus dem Startzustand: Metallmine Stufe 4\n")),
                 qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("Restzeit: 01:00:00")), qPrintable(tip));
        QCOMPARE(view->entryAt(r.center()), -1); // no entry of the list
    }

    // Checks the same facts three times over: as data, as pixels of the painted view, and as
    // tooltip texts.
    void barsAndGapsWhereTheFactsSay() {
        const HandRun run;
        const auto view = viewOf(run);
        const ui::TimelineData& d = view->data();
        // The factor change counts too: it is a bar marked as an event, though it has no duration.
        QCOMPARE(d.bars.size(), std::size_t{5});
        QCOMPARE(d.sleep.size(), std::size_t{1});
        QCOMPARE(d.sleep[0].from, std::int64_t{724});
        // The gaps follow each other from the moment the entry was taken up.
        struct Gap {
            std::uint32_t entry;
            ui::Lane lane;
            std::int64_t from, to;
            WaitCause cause;
        };
        // A gap begins where the one before it ended. For entry 2 that is 124 + 600 = 724, then
        // 724 + 271 = 995, then 995 + 5 = 1000, its start. Entry 3 has no waits and so no row
        // here.
        const Gap expected[] = {
            {0, ui::Lane::Gebaeude, 0, 5, WaitCause::ClickBuffer},
            {1, ui::Lane::Gebaeude, 5, 119, WaitCause::Queue},
            {1, ui::Lane::Gebaeude, 119, 124, WaitCause::ClickBuffer},
            {2, ui::Lane::Forschung, 124, 724, WaitCause::Resources},
            {2, ui::Lane::Forschung, 724, 995, WaitCause::Sleep},
            {2, ui::Lane::Forschung, 995, 1000, WaitCause::ClickBuffer},
            {4, ui::Lane::Werft, 1000, 1995, WaitCause::Requirement},
            {4, ui::Lane::Werft, 1995, 2000, WaitCause::ClickBuffer},
        };
        // A wrong count ends the test here, before the loop could read past the end of the gaps.
        QCOMPARE(d.gaps.size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            const ui::TimelineGap& g = d.gaps[i];
            QVERIFY2(g.entry == expected[i].entry && g.lane == expected[i].lane &&
                         g.from == expected[i].from && g.to == expected[i].to && g.cause == expected[i].cause,
                     qPrintable(QString::number(i)));
        }

        // On screen: each bar and each wide enough gap shows its colour at its place.
        const QImage image = view->grab().toImage();
        const ui::TimelineGeometry& geo = view->timeline();
        for (const ui::TimelineBar& b : d.bars) {
            const QRectF r = geo.barRect(b);
            // An event's marker begins 1.5 pixels left of its moment, while an ordinary bar begins
            // exactly at its start.
            QCOMPARE(r.left(), geo.x(static_cast<double>(b.start)) - (b.event ? 1.5 : 0.0));
            // Narrow bars have no room for the spot two pixels in from the corner. This also
            // passes over the event marker, whose colour isn't that of its lane.
            if (r.width() < 4) continue;
            // A spot away from the label.
            const QPoint spot(static_cast<int>(r.right()) - 2, static_cast<int>(r.bottom()) - 2);
            QCOMPARE(image.pixelColor(spot), expectedLaneColour(b.lane));
        }
        int checked = 0;
        for (const ui::TimelineGap& g : d.gaps) {
            const QRectF r = geo.gapRect(g);
            // Below four pixels the centre may be blended with what lies beside it, so its colour
            // proves nothing.
            if (r.width() < 4) continue;
            QCOMPARE(image.pixelColor(r.center().toPoint()), expectedCauseColour(g.cause));
            ++checked;
        }
        // Four of the eight gaps are click buffers of 5 s, about a pixel wide with 4000 s on less
        // than 1000 pixels. The other four last 114 s or longer and must all have been compared,
        // or the loop would have passed by skipping.
        QVERIFY(checked >= 4);
        // The sleep period is shaded where no bar covers it.
        const QPointF inSleep(geo.x(860), geo.laneRect(ui::Lane::Werft).center().y());
        // Only the tint is compared, not an exact colour. Second 860 is the middle of the night,
        // and the shipyard's first gap begins at 1000, so nothing covers the shading there.
        QCOMPARE(image.pixelColor(inSleep.toPoint()).blue() > image.pixelColor(inSleep.toPoint()).red(),
                 true);

        // Tooltips name the cause, the moments and the missing amounts.
        const ui::TimelineGap& crystal = d.gaps[3];
        const QString tip = view->toolTipAt(geo.gapRect(crystal).center());
        QVERIFY2(tip.contains(QStringLiteral("Grund: Ressourcen")), qPrintable(tip));
        // The gap begins 124 s after 12:30:00, which is 12:32:04.
        QVERIFY(tip.contains(QStringLiteral("Montag 05.03.2007 12:32:04")));
        QVERIFY(tip.contains(QStringLiteral("Es fehlten: 47 Kristall")));
        const QString barTip = view->toolTipAt(geo.barRect(d.bars[0]).center());
        // The first mine is finished at second 113, which is 12:31:53.
        QVERIFY2(barTip.contains(QStringLiteral("Fertig: Montag 05.03.2007 12:31:53")), qPrintable(barTip));
        QVERIFY(view->toolTipAt(QPointF(5, 5)).isEmpty());
    }

    // The legend with every item stays inside the view down to its minimum width, wrapped onto
    // further lines between the lanes and the curves; a wide view keeps it on one line.
    void legendFitsDownToTheMinimumWidth() {
        const HandRun run;
        auto view = std::make_unique<ui::TimelineView>();
        ui::TimelineData d = ui::TimelineData::fromRun(run.plan, run.outcome, run.facts);
        d.startJobs.push_back({ui::Lane::Gebaeude, 600, QStringLiteral("Metallmine Stufe 4")});
        view->setData(d);
        view->setGhost(d);
        view->show(); // a hidden widget hears of its size only when shown
        const QSize least = view->minimumSizeHint();
        for (int width : {least.width(), least.width() + 90, 1000}) {
            view->resize(width, least.height());
            const ui::TimelineGeometry& g = view->timeline();
            const QRectF band(0, g.laneRect(ui::Lane::Werft).bottom(), width,
                              g.curveRect(ui::Curve::Stocks).top() - g.laneRect(ui::Lane::Werft).bottom());
            QVERIFY(g.curveRect(ui::Curve::Energy).bottom() <= least.height());
            const std::vector<QRectF> rects = view->legendRects();
            QCOMPARE(rects.size(), std::size_t{1 + 2 * 9});
            for (std::size_t i = 0; i < rects.size(); ++i) {
                QVERIFY2(band.contains(rects[i]),
                         qPrintable(QStringLiteral("width %1, item %2").arg(width).arg(i)));
                for (std::size_t j = 0; j < i; ++j)
                    QVERIFY2(
                        !rects[i].intersects(rects[j]),
                        qPrintable(QStringLiteral("width %1, items %2 and %3").arg(width).arg(j).arg(i)));
            }
            if (width == least.width()) QVERIFY(g.legendLines() > 1);
            if (width == 1000) QCOMPARE(g.legendLines(), 1);
        }
    }

    // The compared plan's bars are outlined over the current plan's, whatever lies below.
    void ghostOutlinesShowOnEveryColour() {
        const HandRun run;
        const auto view = viewOf(run);
        // The plan is compared with itself, so the outlines are tested over bars of every lane
        // that the run has.
        view->setGhost(view->data());
        const QImage image = view->grab().toImage();
        int checked = 0;
        for (const ui::TimelineBar& b : view->data().bars) {
            const QRectF r = view->timeline().ghostRect(b);
            // The event marker is too narrow for a sample in the middle of its top edge.
            if (r.width() < 6) continue;
            const QColor top = image.pixelColor(static_cast<int>(r.center().x()), static_cast<int>(r.top()));
            // Either a white or a very dark pixel will do, as both stand out from the lane
            // colours.
            QVERIFY2(top == QColor(Qt::white) || top.lightness() < 60, qPrintable(top.name()));
            ++checked;
        }
        QVERIFY(checked >= 3);
    }

    // Nights narrower than a pixel shade their columns by the share they cover: one second in
    // two is lighter than a whole night and darker than none.
    void shortNightsShadeByTheirShare() {
        const HandRun run;
        const auto view = viewOf(run);
        ui::TimelineData d = view->data();
        // The night of the hand run goes, so that second 1500 can stand for a spot with no sleep
        // near it.
        d.sleep.clear();
        // This makes 500 nights of one second, each followed by a waking second, so half of the
        // time from 2000 to 3000 is sleep.
        for (std::int64_t t = 2000; t < 3000; t += 2)
            d.sleep.push_back({t, t + 1});
        d.sleep.push_back({3000, 4000});
        view->setData(d);
        const QImage image = view->grab().toImage();
        const ui::TimelineGeometry& geo = view->timeline();
        // After second 275 the building lane holds nothing but the event marker at 1000, so the
        // three spots show the bare background.
        const int y = static_cast<int>(geo.laneRect(ui::Lane::Gebaeude).center().y());
        // Red serves as the measure of the shading: the more of a column is night, the less red is
        // left.
        auto redAt = [&](double second) {
            return image.pixelColor(static_cast<int>(geo.x(second)), y).red();
        };
        QVERIFY(geo.x(2002) - geo.x(2000) < 1); // each night is under a pixel wide
        // The order is whole night at 3500, half at 2500 and none at 1500. Shading every touched
        // column fully would make the first two equal.
        QVERIFY2(redAt(3500) < redAt(2500) && redAt(2500) < redAt(1500),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(redAt(3500)).arg(redAt(2500)).arg(redAt(1500))));
    }

    // The playhead's box and a bar's tooltip are never up together.
    void oneBoxAtATime() {
        const HandRun run;
        const auto view = viewOf(run);
        // The research bar runs from 1000 to 4000, so the mouse is still on it after the move of
        // 30 pixels below.
        const QPointF bar = view->timeline().barRect(view->data().bars[2]).center();
        mouse(view.get(), QEvent::MouseMove, bar, Qt::NoButton, Qt::NoButton);
        QVERIFY(view->showsPlayheadBox());
        // The tooltip event is sent by hand, which saves waiting for the hover delay.
        QHelpEvent help(QEvent::ToolTip, bar.toPoint(), view->mapToGlobal(bar.toPoint()));
        QApplication::sendEvent(view.get(), &help);
        QVERIFY(!view->showsPlayheadBox());
        mouse(view.get(), QEvent::MouseMove, bar + QPointF(30, 0), Qt::NoButton, Qt::NoButton);
        QVERIFY(view->showsPlayheadBox());
    }

    // Stepping to the first entry while zoomed in never shows time before the plan's start.
    void pageKeysStayWithinThePlan() {
        const HandRun run;
        const auto view = viewOf(run);
        // Zooming in eight times at the right edge leaves only the end of the plan in view, so the
        // steps back have to scroll.
        view->timeline().zoomAt(view->timeline().plotLeft() + view->timeline().plotWidth(), 8);
        view->selectEntry(4);
        // Four steps lead from entry 4 to entry 0; the fifth has nowhere to go and must stay
        // there.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(view.get(), Qt::Key_PageUp);
            QVERIFY2(view->timeline().visibleFrom() >= 0,
                     qPrintable(QString::number(view->timeline().visibleFrom())));
        }
        QCOMPARE(view->selectedEntry(), 0);
    }

    void zoomAndPanKeepTheMomentUnderTheMouse() {
        const HandRun run;
        const auto view = viewOf(run);
        const ui::TimelineGeometry& geo = view->timeline();
        // The three places lie near the left edge, in the middle and near the right edge of the
        // view.
        for (const double x : {120.0, 500.0, 980.0}) {
            const double before = geo.secondAt(x);
            const double scale = geo.secondsPerPixel();
            wheel(view.get(), QPointF(x, 100), 120);
            QVERIFY(geo.secondsPerPixel() < scale);
            QVERIFY(std::abs(geo.secondAt(x) - before) < 1e-6);
            // Two notches out after one in: the moment has to hold past the scale the round began
            // with, too.
            wheel(view.get(), QPointF(x, 100), -240);
            QVERIFY(std::abs(geo.secondAt(x) - before) < 1e-6);
        }
        // Zooming in stops at a minute across the plot, and the moment stays even there.
        for (int i = 0; i < 40; ++i)
            wheel(view.get(), QPointF(300, 100), 120);
        // Forty notches in must have reached the limit exactly, neither stopping before it nor
        // going below it.
        QVERIFY(std::abs(geo.visibleTo() - geo.visibleFrom() - ui::TimelineGeometry::kMinSpan) < 1e-6);

        // A drag moves the content with the mouse: the moment under the press ends under the release.
        const double grabbed = geo.secondAt(400);
        mouse(view.get(), QEvent::MouseButtonPress, {400, 100}, Qt::LeftButton, Qt::LeftButton);
        // The drag comes in two moves, so that the shifts have to add up: 50 pixels and then 70,
        // 120 in all.
        mouse(view.get(), QEvent::MouseMove, {450, 104}, Qt::NoButton, Qt::LeftButton);
        mouse(view.get(), QEvent::MouseMove, {520, 110}, Qt::NoButton, Qt::LeftButton);
        mouse(view.get(), QEvent::MouseButtonRelease, {520, 110}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(std::abs(geo.secondAt(520) - grabbed) < 1e-6);
        QCOMPARE(view->selectedEntry(), -1); // a drag is no click

        // The keyboard zooms around the middle and pans by a tenth of the view.
        const double middle = geo.plotLeft() + geo.plotWidth() / 2;
        const double atMiddle = geo.secondAt(middle);
        QTest::keyClick(view.get(), Qt::Key_Minus);
        QVERIFY(std::abs(geo.secondAt(middle) - atMiddle) < 1e-6);
        // Both are read after the zoom by keyboard, since the step to the right is a tenth of the
        // span now in view.
        const double left = geo.visibleFrom(), span = geo.visibleTo() - geo.visibleFrom();
        QTest::keyClick(view.get(), Qt::Key_Right);
        QVERIFY(std::abs(geo.visibleFrom() - (left + span / 10)) < 1e-6);
        QTest::keyClick(view.get(), Qt::Key_Home);
        QCOMPARE(geo.visibleFrom(), 0.0);
    }

    void playheadShowsEveryValue() {
        const HandRun run;
        const auto view = viewOf(run);
        // 800 s after the state at 2000 s (300 metal at 40 per hour): 300 + 40 x 800 / 3600 = 308.9.
        const QStringList lines = view->playheadTexts(2800);
        QCOMPARE(lines.size(), 4);
        // 2800 s are 46 minutes and 40 seconds, and 12:30:00 plus that is 13:16:40.
        QCOMPARE(lines[0], QStringLiteral("Montag 05.03.2007 13:16:40  (+00:46:40)"));
        QCOMPARE(lines[1], QStringLiteral("Metall 309  Kristall 500  Deuterium 0"));
        QCOMPARE(lines[2], QStringLiteral("pro Stunde: 40 / 0 / 0"));
        QCOMPARE(lines[3], QStringLiteral("Energie 22 / 11 (Bilanz 11)"));
        // At second 100 the state of second 5 still applies, the next being at 113: nothing
        // produced, 11 used, so the balance is -11.
        QCOMPARE(view->playheadTexts(100).at(3), QStringLiteral("Energie 0 / 11 (Bilanz -11)"));
        mouse(view.get(), QEvent::MouseMove, {600, 300}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(*view->playheadX(), 600.0);
        QVERIFY(!view->grab().isNull());
    }

    // Reads the SVG back as XML and looks for each bar by place, size and fill. Positions are
    // taken from the attributes as written; a transform on an enclosing group isn't applied.
    void exportedSvgHasEveryBarAsARectangleOfItsColour() {
        const HandRun run;
        const auto view = viewOf(run);
        QXmlStreamReader xml(ui::timelineSvg(*view));
        struct Rect {
            QRectF r;
            QString fill;
        };
        std::vector<Rect> rects;
        // A stack of the fill in force at each open element. The first "none" stands for the
        // document itself and stays at the bottom, so back() has a value even at the root.
        std::vector<QString> fills{QStringLiteral("none")};
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto a = xml.attributes();
                const QString fill = a.hasAttribute(QStringLiteral("fill"))
                                         ? a.value(QStringLiteral("fill")).toString()
                                         : fills.back();
                // Pushed for every element, with or without a fill of its own, because every end
                // tag pops one. A rectangle without the attribute thus gets the fill of the group
                // around it.
                fills.push_back(fill);
                if (xml.name() == QStringLiteral("rect"))
                    rects.push_back({QRectF(a.value(QStringLiteral("x")).toDouble(),
                                            a.value(QStringLiteral("y")).toDouble(),
                                            a.value(QStringLiteral("width")).toDouble(),
                                            a.value(QStringLiteral("height")).toDouble()),
                                     fill});
            } else if (xml.isEndElement()) {
                fills.pop_back();
            }
        }
        // atEnd() is also true after a parse error, so a broken file would otherwise look like a
        // short one.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        const ui::TimelineGeometry& geo = view->timeline();
        for (const ui::TimelineBar& b : view->data().bars) {
            const QRectF want = geo.barRect(b);
            const QString colour = (b.event ? ui::eventColour() : ui::laneColour(b.lane)).name();
            const bool found = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
                // The numbers went through text and may be rounded, hence the tolerance of a
                // hundredth of a pixel.
                return r.fill == colour && std::abs(r.r.x() - want.x()) < 0.01 &&
                       std::abs(r.r.y() - want.y()) < 0.01 && std::abs(r.r.width() - want.width()) < 0.01 &&
                       std::abs(r.r.height() - want.height()) < 0.01;
            });
            QVERIFY2(found, qPrintable(QStringLiteral("bar %1 at %2").arg(b.entry).arg(want.x())));
        }
        QVERIFY(ui::timelinePng(*view).startsWith("\x89PNG"));
    }

    void emptyUntilThePlanRunsThenFollowsEveryChange() {
        UiFixture f;
        // The window is opened before the first entry, so everything after this has to reach it as
        // an update.
        ui::TimelineWindow* w = openTimeline(f);
        QVERIFY(w->isVisible());
        QVERIFY(w->view()->data().empty());
        QVERIFY(w->view()->data().gaps.empty());
        QVERIFY(!w->view()->grab().isNull());
        QVERIFY(w->view()->toolTipAt(QPointF(300, 60)).isEmpty());

        f.drop(UnitId::MetallMine);
        f.drop(UnitId::KristallMine);
        QCOMPARE(w->view()->data().bars.size(), std::size_t{2}); // the silent run of each change
        f.drop(UnitId::MetallMine);
        QCOMPARE(w->view()->data().bars.size(), std::size_t{3});
        f.find<QPushButton>("Cmd_Simulate")->click();
        QCOMPARE(w->view()->data().bars.size(), std::size_t{3});
        // "New" must empty an open timeline as well, not leave the bars of the old plan.
        f.action("mnu_DateiNeu")->trigger();
        QVERIFY(w->view()->data().empty());
    }

    void selectionInStepBothWays() {
        UiFixture f;
        for (UnitId id :
             {UnitId::MetallMine, UnitId::SolarKraftWerk, UnitId::MetallMine, UnitId::KristallMine})
            f.drop(id);
        f.find<QPushButton>("Cmd_Simulate")->click();
        ui::TimelineWindow* w = openTimeline(f);
        ui::TimelineView* view = w->view();
        QTreeWidget* list = f.list("LV_Bauliste");
        QTreeWidget* schedule = f.list("LV_Bauzeiten");

        // A click on a bar selects its rows.
        const QPointF centre = view->timeline().barRect(view->data().bars[2]).center();
        // Press and release at the same point make a click; with a move between them it would be a
        // drag, which selects nothing.
        mouse(view, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(view->selectedEntry(), 2);
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 2);
        // Schedule rows aren't taken to be entry numbers: the window's own mapping is asked in
        // both directions.
        QCOMPARE(schedule->indexOfTopLevelItem(schedule->currentItem()), w->scheduleRowOf(2));

        // A row of the build list selects the bar and the schedule line.
        list->setCurrentItem(list->topLevelItem(1));
        // The signals of the lists run at once, so the other two views can be checked without an
        // event loop.
        QCOMPARE(view->selectedEntry(), 1);
        QCOMPARE(schedule->indexOfTopLevelItem(schedule->currentItem()), w->scheduleRowOf(1));
        // A schedule line selects the bar and the build-list row.
        schedule->setCurrentItem(schedule->topLevelItem(3));
        QCOMPARE(view->selectedEntry(), w->entryOfScheduleRow(3));
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), w->entryOfScheduleRow(3));
        // Page Up in the timeline goes to the entry before, and the rows follow.
        const int before = view->selectedEntry() - 1;
        QTest::keyClick(view, Qt::Key_PageUp);
        QCOMPARE(view->selectedEntry(), before);
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), before);
        QCOMPARE(schedule->indexOfTopLevelItem(schedule->currentItem()), w->scheduleRowOf(before));
    }

    void planOf9999EntriesOpens() {
        UiFixture f;
        // The plan of the run benchmarks: an opening, then defence and satellites.
        const char* opening[] = {"GM", "GM", "GS", "GK", "GM", "GS", "GK", "GM", "GS", "GD",
                                 "GK", "GS", "GM", "GD", "GS", "GK", "GM", "GD", "GS", "GR",
                                 "GR", "GF", "GS", "GW", "GM", "GK", "GS", "GD"};
        const char* cycle[] = {"WR", "WS", "WR", "WR", "WS", "WR"};
        std::vector<UnitId> units;
        // The 28 codes of the opening come first; from index 28 on the cycle of six repeats from
        // its beginning, up to the largest list allowed.
        for (std::size_t i = 0; i < BuildList::kMaxEntries; ++i)
            units.push_back(
                *unitByCode(i < std::size(opening) ? opening[i] : cycle[(i - std::size(opening)) % 6]));
        const std::string path = savePlan(QString::fromStdString(f.folder.path().string()), "big.pwf", units);
        // The plan comes in through a file, which fills the list in one go instead of with 9999
        // drops on the window.
        QVERIFY(f.session->LoadBauliste(path, true));
        ui::TimelineWindow* w = openTimeline(f);
        QCOMPARE(w->view()->data().bars.size(), std::size_t{9999});
        QVERIFY(!w->view()->grab().isNull());
        // Five notches at once, so that the zoomed view of the big plan is painted too, not only
        // the whole one.
        wheel(w->view(), QPointF(500, 100), 600);
        QVERIFY(!w->view()->grab().isNull());
    }

    // On a planet with ten metal mines the table names the list's first mine as the schedule does.
    void comparisonCountsFromTheStartState() {
        UiFixture f;
        const QString dir = QString::fromStdString(f.folder.path().string());
        const std::string mine = savePlan(dir, "mine.pwf", {UnitId::MetallMine, UnitId::SolarKraftWerk});
        const std::string other = savePlan(dir, "other.pwf", {UnitId::SolarKraftWerk, UnitId::MetallMine});
        QVERIFY(f.session->LoadBauliste(mine, true));
        StartState start;
        start.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 10;
        // The start state is set after the plan is loaded and before the run, whose schedule and
        // timeline are to count from it.
        f.session->setStartState(start);
        QVERIFY(f.session->Simulate(true));
        QCOMPARE(f.session->schedule().lines.front().text, std::string("Metallmine: 11"));
        ui::TimelineWindow* w = openTimeline(f);
        QVERIFY(w->compareWith(other));
        auto* table = w->findChild<QTableWidget*>(QStringLiteral("LV_Vergleich"));
        QCOMPARE(table->rowCount(), 2);
        // The ten mines already built make the list's first one the 11th; a table counting from
        // the list alone would say 1.
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Metallmine: 11"));
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Solarkraftwerk: 1"));
    }

    // Opened beside the main window on a screen as low as 1920x1200 at scale 2 (600 rows), the timeline
    // with a comparison stays on the screen: the table below the view shows several rows and
    // its columns whole, the view scrolls to its last strip; without the table the whole view
    // shows.
    void theComparisonFitsTheScreen() {
        UiFixture f;
        const QString dir = QString::fromStdString(f.folder.path().string());
        std::vector<UnitId> units;
        for (int i = 0; i < 12; ++i)
            units.push_back(i % 3 ? UnitId::MetallMine : UnitId::SolarKraftWerk);
        const std::string mine = savePlan(dir, "mine.pwf", units);
        std::swap(units[0], units[1]);
        const std::string other = savePlan(dir, "ein-anderer-plan.pwf", units);
        QVERIFY(f.session->LoadBauliste(mine, true));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.action("mnu_Zeitleiste")->trigger();
        ui::TimelineWindow* w = f.window->timelineWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect free = w->screen()->availableGeometry();
        if (free.height() > 700) QSKIP("for a low screen: ctest runs it as ui_timeline_low_screen");
        auto* area = w->findChild<QScrollArea*>(QStringLiteral("fraZeitleiste"));
        QVERIFY(area);
        const auto wholeView = [&] {
            return area->viewport()->height() >= w->view()->minimumSizeHint().height();
        };
        QVERIFY(wholeView());

        QVERIFY(w->compareWith(other));
        QCoreApplication::processEvents();
        auto* table = w->findChild<QTableWidget*>(QStringLiteral("LV_Vergleich"));
        QVERIFY(table->isVisible());
        QVERIFY2(free.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(w->frameGeometry().x())
                                                                   .arg(w->frameGeometry().y())
                                                                   .arg(w->frameGeometry().width())
                                                                   .arg(w->frameGeometry().height())));
        QVERIFY(table->viewport()->height() >= 4 * table->rowHeight(0));
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY(area->viewport()->height() + area->verticalScrollBar()->maximum() >=
                w->view()->minimumSizeHint().height());

        w->findChild<QAction*>(QStringLiteral("mnu_VergleichEntfernen"))->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!table->isVisible());
        QVERIFY(wholeView());
    }

    // The timeline opens with the keys on its view, which shows a frame while it has them (and
    // only on the screen, not in the exported picture).
    void theViewHasTheFocusAndShowsIt() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        f.window->show();
        f.action("mnu_Zeitleiste")->trigger();
        ui::TimelineWindow* w = f.window->timelineWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->view()));
        const QColor frame = w->view()->palette().color(QPalette::Highlight);
        const auto corner = [&] { return w->view()->grab().toImage().pixelColor(1, 1); };
        QCOMPARE(corner(), frame);
        w->view()->clearFocus();
        QVERIFY(corner() != frame);
    }

    void comparisonWithAnotherPlan() {
        UiFixture f;
        const QString dir = QString::fromStdString(f.folder.path().string());
        const std::string mine =
            savePlan(dir, "mine.pwf", {UnitId::MetallMine, UnitId::MetallMine, UnitId::SolarKraftWerk});
        const std::string other =
            savePlan(dir, "other.pwf", {UnitId::MetallMine, UnitId::SolarKraftWerk, UnitId::MetallMine});
        const std::string apart = savePlan(dir, "apart.pwf", {UnitId::KristallMine, UnitId::KristallMine});
        QVERIFY(f.session->LoadBauliste(mine, true));
        // The schedule's tags are copied now, before the comparison, to be held against those
        // after it.
        const std::vector<std::string> before = [&] {
            std::vector<std::string> t;
            for (const ScheduleLine& l : f.session->schedule().lines)
                t.push_back(l.tag);
            return t;
        }();
        ui::TimelineWindow* w = openTimeline(f);

        f.platform.fileNames.push_back(other);
        w->findChild<QAction*>(QStringLiteral("mnu_Vergleichen"))->trigger();
        QVERIFY(w->view()->ghost());
        auto* table = w->findChild<QTableWidget*>(QStringLiteral("LV_Vergleich"));
        // Entries are matched by unit and level, not by position: all three are in both plans,
        // though the last two are in another order.
        QCOMPARE(table->rowCount(), 3);
        const QStringList labels{QStringLiteral("Metallmine: 1"), QStringLiteral("Metallmine: 2"),
                                 QStringLiteral("Solarkraftwerk: 1")};
        const std::vector<std::int64_t>& myFinish = f.session->lastOutcome()->finishSecond;
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(table->item(row, 0)->text(), labels[row]);
            const QString diff = table->item(row, 3)->text();
            // A sign comes first: plus, the real minus U+2212 or the plus-minus sign U+00B1,
            // followed by hours, minutes and seconds of two digits.
            QVERIFY2(QRegularExpression(QStringLiteral("^[+\u2212\u00b1]\\d\\d:\\d\\d:\\d\\d$"))
                         .match(diff)
                         .hasMatch(),
                     qPrintable(diff));
        }
        // The same first mine in both plans finishes at the same second; the second mine comes
        // sooner in the current plan.
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("\u00b100:00:00"));
        QVERIFY(table->item(1, 3)->text().startsWith(QChar(0x2212)));
        QCOMPARE(table->item(1, 3)->foreground().color(), QColor(0x18, 0x8a, 0x30));
        // The solar plant is third here but second in the other plan, so it finishes later and the
        // sign turns.
        QVERIFY(table->item(2, 3)->text().startsWith(QLatin1Char('+')));
        QVERIFY(myFinish.size() == 3);
        // A row of the table selects its entry of the current plan, in the build list too.
        table->setCurrentCell(2, 0);
        QCOMPARE(w->view()->selectedEntry(), 2);
        QCOMPARE(f.list("LV_Bauliste")->indexOfTopLevelItem(f.list("LV_Bauliste")->currentItem()), 2);
        auto* totals = w->findChild<QLabel*>(QStringLiteral("LBL_Vergleich"));
        QVERIFY2(totals->text().contains(QStringLiteral("Punkte: aktuell")), qPrintable(totals->text()));

        // The comparison ran apart from the session: its plan and schedule are as they were.
        std::vector<std::string> after;
        for (const ScheduleLine& l : f.session->schedule().lines)
            after.push_back(l.tag);
        // Text for text and in the same order, so a run of the other plan that leaked into the
        // session would show.
        QVERIFY(after == before);
        QCOMPARE(f.list("LV_Bauliste")->topLevelItemCount(), 3);

        // A plan of other entries shares nothing and says so.
        QVERIFY(w->compareWith(apart));
        // isHidden() tells whether the table itself was hidden, whatever the state of the window
        // around it.
        QVERIFY(table->isHidden());
        QVERIFY(totals->text().contains(QStringLiteral("Die beiden Pläne haben keinen Eintrag gemeinsam.")));

        // A plan that cannot be run is reported and leaves the last comparison.
        const std::string broken = dir.toStdString() + "/broken.pwf";
        QFile file(QString::fromStdString(broken));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Einstellungen]\r\nKlickPuffer=abc\r\n");
        // Closed before the comparison reads it, since written bytes may still lie in the buffer.
        file.close();
        QVERIFY(!w->compareWith(broken));
        QVERIFY(f.platform.of("message").back().text.find(
                    "Der Vergleichsplan konnte nicht berechnet werden.") == 0);
        // This is the ghost of the plan compared before, which the failed attempt mustn't take
        // away.
        QVERIFY(w->view()->ghost());
        w->findChild<QAction*>(QStringLiteral("mnu_VergleichEntfernen"))->trigger();
        QVERIFY(!w->view()->ghost());
        QVERIFY(totals->isHidden());
    }

    void exportGoesThroughTheFileDialog() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        f.find<QPushButton>("Cmd_Simulate")->click();
        ui::TimelineWindow* w = openTimeline(f);
        const QString svg = QString::fromStdString(f.folder.file("zeitleiste.svg"));
        const QString png = QString::fromStdString(f.folder.file("zeitleiste.png"));
        // One answer for each export below, in their order; the empty name is a cancelled dialog.
        f.platform.fileNames = {svg.toStdString(), png.toStdString(), std::string()};
        w->findChild<QAction*>(QStringLiteral("mnu_ExportSvg"))->trigger();
        w->findChild<QAction*>(QStringLiteral("mnu_ExportPng"))->trigger();
        w->findChild<QAction*>(QStringLiteral("mnu_ExportPng"))->trigger(); // cancelled
        QFile s(svg), p(png);
        QVERIFY(s.open(QIODevice::ReadOnly) && s.readAll().contains("<svg"));
        QVERIFY(p.open(QIODevice::ReadOnly) && p.read(4) == "\x89PNG");
        // The cancelled export counts as well: its dialog was opened, only no file came of it.
        QCOMPARE(f.platform.of("save").size(), std::size_t{3});
        // The dialog offers a name of its own for each kind.
        QVERIFY(QString::fromStdString(f.platform.of("save")[0].text)
                    .endsWith(QStringLiteral("/zeitleiste.svg")));
        QVERIFY(QString::fromStdString(f.platform.of("save")[1].text)
                    .endsWith(QStringLiteral("/zeitleiste.png")));
    }

    // The text form: a row per entry with its queue, moments and the causes of its wait, shown
    // from the menu and following every run.
    void textFormListsEveryEntryWithItsWaits() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        f.drop(UnitId::SolarKraftWerk);
        f.find<QPushButton>("Cmd_Simulate")->click();
        ui::TimelineWindow* w = openTimeline(f);
        QTableWidget* text = w->textForm();
        QVERIFY(text->isHidden());
        w->findChild<QAction*>(QStringLiteral("mnu_ZeitleisteText"))->trigger();
        QVERIFY(!text->isHidden());
        QCOMPARE(text->rowCount(), 2);
        QCOMPARE(text->item(1, 0)->text(), QStringLiteral("2. ") + w->view()->data().bars[1].label);
        QCOMPARE(text->item(1, 1)->text(), QStringLiteral("Gebäude"));
        QVERIFY(text->item(1, 2)->text().startsWith(QStringLiteral("Montag 05.03.2007 ")));
        QVERIFY2(text->item(1, 4)->text().contains(QStringLiteral("Warteschlange")),
                 qPrintable(text->item(1, 4)->text()));
        f.drop(UnitId::KristallMine);
        QCOMPARE(text->rowCount(), 3);
        // A job of the start state comes first, running from the plan's start.
        StartState start;
        start.gebaeude = QueueJob{UnitId::MetallMine, 600};
        f.session->setStartState(start);
        f.find<QPushButton>("Cmd_Simulate")->click();
        QCOMPARE(text->rowCount(), 4);
        QCOMPARE(text->item(0, 0)->text(), QStringLiteral("Aus dem Startzustand: Metallmine Stufe 1"));
        QCOMPARE(text->item(0, 1)->text(), QStringLiteral("Gebäude"));
        QCOMPARE(text->item(0, 2)->text(), ui::momentText(w->view()->data().start, 0));
        QCOMPARE(text->item(0, 3)->text(), ui::momentText(w->view()->data().start, 600));
        QCOMPARE(text->item(1, 0)->text(), QStringLiteral("1. ") + w->view()->data().bars[0].label);
    }

    // The picture is the whole plan, however far the view is zoomed in, under a heading with the
    // plan's name, start and duration.
    void exportShowsTheWholePlanUnderItsHeading() {
        UiFixture f;
        for (UnitId id : {UnitId::MetallMine, UnitId::SolarKraftWerk, UnitId::MetallMine})
            f.drop(id);
        const std::string plan = f.folder.file("aufbau.pwf");
        // Saving and loading gives the plan a file name, which the offered picture name and the
        // heading are built from.
        f.session->SaveBauliste(plan);
        QVERIFY(f.session->LoadBauliste(plan, true));
        ui::TimelineWindow* w = openTimeline(f);
        ui::TimelineView* view = w->view();
        view->timeline().zoomAt(view->timeline().plotLeft(), 50); // the first bar alone in view
        const std::string png = f.folder.file("bild.png"), svg = f.folder.file("bild.svg");
        // The order has to match the two triggers below: the PNG's name first, then the SVG's.
        f.platform.fileNames = {png, svg};
        w->findChild<QAction*>(QStringLiteral("mnu_ExportPng"))->trigger();
        w->findChild<QAction*>(QStringLiteral("mnu_ExportSvg"))->trigger();
        QVERIFY(QString::fromStdString(f.platform.of("save")[0].text)
                    .endsWith(QStringLiteral("/aufbau-zeitleiste.png")));

        const QImage image(QString::fromStdString(png));
        // The heading is added above the view's own height. Its height depends on the number of
        // lines and not on their words, so any single line serves to measure it.
        QCOMPARE(image.size(), view->size() + QSize(0, ui::headingHeight({QStringLiteral("eine Zeile")})));
        QFile file(QString::fromStdString(svg));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("aufbau.pwf — Start: Montag 05.03.2007")));
        // Every bar of the whole plan is in the picture at its place in the whole plan.
        const ui::TimelineGeometry whole = view->wholePlanGeometry();
        for (const ui::TimelineBar& b : view->data().bars) {
            const QRectF r = whole.barRect(b);
            // Measured in the geometry of the whole plan, since in the zoomed view the later bars
            // lie far beyond the right edge.
            QVERIFY(r.right() <= view->width());
            // The number may stand in the file as it is or rounded to four decimals, so either
            // form is accepted.
            QVERIFY2(text.contains(QStringLiteral("x=\"%1\"").arg(r.x())) ||
                         text.contains(QStringLiteral("x=\"%1\"").arg(std::round(r.x() * 1e4) / 1e4)),
                     qPrintable(QString::number(r.x())));
        }
    }

    // A picture named as the plan file itself would lose the plan: refused with a message.
    void exportIsNotWrittenOverThePlan() {
        UiFixture f;
        f.drop(UnitId::MetallMine);
        const std::string plan = f.folder.file("aufbau.pwf");
        f.session->SaveBauliste(plan);
        QVERIFY(f.session->LoadBauliste(plan, true));
        QFile before(QString::fromStdString(plan));
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The plan's bytes are kept from before the export, because a message alone wouldn't prove
        // that the file was left as it was.
        const QByteArray bytes = before.readAll();
        ui::TimelineWindow* w = openTimeline(f);
        f.platform.fileNames = {plan};
        // Earlier calls are dropped, so that the count below covers the messages of the export
        // alone.
        f.platform.calls.clear();
        w->findChild<QAction*>(QStringLiteral("mnu_ExportPng"))->trigger();
        const auto messages = f.platform.of("message");
        QCOMPARE(messages.size(), std::size_t{1});
        QCOMPARE(messages[0].text,
                 std::string("Das Bild kann nicht in die Datei der Bauliste geschrieben werden, "
                             "die Bauliste ginge verloren..."));
        // A second QFile reads from the beginning again; the first one stands at its end.
        QFile after(QString::fromStdString(plan));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }
};

// Makes the QApplication that the widgets need and runs the private slots in the order they are
// declared.
QTEST_MAIN(TimelineUiTest)
#include "TimelineUiTest.moc"
