/*
 * Lets the user search for a better order of the build list, either for the shortest whole
 * duration or for the earliest finish of one unit entry, and hand that order to the session. The
 * constructor takes the plan from the session once; the choice of goals, the simulation of the
 * original and the comparison at the end all work on this plan_. start() fixes the goal in
 * running_ and the original's score in originalScore_ before it launches the job, because the live
 * figures are measured against both. Of the methods here, only acceptResult() passes an order back
 * to the session.
 */
#include "ui/OptimiseDialog.h"
#include "app/Session.h"
#include "sim/RunText.h"
#include "ui/DialogParts.h"
#include "ui/UiText.h"
#include "util/Nuetzliches.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace pw::ui {
namespace {

constexpr int kMovedRows = 6; // the moved entries the list shows before it scrolls

// A line of the result that is there only when it says something, so that no gap stands for it.
void showLine(QLabel* line, const QString& text) {
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    return namedLabel(parent, name, text);
}

} // namespace

OptimiseDialog::OptimiseDialog(QWidget* parent, Session& session, int selectedRow)
    : SearchDialog(parent), session_(session) {
    setObjectName(QStringLiteral("frmOptimieren"));
    setWindowTitle(QStringLiteral("Bauliste optimieren"));
    QVBoxLayout* root = bodyLayout();

    auto* goalBox = new QGroupBox(QStringLiteral("Ziel"), this);
    auto* goalLayout = new QGridLayout(goalBox);
    // Both radio buttons have goalBox as their parent, and Qt makes radio buttons of one parent
    // exclude each other; no button group is needed as long as that stays so.
    goalDauer_ = new QRadioButton(QStringLiteral("Kürzeste &Dauer"), goalBox);
    goalDauer_->setObjectName(QStringLiteral("optZielDauer"));
    goalEntry_ = new QRadioButton(QStringLiteral("Frühestes &Ende von:"), goalBox);
    goalEntry_->setObjectName(QStringLiteral("optZielEintrag"));
    entries_ = new QComboBox(goalBox);
    entries_->setObjectName(QStringLiteral("cmbZielEintrag"));
    entries_->setAccessibleName(QStringLiteral("Frühestes Ende von"));
    goalLayout->addWidget(goalDauer_, 0, 0, 1, 2);
    goalLayout->addWidget(goalEntry_, 1, 0);
    goalLayout->addWidget(entries_, 1, 1);
    root->addWidget(goalBox);

    root->addLayout(budgetRow());

    auto* live = new QGroupBox(QStringLiteral("Suche"), this);
    auto* liveLayout = new QFormLayout(live);
    best_ = addFigure(liveLayout, QStringLiteral("Beste Dauer:"), "lblBesteDauer");
    improvement_ = addFigure(liveLayout, QStringLiteral("Verbesserung:"), "lblVerbesserung");
    rate_ = addFigure(liveLayout, QStringLiteral("Bewertungen je Sekunde:"), "lblBewertungen");
    elapsed_ = addFigure(liveLayout, QStringLiteral("Laufzeit:"), "lblLaufzeit");
    root->addWidget(live);

    auto* compare = new QGroupBox(QStringLiteral("Ergebnis"), this);
    auto* compareLayout = new QGridLayout(compare);
    QLabel* originalTitle = label(compare, "lblOriginalTitel", QStringLiteral("<b>Original</b>"));
    QLabel* optimisedTitle = label(compare, "lblOptimiertTitel", QStringLiteral("<b>Optimiert</b>"));
    compareLayout->addWidget(originalTitle, 0, 0);
    compareLayout->addWidget(optimisedTitle, 0, 1);
    original_ = figureLabel(compare, "lblOriginal", QStringLiteral("Original:"));
    optimised_ = figureLabel(compare, "lblOptimiert", QStringLiteral("Optimiert:"));
    originalTitle->setBuddy(original_);
    optimisedTitle->setBuddy(optimised_);
    compareLayout->addWidget(original_, 1, 0);
    compareLayout->addWidget(optimised_, 1, 1);
    goalFinish_ = label(compare, "lblZielEintrag");
    goalFinish_->setWordWrap(true);
    compareLayout->addWidget(goalFinish_, 2, 0, 1, 2);
    bound_ = label(compare, "lblSchranke");
    bound_->setWordWrap(true);
    compareLayout->addWidget(bound_, 3, 0, 1, 2);
    // Every moved entry, farthest first; the list scrolls when there are many.
    moved_ = new ResultList(compare);
    moved_->setObjectName(QStringLiteral("lstErklaerung"));
    moved_->setAccessibleName(QStringLiteral("Verschobene Einträge"));
    moved_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    keepRows(moved_, kMovedRows);
    compareLayout->addWidget(moved_, 4, 0, 1, 2);
    compareLayout->setRowStretch(4, 1); // what the box gains goes to the list, not between the lines
    notes_ = label(compare, "lblHinweise");
    notes_->setWordWrap(true);
    compareLayout->addWidget(notes_, 5, 0, 1, 2);
    // Hidden explicitly, because Qt shows child widgets together with their dialog unless they
    // were hidden before; showLine() brings each one back once it has a text.
    for (QLabel* l : {goalFinish_, bound_, notes_})
        l->setVisible(false);
    root->addWidget(compare, 1);

    addFoot();

    // Wide enough for the results from the start, so that the dialog does not jump when they come.
    setMinimumWidth(fontMetrics().averageCharWidth() * 80);

    // The entries the second goal can name: every unit entry, as «Nr. 7: Metallmine Stufe 3».
    if (std::optional<RunPlan> plan = session_.runPlan()) {
        plan_ = std::make_unique<RunPlan>(std::move(*plan));
        // Counts the occurrences of each unit so far. An entry goal is stored as unit and
        // occurrence rather than as a list index, so it still names the same entry when the search
        // reorders the list.
        std::array<std::int64_t, kUnitCount> seen{};
        const UnitCounters base = startCounters(plan_->startState);
        for (std::size_t i = 0; i < plan_->entries.size(); ++i) {
            const PlanEntry& e = plan_->entries[i];
            if (!e.isUnit()) continue;
            const std::int64_t k = ++seen[static_cast<std::size_t>(e.unit)];
            // goalEntries_ and the combo box grow together, one element per row, and goal() relies
            // on equal indices. Entries that are not units are skipped, so a row is not a list
            // index: with unit A, a non-unit and A again, the third entry becomes row 1, reads
            // "Nr. 3" and is stored as (A, 2).
            goalEntries_.emplace_back(e.unit, k);
            entries_->addItem(qs("Nr. " + std::to_string(i + 1) + ": " +
                                 entryDisplayName(e.unit, entryLevel(base, e.unit, k))));
            // selectedRow is a list index and is compared with i, not with the combo row; the item
            // just added is the last one, hence count() - 1.
            if (static_cast<int>(i) == selectedRow) entries_->setCurrentIndex(entries_->count() - 1);
        }
    } else {
        // plan_ stays null here, which makes start() return at once; the line for the best
        // duration carries the reason instead.
        best_->setText(QStringLiteral("Die Bauliste ist leer oder die Einstellungen sind ungültig."));
    }
    // The order of the tests matters: the default selectedRow of -1 must be ruled out before the
    // cast to an unsigned index, and plan_ must exist before its entries are read. A selected
    // entry that is not a unit falls back to the duration goal.
    const bool entrySelected = selectedRow >= 0 && plan_ &&
                               static_cast<std::size_t>(selectedRow) < plan_->entries.size() &&
                               plan_->entries[static_cast<std::size_t>(selectedRow)].isUnit();
    (entrySelected ? goalEntry_ : goalDauer_)->setChecked(true);
    goalEntry_->setEnabled(!goalEntries_.empty());
    entries_->setEnabled(!goalEntries_.empty());
    setUpButtons();

    connect(start_, &QPushButton::clicked, this, &OptimiseDialog::start);
    connect(accept_, &QPushButton::clicked, this, &OptimiseDialog::acceptResult);
}

