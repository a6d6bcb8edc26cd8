/*
 * Shows the last run's plan in a timeline view and, on request, sets a second completed run
 * against it. Each refresh pulls the current run through the callback given at construction, turns
 * it into the view's data and rebuilds the comparison from that and the stored other run. The
 * totals label, the comparison table and the text table are all derived from these two runs and
 * hold nothing of their own. Whatever changes which table is open must call giveRoom afterwards,
 * since it reads the tables' visibility and column widths. Clicks in the view and rows picked in
 * the comparison leave through the same signal.
 */
#include "ui/TimelineWindow.h"
#include "app/Platform.h"
#include "sim/RunText.h"
#include "ui/ScreenFit.h"
#include "ui/TimelineExport.h"
#include "ui/TimelineView.h"
#include "ui/UiText.h"
#include "util/Numeric.h"
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace pw::ui {
namespace {

constexpr const char* kTitle = "PlanWerk";
constexpr const char* kPlanFilter = "(*.pwf) PlanWerk Save-Files|*.pwf";

// The points come in thousandths: 1500 is divided to 1.5 and then rounded to at most three places.
// Only a positive value gets a sign here; a negative one brings its own minus and zero stays bare.
QString pointsDifferenceText(std::int64_t spent) {
    const std::string text = roundedDecimalText(static_cast<double>(spent) / 1000.0, 3);
    return (spent > 0 ? QStringLiteral("+") : QString()) + qs(text) + QStringLiteral(" P");
}

// A difference in the same form as the durations beside it («−1 T 03:15:03», «+00:05:00»).
QString differenceSpan(std::int64_t d) {
    // spanText gets only the magnitude, so the sign is put in front here: -300 gives the minus and
    // spanText(300), 0 gives the plus-minus sign.
    const QString sign = d > 0   ? QStringLiteral("+")
                         : d < 0 ? QStringLiteral("\u2212")
                                 : QStringLiteral("\u00b1");
    // INT64_MIN has no positive counterpart and negating it would overflow, so it is cut to
    // INT64_MAX, one less than its true magnitude.
    const std::int64_t magnitude = d == INT64_MIN ? INT64_MAX : (d < 0 ? -d : d);
    return sign + spanText(magnitude);
}

// Red for a positive difference, green for a negative one, black for none.
QColor differenceColour(std::int64_t d) {
    // The current plan later than the other is a loss.
    return d > 0 ? QColor(0xc0, 0x20, 0x20) : d < 0 ? QColor(0x18, 0x8a, 0x30) : QColor(Qt::black);
}

} // namespace

// The platform is kept by reference and must outlive the window. The lastRun callback is already
// called from here, through refresh at the end, so it must be ready to answer at construction.
TimelineWindow::TimelineWindow(Platform& platform, ProgramFolder folder, std::string savesFolder,
                               std::function<LastRun()> lastRun, QWidget* parent)
    : QMainWindow(parent, Qt::Window), platform_(platform), folder_(std::move(folder)),
      savesFolder_(std::move(savesFolder)), lastRun_(std::move(lastRun)) {
    setObjectName(QStringLiteral("frmZeitleiste"));
    setWindowTitle(QStringLiteral("PlanWerk – Zeitleiste"));
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(4, 4, 4, 4);
    viewArea_ = new QScrollArea(client);
    viewArea_->setObjectName(QStringLiteral("fraZeitleiste"));
    viewArea_->setFrameShape(QFrame::NoFrame);
    // The view fills the area but is not squeezed below its minimum size; when the area is lower
    // than that, the vertical scroll bar appears.
    viewArea_->setWidgetResizable(true);
    viewArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewArea_->setFocusPolicy(Qt::NoFocus); // the keys go to the view, which shows its focus
    // Made without a parent because setWidget on the next line hands it to the scroll area, which
    // then owns it.
    view_ = new TimelineView;
    viewArea_->setWidget(view_);
    view_->setFocus(); // the keys act on the view from the start
    // With the horizontal scroll bar off, anything too wide would be out of reach. The minimum
    // therefore covers the view and the vertical scroll bar that may take its share of the width.
    viewArea_->setMinimumWidth(view_->minimumSizeHint().width() +
                               viewArea_->verticalScrollBar()->sizeHint().width());
    layout->addWidget(viewArea_, 3);
    totals_ = new QLabel(client);
    totals_->setObjectName(QStringLiteral("LBL_Vergleich"));
    totals_->setWordWrap(true);
    layout->addWidget(totals_);
    table_ = new QTableWidget(0, 4, client);
    table_->setObjectName(QStringLiteral("LV_Vergleich"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->setVisible(false);
    // Each column as wide as its contents: a stretched last column would not give its width back
    // when a scroll bar comes.
    table_->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(table_, 2);
    text_ = new QTableWidget(0, 5, client);
    text_->setObjectName(QStringLiteral("LV_ZeitleisteText"));
    text_->setAccessibleName(QStringLiteral("Zeitleiste als Tabelle"));
    text_->setHorizontalHeaderLabels({QStringLiteral("Eintrag"), QStringLiteral("Warteschlange"),
                                      QStringLiteral("Start"), QStringLiteral("Fertig"),
                                      QStringLiteral("Wartezeit")});
    text_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    text_->setSelectionBehavior(QAbstractItemView::SelectRows);
    text_->verticalHeader()->setVisible(false);
    text_->horizontalHeader()->setStretchLastSection(true);
    text_->setVisible(false);
    layout->addWidget(text_, 2);
    setCentralWidget(client);
    buildMenu();
    // With false this only sets the view area's minimum height; the part that resizes the window
    // is not reached.
    giveRoom(false);
    connect(view_, &TimelineView::entryClicked, this, &TimelineWindow::entrySelected);
    // A row of the comparison selects its entry of the current plan everywhere.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when the table loses its current cell. The view's selectEntry sends no
        // signal, so the window has to emit its own after it.
        if (row < 0 || static_cast<std::size_t>(row) >= tableEntries_.size()) return;
        view_->selectEntry(tableEntries_[static_cast<std::size_t>(row)]);
        emit entrySelected(tableEntries_[static_cast<std::size_t>(row)]);
    });
    resize(1000, 720);
    refresh();
}

TimelineWindow::~TimelineWindow() = default;

void TimelineWindow::buildMenu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Zeitleiste"));
    menu->setObjectName(QStringLiteral("mnu_Zeitleiste"));
    // The slot's type is left open so that both kinds of lambda fit: those that ignore the checked
    // state and the one that takes it.
    auto add = [&](const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("mnu_GanzerPlan", QStringLiteral("Ganzen Plan &zeigen"), [this] { view_->showWholePlan(); });
    // refresh skips the text table while it is hidden, so it is filled when it opens. Closing it
    // passes false to giveRoom, which still leaves the view scrollable if the comparison table is
    // open.
    QAction* asText = add("mnu_ZeitleisteText", QStringLiteral("Als &Tabelle zeigen"), [this](bool on) {
        text_->setVisible(on);
        if (on) renderTextForm();
        giveRoom(on);
    });
    // Only a checkable action reports true through triggered; without this the table would never
    // open.
    asText->setCheckable(true);
    menu->addSeparator();
    add("mnu_Vergleichen", QStringLiteral("&Vergleichen mit Plan..."), [this] { compareWithFile(); });
    add("mnu_VergleichEntfernen", QStringLiteral("Vergleich &entfernen"), [this] { clearComparison(); });
    menu->addSeparator();
    add("mnu_ExportPng", QStringLiteral("Als &PNG exportieren..."), [this] { exportPicture(false); });
    add("mnu_ExportSvg", QStringLiteral("Als SV&G exportieren..."), [this] { exportPicture(true); });
    menu->addSeparator();
    QAction* close = add("mnu_ZeitleisteSchliessen", QStringLiteral("&Schließen"), [this] { this->close(); });
    close->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)});
}

