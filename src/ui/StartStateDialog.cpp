#include "ui/StartStateDialog.h"
#include "app/Session.h"
#include "ui/UiText.h"
#include "ui/UnitPalette.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pw::ui {
namespace {

// Runs parallel to kStartQueues. The trailing colon matters, because the constructor cuts the last
// character off for the accessible names.
constexpr const char* kQueueCaptions[3] = {"Gebäude:", "Forschung:", "Raumschiffwerft:"};

// Only what the field can hold is taken while typing (digits; for a remaining time up to two
// colons with two digits after each); the ranges are checked at OK.
QLineEdit* makeNumberBox(const QString& name, int maxLength, bool time = false) {
    // Made without a parent; the layout it is added to gives it one later.
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setAlignment(Qt::AlignRight);
    // For a time, "12:30:00" and an unfinished "12:" can be typed, while a third colon or a third
    // digit after a colon is refused.
    const QRegularExpression allowed(time ? QStringLiteral("[0-9]{0,12}(:[0-9]{0,2}){0,2}")
                                          : QStringLiteral("[0-9]*"));
    box->setValidator(new QRegularExpressionValidator(allowed, box));
    return box;
}

} // namespace

StartStateDialog::StartStateDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("frmStartzustand"));
    setWindowTitle(QStringLiteral("Startzustand"));

    auto* columns = new QGridLayout;
    const std::pair<char, const char*> groups[] = {
        {'G', "Gebäude (Stufe)"}, {'F', "Forschung (Stufe)"}, {'W', "Schiffe und Verteidigung (Anzahl)"}};
    int column = 0;
    for (const auto& [queue, caption] : groups) {
        auto* group = new QGroupBox(qs(caption));
        auto* rows = new QFormLayout(group);
        // In the order of the main window's tiles.
        for (const UnitId id : paletteOrder()) {
            const UnitKind& k = unitKind(id);
            if (k.queue != queue) continue;
            const bool isCount = k.group == UnitGroup::Satellite || k.group == UnitGroup::ShipOrDefence;
            QLineEdit* box = makeNumberBox(QStringLiteral("txt_Start_") + qs(k.code), isCount ? 7 : 2);
            levels_[static_cast<std::size_t>(k.id)] = box;
            rows->addRow(qs(unitDisplayName(k.id)) + QLatin1Char(':'), box);
        }
        columns->addWidget(group, 0, column++, Qt::AlignTop);
    }

    auto* right = new QBoxLayout(QBoxLayout::TopToBottom);
    auto* stockGroup = new QGroupBox(QStringLiteral("Rohstoffe"));
    auto* stockRows = new QFormLayout(stockGroup);
    const char* stockNames[3] = {"Metall", "Kristall", "Deuterium"};
    for (std::size_t i = 0; i < 3; ++i) {
        stocks_[i] = makeNumberBox(QStringLiteral("txt_Start_") + qs(stockNames[i]), 12);
        stockRows->addRow(qs(stockNames[i]) + QLatin1Char(':'), stocks_[i]);
    }
    right->addWidget(stockGroup);

    auto* jobGroup = new QGroupBox(QStringLiteral("Laufende Aufträge (bezahlt; Restzeit h:mm:ss)"));
    auto* jobRows = new QFormLayout(jobGroup);
    for (std::size_t q = 0; q < 3; ++q) {
        auto* unit = new QComboBox;
        unit->setObjectName(QStringLiteral("Comb_Auftrag_") + QLatin1Char(kStartQueues[q]));
        unit->addItem(QStringLiteral("(keiner)"), QString());
        for (const UnitKind& k : unitTable())
            if (k.queue == kStartQueues[q]) unit->addItem(qs(unitDisplayName(k.id)), qs(k.code));
        jobTimes_[q] =
            makeNumberBox(QStringLiteral("txt_Restzeit_") + QLatin1Char(kStartQueues[q]), 16, true);
        jobTimes_[q]->setPlaceholderText(QStringLiteral("h:mm:ss"));
        // Every row's time box as wide as a long remaining time, whatever its unit box needs.
        jobTimes_[q]->setMinimumWidth(
            jobTimes_[q]->fontMetrics().horizontalAdvance(QStringLiteral("0000:00:00")) + 16);
        jobUnits_[q] = unit;
        // The row's caption names both boxes; without it the three read alike.
        const QString queue = qs(kQueueCaptions[q]).chopped(1);
        unit->setAccessibleName(QStringLiteral("Laufender Auftrag, ") + queue);
        jobTimes_[q]->setAccessibleName(QStringLiteral("Restzeit des Auftrags, ") + queue);
        jobTargets_[q] = new QLabel;
        jobTargets_[q]->setObjectName(QStringLiteral("LBL_Auftrag_Ziel_") + QLatin1Char(kStartQueues[q]));
        jobTargets_[q]->setMinimumWidth(
            jobTargets_[q]->fontMetrics().horizontalAdvance(QStringLiteral("→ Stufe 100")));
        auto* row = new QHBoxLayout;
        row->addWidget(unit, 1);
        row->addWidget(jobTimes_[q]);
        row->addWidget(jobTargets_[q]);
        jobRows->addRow(qs(kQueueCaptions[q]), row);
    }
    right->addWidget(jobGroup);
    right->addStretch(1);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Cmd_Start_OK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cmd_Start_Abbrechen"));
    QPushButton* reset = buttons->addButton(QStringLiteral("Zurücksetzen"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("Cmd_Start_Zuruecksetzen"));
    reset->setToolTip(
        QStringLiteral("Der leere Planet: alle Stufen 0, 500 Metall, 500 Kristall, 0 Deuterium"));
    connect(buttons, &QDialogButtonBox::accepted, this, &StartStateDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StartStateDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] { showForm(formOf(StartState{})); });

    // The fields scroll where the screen is narrower than they are; the buttons stay in view.
    auto* fields = new QWidget;
    fields->setLayout(columns);
    // Stocks and jobs beside the three columns; below them, side by side, on a screen too narrow
    // for four columns (1920 pixels at scale 2), so that no box is cut at the right.
    columns->addLayout(right, 0, column, Qt::AlignTop);
    const QScreen* screen = parent ? parent->screen() : nullptr;
    // Beside the fields: the scroll area's frame and bar, the dialog's margins and its window frame.
    constexpr int kAroundFields = 40;
    if (screen && fields->sizeHint().width() + kAroundFields > screen->availableGeometry().width()) {
        columns->removeItem(right);
        right->setDirection(QBoxLayout::LeftToRight);
        columns->addLayout(right, 1, 0, 1, 3, Qt::AlignTop);
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("Fra_StartFelder"));
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumSize(200, 120);
    fieldsSize_ = fields->sizeHint();
    // The level (or number) a running job reaches follows its unit and that unit's box.
    for (QComboBox* unit : jobUnits_)
        connect(unit, &QComboBox::currentIndexChanged, this, &StartStateDialog::renderJobTargets);
    for (QLineEdit* box : levels_)
        connect(box, &QLineEdit::textChanged, this, &StartStateDialog::renderJobTargets);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
}