OptimiseDialog::~OptimiseDialog() = default;

// start() reads these values when it builds its options, so a call affects the next search, not
// one already running.
void OptimiseDialog::setSearchLimits(std::optional<std::uint64_t> evaluations, int threads) {
    evaluations_ = evaluations;
    threads_ = threads;
}

// Reads the widgets as they stand now. An empty combo box has the index -1, which is tested before
// the cast; without a usable row the goal is the duration.
OptimiseGoal OptimiseDialog::goal() const {
    const int row = entries_->currentIndex();
    if (goalEntry_->isChecked() && row >= 0 && static_cast<std::size_t>(row) < goalEntries_.size())
        return OptimiseGoal::entryFinish(goalEntries_[static_cast<std::size_t>(row)].first,
                                         goalEntries_[static_cast<std::size_t>(row)].second);
    return OptimiseGoal::duration();
}

void OptimiseDialog::start() {
    // A set job_ means a search is under way, and a second start must not wipe its figures or
    // replace running_ beneath it.
    if (!plan_ || job_) return;
    moved_->clear();
    for (QLabel* l : {goalFinish_, notes_, bound_})
        showLine(l, {});
    original_->clear();
    optimised_->clear();
    OptimiseOptions o;
    o.seconds = seconds_->value();
    o.maxEvaluations = evaluations_;
    o.threads = searchThreads(threads_);
    running_ = goal();
    // The original is simulated and scored for the same goal as the search, so that the first best
    // score to arrive already has something to be compared with.
    originalScore_ = scoreOf(simulate(plan_->input()), plan_->entries, running_);
    launch(std::make_unique<OptimiseJob>(*plan_, running_, o));
}

