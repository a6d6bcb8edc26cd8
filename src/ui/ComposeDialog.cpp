/*
 * Turns rows of a unit and a number into targets, has a composition job search a build list for
 * them and shows that list beside the current one. The constructor takes the plan and the duration
 * of its list once, so searches and comparisons rest on the settings as they were when the dialog
 * opened. start() launches the job, and the overrides near the end put its progress and result
 * into the labels and lists. This code changes the session only in acceptResult().
 */
#include "ui/ComposeDialog.h"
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
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace pw::ui {
namespace {

constexpr int kListRows = 6;        // of the two lists, before they scroll
constexpr int kExplanationRows = 4; // of the explanation

QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    return namedLabel(parent, name, text);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    return namedButton(parent, name, text);
}

QListWidget* list(QWidget* parent, const char* name) {
    auto* l = new ResultList(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The list's entries as the schedule names them, «Metallmine Stufe 9».
void fill(QListWidget* target, const std::vector<PlanEntry>& entries, const StartState& start) {
    target->clear();
    // The counters run along with the list, so repeated units get rising numbers: with a counter
    // at 8, the first entry of that unit is named with 9 and the next with 10. An entry that is no
    // unit leaves them alone but still takes a position number.
    UnitCounters c = startCounters(start);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PlanEntry& e = entries[i];
        const QString text = e.isUnit() ? qs(entryDisplayName(e.unit, ++c[static_cast<std::size_t>(e.unit)]))
                                        : QStringLiteral("Produktionsfaktor");
        target->addItem(QString::number(i + 1) + QStringLiteral(". ") + text);
    }
}

} // namespace

// The order matters: the widgets exist before the plan is read, since both outcomes of that write
// into them, and the rows come last so that they can be filled from the session's targets.
ComposeDialog::ComposeDialog(QWidget* parent, Session& session) : SearchDialog(parent), session_(session) {
    setObjectName(QStringLiteral("frmZielPlanen"));
    setWindowTitle(QStringLiteral("Ziel planen"));
    QVBoxLayout* root = bodyLayout();

    auto* goalBox =
        new QGroupBox(QStringLiteral("Ziel (Stufe oder Anzahl, der Startzustand zählt mit)"), this);
    auto* goalLayout = new QVBoxLayout(goalBox);
    rowsLayout_ = new QVBoxLayout;
    goalLayout->addLayout(rowsLayout_);
    addRow_ = button(goalBox, "cmdZielZeile", QStringLiteral("&Zeile hinzufügen"));
    goalLayout->addWidget(addRow_, 0, Qt::AlignLeft);
    root->addWidget(goalBox);

    root->addLayout(budgetRow());

    auto* live = new QGroupBox(QStringLiteral("Suche"), this);
    auto* liveLayout = new QFormLayout(live);
    best_ = addFigure(liveLayout, QStringLiteral("Beste Dauer:"), "lblBesteDauer");
    best_->setWordWrap(true);
    bound_ = addFigure(liveLayout, QStringLiteral("Untere Schranke:"), "lblSchranke");
    rate_ = addFigure(liveLayout, QStringLiteral("Bewertungen:"), "lblBewertungen");
    elapsed_ = addFigure(liveLayout, QStringLiteral("Laufzeit:"), "lblLaufzeit");
    root->addWidget(live);

    auto* compare = new QGroupBox(QStringLiteral("Ergebnis"), this);
    auto* compareLayout = new QGridLayout(compare);
    QLabel* currentTitle = label(compare, "lblAktuellTitel", QStringLiteral("<b>Aktuelle Bauliste</b>"));
    QLabel* composedTitle = label(compare, "lblGeplantTitel", QStringLiteral("<b>Geplante Bauliste</b>"));
    compareLayout->addWidget(currentTitle, 0, 0);
    compareLayout->addWidget(composedTitle, 0, 1);
    current_ = list(compare, "lstAktuell");
    composed_ = list(compare, "lstGeplant");
    current_->setAccessibleName(QStringLiteral("Aktuelle Bauliste"));
    composed_->setAccessibleName(QStringLiteral("Geplante Bauliste"));
    currentTitle->setBuddy(current_);
    composedTitle->setBuddy(composed_);
    compareLayout->addWidget(current_, 1, 0);
    compareLayout->addWidget(composed_, 1, 1);
    keepRows(current_, kListRows);
    keepRows(composed_, kListRows);
    compareLayout->setRowStretch(1, 2); // what the box gains goes to the lists
    difference_ = label(compare, "lblUnterschied");
    difference_->setWordWrap(true);
    compareLayout->addWidget(difference_, 2, 0, 1, 2);
    explanation_ = list(compare, "lstErklaerung");
    explanation_->setAccessibleName(QStringLiteral("Erklärung"));
    keepRows(explanation_, kExplanationRows);
    compareLayout->addWidget(explanation_, 3, 0, 1, 2);
    // Half the weight of the row with the two lists, so the explanation grows too, but more
    // slowly.
    compareLayout->setRowStretch(3, 1);
    root->addWidget(compare, 1);

    addFoot();
    setMinimumWidth(fontMetrics().averageCharWidth() * 90);

    // Without valid settings plan_ stays null, and start() then returns at once. With an empty
    // build list only currentDuration_ stays unset, and the result text leaves out the comparison.
    if (std::optional<RunPlan> plan = session_.plan().settingsPlan()) {
        plan_ = std::make_unique<RunPlan>(std::move(*plan));
        if (!plan_->entries.empty()) currentDuration_ = simulate(plan_->input()).totals.secsGone;
        fill(current_, plan_->entries, plan_->startState);
    } else {
        best_->setText(
            QStringLiteral("Die Einstellungen sind ungültig: bitte Temperatur und Startzeit prüfen."));
    }
    for (const Target& t : session_.targets())
        addTargetRow(t.unit, t.count);
    // Establishes the rule that there is at least one row, which removeTargetRow() keeps from then
    // on.
    if (rows_.empty()) addTargetRow(UnitId::KleinerTransporter, 1);
    setUpButtons();

    connect(addRow_, &QPushButton::clicked, this, [this] { addTargetRow(UnitId::MetallMine, 1); });
    connect(start_, &QPushButton::clicked, this, &ComposeDialog::start);
    connect(accept_, &QPushButton::clicked, this, &ComposeDialog::acceptResult);
}

ComposeDialog::~ComposeDialog() = default;

// Takes effect at the next start(). The time budget from the dialog is still passed along with
// these limits.
void ComposeDialog::setSearchLimits(std::uint64_t evaluations, int threads) {
    evaluations_ = evaluations;
    threads_ = threads;
}

void ComposeDialog::addTargetRow(UnitId unit, std::int64_t count) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("zielZeile"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* units = new QComboBox(box);
    units->setObjectName(QStringLiteral("cmbZielEinheit"));
    // The position in the box stands for the unit: setCurrentIndex() below and targets() cast
    // between index and UnitId. The table must therefore list the units in the order of their enum
    // values, or a row would name the wrong one.
    for (const UnitKind& k : unitTable())
        units->addItem(qs(unitDisplayName(k.id)));
    units->setCurrentIndex(static_cast<int>(unit));
    auto* spin = new QSpinBox(box);
    spin->setObjectName(QStringLiteral("spnZielAnzahl"));
    spin->setRange(1, static_cast<int>(BuildList::kMaxEntries));
    // Clamped while still 64 bits wide, because narrowing first could turn a huge count into an
    // ordinary one: 5000000000 would become 705032704. A count of 0 or less becomes 1.
    spin->setValue(static_cast<int>(std::clamp<std::int64_t>(count, 1, BuildList::kMaxEntries)));
    auto* remove = button(box, "cmdZielEntfernen", QStringLiteral("Entfernen"));
    layout->addWidget(units, 1);
    layout->addWidget(spin);
    layout->addWidget(remove);
    rowsLayout_->addWidget(box);
    rows_.push_back({box, units, spin, remove});
    // The row is found again by its box and not by an index, since indexes shift when an earlier
    // row goes.
    connect(remove, &QPushButton::clicked, this, [this, box] { removeTargetRow(box); });
    nameRows();
}

// With several rows each control says which row it is in, so that they do not read alike.
void ComposeDialog::nameRows() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const QString row = rows_.size() > 1 ? QStringLiteral(", Zeile %1").arg(i + 1) : QString();
        rows_[i].unit->setAccessibleName(QStringLiteral("Einheit") + row);
        rows_[i].count->setAccessibleName(QStringLiteral("Stufe oder Anzahl") + row);
        rows_[i].remove->setAccessibleName(QStringLiteral("Entfernen") + row);
    }
}