// Before a completed run both pointers are null and the view gets empty data, which clears the old
// picture. The overlaid plan stays, and its comparison is worked out anew against the new run.
void TimelineWindow::refresh() {
    const LastRun run = lastRun_();
    if (run.plan && run.outcome)
        view_->setData(TimelineData::fromRun(*run.plan, *run.outcome));
    else
        view_->setData(TimelineData{});
    renderComparison();
    if (text_->isVisibleTo(this)) renderTextForm();
}

// Rows come in two blocks: start jobs first, then the bars, with bar i in row jobs + i. With 2
// start jobs and 3 bars there are 5 rows, and the first bar stands in row 2 under the label number
// 1.
void TimelineWindow::renderTextForm() {
    const TimelineData& d = view_->data();
    // The start state's jobs first: they run from the plan's first second.
    const int jobs = static_cast<int>(d.startJobs.size());
    text_->setRowCount(jobs + static_cast<int>(d.bars.size()));
    for (int row = 0; row < jobs; ++row) {
        const StartJobBar& j = d.startJobs[static_cast<std::size_t>(row)];
        // A start job has no start of its own to show: its start cell is the plan's first moment
        // and its wait cell stays empty.
        const QString cells[] = {startJobText(j), laneName(j.lane), momentText(d.start, 0),
                                 momentText(d.start, j.finish), QString()};
        for (int col = 0; col < 5; ++col)
            text_->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
    // One entry can have several gaps, so they are gathered per entry before the rows are written
    // and joined with "; ". A gap from 100 to 160 adds its cause and spanText(60). Gaps pointing
    // past the last bar are left out.
    std::vector<QString> waits(d.bars.size());
    for (const TimelineGap& g : d.gaps)
        if (g.entry < waits.size())
            waits[g.entry] += (waits[g.entry].isEmpty() ? QString() : QStringLiteral("; ")) +
                              waitCauseLabel(g.cause) + QStringLiteral(" ") + spanText(g.to - g.from);
    for (int i = 0; i < static_cast<int>(d.bars.size()); ++i) {
        const TimelineBar& b = d.bars[static_cast<std::size_t>(i)];
        const QString cells[] = {QStringLiteral("%1. %2").arg(i + 1).arg(b.label), laneName(b.lane),
                                 momentText(d.start, b.start), momentText(d.start, b.finish),
                                 waits[static_cast<std::size_t>(i)]};
        for (int col = 0; col < 5; ++col)
            text_->setItem(jobs + i, col, new QTableWidgetItem(cells[col]));
    }
    text_->resizeColumnsToContents();
}

void TimelineWindow::selectEntry(int entry) {
    view_->selectEntry(entry);
}

// No selection is -1; cast to unsigned it would become 4294967295, so it is answered before the
// cast.
int TimelineWindow::scheduleRowOf(int entry) const {
    return entry < 0 ? -1 : view_->data().scheduleRowOf(static_cast<std::uint32_t>(entry));
}

int TimelineWindow::entryOfScheduleRow(int row) const {
    return view_->data().entryOfScheduleRow(row);
}

// An empty name means no file was chosen, and the present comparison stays as it is.
void TimelineWindow::compareWithFile() {
    const std::string name = platform_.chooseOpenFile(savesFolder_, kPlanFilter);
    if (!name.empty()) compareWith(name);
}

// When the run fails, the messages are shown one per line below the first sentence and an earlier
// comparison stays untouched, because other_ is replaced only in compareWithRun.
bool TimelineWindow::compareWith(const std::string& path) {
    std::vector<std::string> messages;
    std::optional<PlanRun> run = runPlanFile(path, messages);
    if (!run) {
        std::string text = "Der Vergleichsplan konnte nicht berechnet werden.";
        for (const std::string& m : messages)
            text += "\n" + m;
        platform_.message(text, kTitle, MsgIcon::Exclamation);
        return false;
    }
    compareWithRun(std::move(*run), std::filesystem::path(path).filename().string());
    return true;
}

// The order matters: the ghost is built from other_ because run has been moved from, the zoom
// follows it so that the whole of both plans fits, and giveRoom comes last because
// renderComparison decides whether the table shows and how wide its columns are.
void TimelineWindow::compareWithRun(PlanRun run, std::string name) {
    other_ = std::move(run);
    otherName_ = std::move(name);
    view_->setGhost(TimelineData::fromRun(other_->plan, other_->outcome));
    view_->showWholePlan();
    renderComparison();
    giveRoom(table_->isVisibleTo(this));
}

void TimelineWindow::clearComparison() {
    other_.reset();
    otherName_.clear();
    view_->setGhost(std::nullopt);
    renderComparison();
    giveRoom(false);
}

// Ends in one of three states: no other run hides label and table; another run without a completed
// current one shows only the label; with both, the totals appear and the table if any entry is
// shared.
void TimelineWindow::renderComparison() {
    // Emptying and refilling the table would otherwise report cell changes and select entries
    // while tableEntries_ is out of step with the rows.
    const QSignalBlocker block(table_);
    table_->setRowCount(0);
    tableEntries_.clear();
    const LastRun run = lastRun_();
    if (!other_) {
        totals_->setVisible(false);
        table_->setVisible(false);
        return;
    }
    totals_->setVisible(true);
    if (!run.plan || !run.outcome) {
        totals_->setText(
            QStringLiteral("Vergleich mit %1: der aktuelle Plan hat noch keinen vollständigen Lauf.")
                .arg(qs(otherName_)));
        table_->setVisible(false);
        return;
    }
    const RunTotals& mine = run.outcome->totals;
    const RunTotals& theirs = other_->outcome.totals;
    const PlanComparison c =
        comparePlans(comparedPlan(*run.plan, *run.outcome), comparedPlan(other_->plan, other_->outcome));
    // All seven texts go into one arg call, which replaces them in a single pass; chained calls
    // would also replace a "%2" that happens to stand in the file name.
    QString text = QStringLiteral("Vergleich mit %1 — Dauer: aktuell %2, Vergleich %3, Unterschied %4 — "
                                  "Punkte: aktuell %5, Vergleich %6, Unterschied %7")
                       .arg(qs(otherName_), spanText(mine.secsGone), spanText(theirs.secsGone),
                            differenceSpan(c.durationDifference), qs(formatResults(mine).Punkte),
                            qs(formatResults(theirs).Punkte), pointsDifferenceText(c.pointsDifference));
    // exportHeading splits the label's text at this line break to get separate heading lines.
    if (c.sharesNothing()) text += QStringLiteral("\nDie beiden Pläne haben keinen Eintrag gemeinsam.");
    totals_->setText(text);
    table_->setVisible(!c.sharesNothing());
    table_->setHorizontalHeaderLabels({QStringLiteral("Eintrag"), QStringLiteral("Fertig (aktuell)"),
                                       QStringLiteral("Fertig (%1)").arg(qs(otherName_)),
                                       QStringLiteral("Unterschied")});
    table_->setRowCount(static_cast<int>(c.shared.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const SharedEntry& e = c.shared[static_cast<std::size_t>(row)];
        // Pushed once per row in row order, so that the row number is the index the selection
        // handler uses.
        tableEntries_.push_back(static_cast<int>(e.current));
        const QString cells[] = {qs(sharedEntryLabel(e)), spanText(e.finishCurrent), spanText(e.finishOther),
                                 differenceSpan(e.difference())};
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (col == 3) item->setForeground(differenceColour(e.difference()));
            table_->setItem(row, col, item);
        }
    }
    table_->resizeColumnsToContents();
}

// Without a table below it the window is never lower than the whole view. With one, the view
// may scroll, so that the window stays on the screen (at a large scale the view alone takes
// most of its height); a comparison widens the window to its columns where the screen allows.
void TimelineWindow::giveRoom(bool toTable) {
    // isVisibleTo tells whether a table would show along with the window, so the answer also holds
    // while the window itself is hidden.
    const bool below = toTable || table_->isVisibleTo(this) || text_->isVisibleTo(this);
    const int whole = view_->minimumSizeHint().height();
    // With a line spacing of 16 the limit is 192: a view needing 400 may shrink to 192 and scroll,
    // one needing 150 keeps its 150.
    viewArea_->setMinimumHeight(below ? std::min(whole, fontMetrics().lineSpacing() * 12) : whole);
    const QScreen* s = screen();
    if (!toTable || !table_->isVisibleTo(this) || !isVisible() || !s) return;
    // The table may have just been shown; its width is read below and is right only after the
    // pending layout has been carried out.
    centralWidget()->layout()->activate();
    const QRect free = s->availableGeometry();
    const QMargins frame = frameOf(this);
    // With room for a vertical scroll bar, and a pixel either side for a fractional scale.
    const int columns = table_->horizontalHeader()->length() + 2 * table_->frameWidth() +
                        table_->verticalScrollBar()->sizeHint().width() + 2;
    // Width of the window minus that of the table is what lies beside the table. A window of 1000
    // with a table of 992 and columns needing 1100 asks for 1108; narrower columns never shrink
    // the window.
    const QSize wanted(std::max(width(), width() - table_->width() + columns), height());
    const QRect placed = fittedOn(free, frame, wanted, frameGeometry().topLeft());
    resize(placed.size());
    // resize counts without the window frame but move places the frame's corner, so the frame's
    // left and top margins are taken off.
    move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

// The picture's heading: the plan, its start and duration; the comparison's totals below.
QStringList TimelineWindow::exportHeading() const {
    const LastRun run = lastRun_();
    const QString plan = run.name.empty() ? QStringLiteral("Bauliste") : qs(run.name);
    QStringList lines;
    if (run.plan && run.outcome)
        lines << QStringLiteral("%1 — Start: %2 — Dauer: %3")
                     .arg(plan, momentText(run.plan->start, 0), spanText(run.outcome->totals.secsGone));
    else
        lines << plan;
    // The label's text is reused as it stands, so the heading matches what the last
    // renderComparison put on the screen.
    if (other_) lines << totals_->text().split(QLatin1Char('\n'));
    return lines;
}

// "aufbau-zeitleiste.png" beside the plan "aufbau.pwf"; "zeitleiste.png" for an unsaved plan.
std::string TimelineWindow::defaultExportName(bool svg) const {
    // Only the last extension falls away: "aufbau.v2.pwf" gives "aufbau.v2-zeitleiste.png".
    const std::string plan = std::filesystem::path(lastRun_().name).stem().string();
    return (plan.empty() ? std::string() : plan + "-") + (svg ? "zeitleiste.svg" : "zeitleiste.png");
}

void TimelineWindow::exportPicture(bool svg) {
    // The dialog opens in the saves folder with the name filled in.
    const std::string name =
        platform_.chooseSaveFile(savesFolder_ + "/" + defaultExportName(svg),
                                 svg ? "(*.svg) SVG-Grafik|*.svg" : "(*.png) PNG-Bild|*.png");
    if (name.empty()) return;
    // Asked before anything is written, since the export would replace the file. The callback is
    // tested first because calling an empty std::function throws.
    if (isPlanFile_ && isPlanFile_(name)) {
        platform_.message(
            "Das Bild kann nicht in die Datei der Bauliste geschrieben werden, die Bauliste ginge "
            "verloren...",
            kTitle, MsgIcon::Critical);
        return;
    }
    if (!exportTimeline(*view_, qs(name), svg, exportHeading()))
        platform_.message("Das Bild konnte nicht gespeichert werden...", kTitle, MsgIcon::Critical);
}

} // namespace pw::ui