void OptimiseDialog::showOwnFigures(const OptimiseProgress::Snapshot& s, double elapsed) {
    // No rate is worked out before time has passed, which avoids a division by zero; 3000
    // evaluations in 2 seconds give 1500.
    rate_->setText(elapsed > 0 ? groupedNumber(static_cast<double>(s.evaluations) / elapsed)
                               : QStringLiteral("–"));
    // The gain in the goal's figure: the entry's finish for the entry goal.
    if (originalScore_ && s.haveBest)
        improvement_->setText(qs(gainText(s.best.primary - originalScore_->primary, running_)));
}

void OptimiseDialog::showResult(const OptimiseResult& r) {
    // This is the duration of the whole plan even for an entry goal, whereas the improvement below
    // is in the goal's own figure. The difference is new minus old: 900 against 1000 gives -100,
    // so a gain is negative.
    best_->setText(dauerText(r.best.totals.secsGone));
    improvement_->setText(qs(gainText(r.bestScore.primary - r.originalScore.primary, running_)));
    const bool entryGoal = running_.kind == OptimiseGoal::Kind::EntryFinish;
    if (entryGoal)
        showLine(goalFinish_, qs(goalEntryName(*plan_, running_)) + QStringLiteral(" fertig nach ") +
                                  dauerText(r.bestScore.primary) + QStringLiteral(" statt ") +
                                  dauerText(r.originalScore.primary) + QStringLiteral(" (") +
                                  qs(gainText(r.bestScore.primary - r.originalScore.primary, running_)) +
                                  QStringLiteral(")"));
    auto side = [](const RunOutcome& out) {
        const ResultLabels l = formatResults(out.totals);
        return qs(l.Timegone) + QStringLiteral("\n") + qs(l.PunkteToolTip);
    };
    original_->setText(side(r.original));
    optimised_->setText(side(r.best));
    // A completed check of every order outranks the bound. Otherwise the gap is best minus bound,
    // say 1000 - 940 = 60, and it is held at 0 should the bound lie above the best score.
    QString boundText;
    if (r.exhaustive)
        boundText = QStringLiteral("Alle gültigen Reihenfolgen geprüft: das Ergebnis ist optimal.");
    else if (r.bound)
        boundText = QStringLiteral("Untere Schranke") +
                    (entryGoal ? QStringLiteral(" für ") + qs(goalEntryName(*plan_, running_)) : QString()) +
                    QStringLiteral(": ") + dauerText(*r.bound) + QStringLiteral(" (Abstand höchstens ") +
                    dauerText(std::max<std::int64_t>(0, r.bestScore.primary - *r.bound)) +
                    QStringLiteral(", ") + qs(boundGapText(r.bestScore.primary, *r.bound)) +
                    QStringLiteral(")");
    showLine(bound_, boundText);
    // start() has emptied the list, so the entries of an earlier search do not mix with these.
    for (const MovedEntry& m : r.moved)
        moved_->addItem(qs(m.text));
    if (r.moved.empty()) moved_->addItem(QStringLiteral("Keine bessere Reihenfolge gefunden."));
    keepRows(moved_, kMovedRows);
    QStringList notes;
    for (const std::string& n : resultNotes(r))
        notes << qs(n);
    showLine(notes_, notes.join(QLatin1Char('\n')));
    // When the search ends with the order it began with, there is nothing to take over and the
    // button stays disabled.
    accept_->setEnabled(r.entries != plan_->entries);
}

// Takes the figures from the labels, so that the message agrees with what the dialog shows;
// showResult() has to have filled them first.
QString OptimiseDialog::finishedText(const OptimiseResult& r) const {
    if (!r.ok) return QStringLiteral("Optimierung beendet: ") + best_->text();
    return QStringLiteral("Optimierung beendet. Beste Dauer: ") + best_->text() +
           QStringLiteral(", Verbesserung: ") + improvement_->text() + QLatin1Char('.');
}

void OptimiseDialog::acceptResult() {
    if (!result_ || !result_->ok) return;
    session_.acceptOptimisedOrder(result_->entries);
    accept();
}

} // namespace pw::ui