void ComposeDialog::removeTargetRow(QWidget* box) {
    // While a job exists the rows stay as they are.
    if (rows_.size() <= 1 || job_) return; // a target has at least one row
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.box == box; }),
                rows_.end());
    // The call comes from the clicked signal of a button inside this box, so deleting it directly
    // would destroy the sender while its signal is still running.
    box->deleteLater();
    // The rows behind the removed one move up: of three rows without the first, the old second is
    // now "Zeile 1". If a single row is left, it loses the suffix.
    nameRows();
}

std::vector<Target> ComposeDialog::targets() const {
    std::vector<Target> out;
    for (const Row& r : rows_) {
        // A box without a selection reports -1, which the clamp turns into the first unit.
        const auto id =
            static_cast<UnitId>(std::clamp(r.unit->currentIndex(), 0, static_cast<int>(kUnitCount) - 1));
        const std::int64_t k = r.count->value();
        // Each unit appears once in the result, at the place of its first row. Rows with 5 and 8
        // of the same unit give one target of 8, not 13, because a number is a level or total to
        // reach and not an amount to add.
        const auto same = std::find_if(out.begin(), out.end(), [&](const Target& t) { return t.unit == id; });
        if (same == out.end())
            out.push_back({id, k});
        else
            same->count = std::max(same->count, k);
    }
    return out;
}