// Replaces whatever the fields hold with the session's current start state, dropping earlier
// unsaved typing.
void StartStateDialog::load() {
    showForm(formOf(session_.startState()));
}

// The counterpart of form: both use the same order of levels, stocks and jobs. Setting the texts
// and units triggers renderJobTargets through the signals, so no separate call is needed.
void StartStateDialog::showForm(const StartStateForm& form) {
    for (std::size_t i = 0; i < kUnitCount; ++i)
        levels_[i]->setText(qs(form.levels[i]));
    stocks_[0]->setText(qs(form.metall));
    stocks_[1]->setText(qs(form.kristall));
    stocks_[2]->setText(qs(form.deuterium));
    for (std::size_t q = 0; q < 3; ++q) {
        // findData gives -1 for a code that is not in this queue's list; the first entry, no job,
        // is then chosen.
        const int at = jobUnits_[q]->findData(qs(form.jobs[q].code));
        jobUnits_[q]->setCurrentIndex(at < 0 ? 0 : at);
        jobTimes_[q]->setText(qs(form.jobs[q].remaining));
    }
}

// A job finishes one level (or one more of a ship) above what its box holds.
void StartStateDialog::renderJobTargets() {
    // Any change recomputes all three rows, as a level box does not know which job refers to it.
    for (std::size_t q = 0; q < 3; ++q) {
        const auto id = unitByCode(ss(jobUnits_[q]->currentData().toString()));
        bool ok = false;
        // An empty box leaves ok false, and the target stays blank rather than counting from 0.
        const long long now = id ? levels_[static_cast<std::size_t>(*id)]->text().toLongLong(&ok) : 0;
        QString text;
        // With "7" in the box, a building or research job shows "→ Stufe 8" and a shipyard job "→
        // 8 Stück".
        if (id && ok)
            text = kStartQueues[q] == 'W' ? QStringLiteral("→ %1 Stück").arg(now + 1)
                                          : QStringLiteral("→ Stufe %1").arg(now + 1);
        jobTargets_[q]->setText(text);
        // mid(2) drops the arrow and the space, so "→ Stufe 8" is spoken as "Erreicht Stufe 8".
        jobTargets_[q]->setAccessibleName(text.isEmpty() ? QString()
                                                         : QStringLiteral("Erreicht ") + text.mid(2));
    }
}

// Collects the texts as typed, without converting or checking them; an empty field stays an empty
// string for the session to judge.
StartStateForm StartStateDialog::form() const {
    StartStateForm f;
    for (std::size_t i = 0; i < kUnitCount; ++i)
        f.levels[i] = ss(levels_[i]->text());
    f.metall = ss(stocks_[0]->text());
    f.kristall = ss(stocks_[1]->text());
    f.deuterium = ss(stocks_[2]->text());
    for (std::size_t q = 0; q < 3; ++q)
        f.jobs[q] = {ss(jobUnits_[q]->currentData().toString()), ss(jobTimes_[q]->text())};
    return f;
}

// Replaces QDialog's version, which would close unconditionally. The form is read afresh at each
// attempt, so corrections made after a refusal are picked up.
void StartStateDialog::accept() {
    // A wrong field keeps the dialog open; the session has named it.
    if (session_.applyStartStateForm(form())) QDialog::accept();
}

} // namespace pw::ui