void ComposeDialog::start() {
    // Needs a plan and no job in flight; otherwise the call changes nothing, and the figures on
    // show stay.
    if (!plan_ || job_) return;
    // The previous result goes first, so that it cannot be taken for that of the new search.
    composed_->clear();
    explanation_->clear();
    difference_->clear();
    bound_->setText(QStringLiteral("–"));
    ComposeOptions o;
    o.seconds = seconds_->value();
    o.maxEvaluations = evaluations_;
    o.threads = searchThreads(threads_);
    const std::vector<Target> t = targets();
    // The bound needs no search result, so it is on show while the job runs. It uses the same
    // targets as the job; fillLists() later replaces it with the bound from the result.
    bound_->setText(dauerText(composeLowerBound(*plan_, t)));
    launch(std::make_unique<ComposeJob>(*plan_, t, o));
}

void ComposeDialog::showOwnFigures(const OptimiseProgress::Snapshot& s, double) {
    // This is the total number of evaluations so far, not a number per second, so the elapsed time
    // is not needed.
    rate_->setText(groupedNumber(static_cast<double>(s.evaluations)));
}

// Runs only for a job from start(), so plan_ is set here.
void ComposeDialog::showResult(const ComposeResult& r) {
    fillLists();
    // Measured again now that the lists may have entries: the real height of a row replaces the
    // estimate from the font.
    for (QListWidget* l : {current_, composed_})
        keepRows(l, kListRows);
    keepRows(explanation_, kExplanationRows);
    // There is nothing to take over when the start state already meets the target or when the
    // composed list equals the current one.
    accept_->setEnabled(!r.metByStart && r.entries != plan_->entries);
}

void ComposeDialog::fillLists() {
    // Reads the stored result, so result_ must be set before showResult() is called.
    const ComposeResult& r = *result_;
    fill(composed_, r.entries, plan_->startState);
    // No duration or gap applies here. The bound stays as start() set it, and the explanation
    // stays empty.
    if (r.metByStart) {
        best_->setText(QStringLiteral("Das Ziel ist im Startzustand schon erreicht."));
        difference_->setText(QStringLiteral("Die geplante Bauliste ist leer."));
        return;
    }
    const std::int64_t d = r.outcome.totals.secsGone;
    best_->setText(dauerText(d));
    // Unless the result is proven, the text names how far it can be from the optimum: a duration
    // of 100000 s with a bound of 90000 s gives at most 10000 s, shown as a duration. The maximum
    // with 0 keeps the gap from turning negative.
    bound_->setText(dauerText(r.bound) +
                    (r.proven ? QStringLiteral("  (bewiesen: keine Liste endet früher)")
                              : QStringLiteral("  (Abstand höchstens ") +
                                    dauerText(std::max<std::int64_t>(0, d - r.bound)) + QStringLiteral(")")));
    QString diff = QStringLiteral("Dauer geplant: ") + dauerText(d);
    // The change keeps its sign: 90000 s planned against 100000 s now is passed on as -10000, a
    // shorter list.
    if (currentDuration_)
        diff += QStringLiteral(", aktuell: ") + dauerText(*currentDuration_) + QStringLiteral(" (") +
                qs(durationChangeText(d - *currentDuration_)) + QStringLiteral(")");
    if (r.requirementDuration)
        diff += QStringLiteral("; nur die Voraussetzungen: ") + dauerText(*r.requirementDuration);
    difference_->setText(diff);
    for (const EconomyEntry& e : r.economy)
        explanation_->addItem(qs(e.text));
    for (const std::string& l : r.limits)
        explanation_->addItem(QStringLiteral("Begrenzt durch: ") + qs(l));
}

QString ComposeDialog::finishedText(const ComposeResult& r) const {
    // Quotes best_, so the label must be filled before this is called. The text for a target
    // already met is a sentence with its own full stop; a bare duration gets one added below.
    if (!r.ok || r.metByStart) return QStringLiteral("Planung beendet: ") + best_->text();
    return QStringLiteral("Planung beendet. Beste Dauer: ") + best_->text() + QLatin1Char('.');
}

void ComposeDialog::acceptResult() {
    if (!result_ || !result_->ok) return;
    // The session receives the list before accept() closes the dialog.
    session_.acceptComposedList(result_->entries, targets());
    accept();
}

} // namespace pw::ui
