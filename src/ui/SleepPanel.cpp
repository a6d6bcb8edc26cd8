/*
 * Edits a list of sleep periods by passing input to the session and drawing the session's
 * SleepEditor back. The constructor builds everything but the calendar, which render adds the
 * first time the panel is visible. Text boxes, calendar and list selection report user changes;
 * render writes the same widgets, with signals blocked where Qt would otherwise report its own
 * writes as input. The one-second timer runs while the alarm flag is set, and its ticks are
 * handled by the session.
 */
#include "ui/SleepPanel.h"
#include "app/Session.h"
#include "ui/FormWidgets.h"
#include "ui/UiText.h"
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace pw::ui {
namespace {

// Keeps the calendar day and drops the time of day, since the calendar widget works with dates
// alone.
QDate toQDate(DateTime t) {
    const CivilTime c = toCivil(t);
    return QDate(c.year, c.month, c.day);
}

// The German locale is set explicitly so that month and day names match the German captions on any
// system. The caller has to show the widget and connect it.
QCalendarWidget* makeCalendar(QWidget* parent, QRect geometry) {
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QStringLiteral("SchlafKalender"));
    calendar->setAccessibleName(QStringLiteral("Startdatum der Schlafzeit"));
    calendar->setGeometry(geometry);
    calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    return calendar;
}

QLabel* colon(QWidget* parent, const QString& name, QRect geometry) {
    QLabel* label = makeLabel(parent, name, QStringLiteral(":"), geometry);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

SleepPanel::SleepPanel(QWidget* parent, Session& session) : QObject(parent), session_(session) {
    frame_ = makePanel(parent, QStringLiteral("Fra_Sleep"), QStringLiteral("Schlaf/Pausen-zeiten:"),
                       QRect(11, 0, 457, 241));
    QPushButton* hide = makeHideButton(frame_, QStringLiteral("Cmd_HideSleep"));
    hide->setAccessibleName(QStringLiteral("Schlafzeiten ausblenden"));

    QGroupBox* input = makeGroup(frame_, QStringLiteral("Frame11"), QStringLiteral("Startdatum/zeit:"),
                                 QRect(6, 15, 214, 220));
    input_ = input; // the calendar is made when the panel is first shown: it is costly to build
    makeLabel(input, QStringLiteral("Label10"), QStringLiteral(" Uhrzeit: "), QRect(4, 161, 48, 18));
    // The order in inputs_ is a contract: start hours, start minutes, duration hours, duration
    // minutes. The index is passed to setSleepInput, and inputNames here and texts in render
    // follow the same order, so a change in one place has to be made in the others.
    inputs_[0] = makeBox(input, QStringLiteral("txt_SchlafStartStunden"), QStringLiteral("22"),
                         QRect(52, 160, 24, 20));
    // The colon fills the gap between two boxes exactly: the hour box ends at 52 + 24 = 76, the
    // colon at 76 + 7 = 83, where the minute box starts. The duration pair repeats this with 151,
    // 175 and 182.
    colon(input, QStringLiteral("Label11"), QRect(76, 160, 7, 20));
    inputs_[1] = makeBox(input, QStringLiteral("txt_SchlafStartMinuten"), QStringLiteral("30"),
                         QRect(83, 160, 24, 20));
    makeLabel(input, QStringLiteral("Label12"), QStringLiteral(" Dauer: "), QRect(109, 161, 42, 18));
    inputs_[2] = makeBox(input, QStringLiteral("txt_SchlafdauerStunden"), QStringLiteral("01"),
                         QRect(151, 160, 24, 20));
    colon(input, QStringLiteral("Label13"), QRect(175, 160, 7, 20));
    inputs_[3] = makeBox(input, QStringLiteral("txt_SchlafdauerMinuten"), QStringLiteral("00"),
                         QRect(182, 160, 24, 20));

    auto* shape = new QFrame(input);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setGeometry(6, 185, 202, 29);
    shape->setFrameShape(QFrame::Box);
    shape->setFrameShadow(QFrame::Sunken);
    makeLabel(input, QStringLiteral("Label14"), QStringLiteral("Ende:"), QRect(10, 191, 30, 17));
    preview_ = makeLabel(input, QStringLiteral("LBL_Schlafendzeit"), QStringLiteral("Endzeit"),
                         QRect(40, 191, 118, 17));
    add_ = makeButton(input, QStringLiteral("Cmd_AddSchlafzeit"), QStringLiteral("Add"),
                      QRect(160, 188, 45, 23));

    QGroupBox* list = makeGroup(frame_, QStringLiteral("Frame12"), QStringLiteral("Start / Endzeiten:"),
                                QRect(226, 15, 225, 220));
    // A tree widget used as a flat two-column table; without root decoration no space is lost to
    // expand arrows.
    rows_ = new QTreeWidget(list);
    rows_->setObjectName(QStringLiteral("LV_Schlafzeiten"));
    rows_->setGeometry(6, 16, 213, 150);
    rows_->setColumnCount(2);
    rows_->setHeaderLabels({QStringLiteral("Startzeit"), QStringLiteral("Endzeit")});
    rows_->setRootIsDecorated(false);
    rows_->setUniformRowHeights(true);
    rows_->setSelectionMode(QAbstractItemView::SingleSelection);
    rows_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The first column takes 96 pixels and the second stretches over the rest, so the columns fit
    // without the horizontal scroll bar that is switched off above.
    rows_->header()->setStretchLastSection(true);
    rows_->setColumnWidth(0, 96);
    QPushButton* remove = makeButton(list, QStringLiteral("Cmd_RemoveSchlafzeit"), QStringLiteral("Delete"),
                                     QRect(6, 170, 60, 22));
    QPushButton* clear = makeButton(list, QStringLiteral("Cmd_ClearSchlafzeiten"), QStringLiteral("Clear"),
                                    QRect(70, 170, 60, 22));
    alarm_ = new QCheckBox(QStringLiteral("Wecker-Funktion"), list);
    alarm_->setObjectName(QStringLiteral("Chk_Schlafzeitenwecker"));
    alarm_->setGeometry(6, 196, 150, 20);
    alarm_->setToolTip(QStringLiteral(" Eine Minute vor jeder Endzeit ertönt ein Alarmton "));

    // Only prepared here; render starts and stops it according to the alarm flag.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Tmr_Schlafweckfunktion"));
    timer_->setInterval(1000);

    const char* inputNames[] = {"Schlafbeginn Stunden", "Schlafbeginn Minuten", "Schlafdauer Stunden",
                                "Schlafdauer Minuten"};
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        inputs_[i]->setAccessibleName(qs(inputNames[i]));
    add_->setAccessibleName(QStringLiteral("Add: Schlafzeit hinzufügen"));
    remove->setAccessibleName(QStringLiteral("Delete: gewählte Schlafzeit löschen"));
    clear->setAccessibleName(QStringLiteral("Clear: alle Schlafzeiten löschen"));
    rows_->setAccessibleName(QStringLiteral("Schlafzeiten"));

    connect(hide, &QPushButton::clicked, this, [this] { session_.hidePanel(Panel::Sleep); });
    // textEdited reports typing but not setText, so render can fill these boxes without echoing
    // into the session. The index is captured by value because the lambda outlives the loop.
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        connect(inputs_[i], &QLineEdit::textEdited, this,
                [this, i](const QString& t) { session_.setSleepInput(static_cast<int>(i), ss(t)); });
    connect(add_, &QPushButton::clicked, this, [this] { session_.Cmd_AddSchlafzeit_Click(); });
    // This signal also fires when code changes the selection, so renderRows has to block it.
    connect(rows_, &QTreeWidget::itemSelectionChanged, this, &SleepPanel::onSelectionChanged);
    connect(remove, &QPushButton::clicked, this, [this] { session_.Cmd_RemoveSchlafzeit_Click(); });
    connect(clear, &QPushButton::clicked, this, [this] { session_.Cmd_ClearSchlafzeiten_Click(); });
    connect(alarm_, &QCheckBox::clicked, this, [this](bool on) { session_.setSchlafzeitenwecker(on); });
    connect(timer_, &QTimer::timeout, this, [this] { session_.tickSchlafweckfunktion(); });
}

// Looks for the focused widget among the four boxes. Any other widget, or null, gives false and
// the key press is left to the caller. A match clicks the button, so Enter and the mouse take the
// same path into the session.
bool SleepPanel::pressEnter(QWidget* focused) {
    if (std::find(inputs_.begin(), inputs_.end(), focused) == inputs_.end()) return false;
    add_->click();
    return true;
}

// Safe to call repeatedly: after the first call the existing calendar is kept, and with it the
// single signal connection.
void SleepPanel::ensureCalendar() {
    if (calendar_) return;
    calendar_ = makeCalendar(input_, QRect(6, 16, 202, 140));
    // A child created after its parent is already on screen stays hidden until it is shown
    // explicitly.
    calendar_->show();
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        const QDate d = calendar_->selectedDate();
        // makeDateTime may return no value; such a date is not passed on and the session keeps its
        // previous day.
        if (const auto day = makeDateTime(d.year(), d.month(), d.day())) session_.setSleepDay(*day);
    });
}

// Translates the selection into a row index, with -1 for none. Single selection means that the
// front item is the only one.
void SleepPanel::onSelectionChanged() {
    const QList<QTreeWidgetItem*> selected = rows_->selectedItems();
    session_.selectSleepRow(selected.isEmpty() ? -1 : rows_->indexOfTopLevelItem(selected.front()));
}

// Brings the list into line with the editor's rows while reusing existing items by position.
// Surplus items are removed from the end, the remaining ones get new texts where they differ, and
// missing ones are appended. Going from 3 rows to 2 thus deletes the last item, whichever period
// was removed, and rewrites the others as needed.
void SleepPanel::renderRows() {
    const SleepEditor& editor = session_.sleep();
    // Removing items and setting the current one change the selection; unblocked,
    // onSelectionChanged would send these intermediate states to the session.
    const QSignalBlocker block(rows_);
    const int count = static_cast<int>(editor.rows().size());
    // Has to be read before the loops below bring the item count up to the row count.
    const bool grew = rows_->topLevelItemCount() < count;
    // takeTopLevelItem hands ownership to the caller, hence the delete.
    while (rows_->topLevelItemCount() > count)
        delete rows_->takeTopLevelItem(rows_->topLevelItemCount() - 1);
    for (int i = 0; i < count; ++i) {
        const SleepRow& row = editor.rows()[static_cast<std::size_t>(i)];
        // Constructing an item with the tree as parent appends it. As i rises by one, the new item
        // lands exactly at position i.
        QTreeWidgetItem* item =
            i < rows_->topLevelItemCount() ? rows_->topLevelItem(i) : new QTreeWidgetItem(rows_);
        if (item->text(0) != qs(row.start)) item->setText(0, qs(row.start));
        if (item->text(1) != qs(row.end)) item->setText(1, qs(row.end));
        // Both cells carry the whole period, so a screen reader speaks start and end together
        // whichever column it is on.
        const QString spoken = qs(row.start) + QStringLiteral(" bis ") + qs(row.end);
        for (int c = 0; c < 2; ++c)
            item->setData(c, Qt::AccessibleTextRole, spoken);
    }
    // A selected index of -1 or one beyond the last row clears the selection instead of reaching
    // for an item that does not exist.
    if (editor.selected >= 0 && editor.selected < count) {
        QTreeWidgetItem* item = rows_->topLevelItem(editor.selected);
        rows_->setCurrentItem(item);
        // The explicit scroll is kept for a list that gained rows, so that an added period comes
        // into view.
        if (grew) rows_->scrollToItem(item);
    } else {
        rows_->clearSelection();
    }
}

// Handles the late calendar, the editor with its list, and the alarm as three separate steps. The
// calendar step comes first because it can switch on the editor step.
void SleepPanel::render(unsigned changes) {
    if ((changes & (ChangedPanels | ChangedSleep)) && session_.panels().isVisible(Panel::Sleep)) {
        const bool made = calendar_ == nullptr;
        ensureCalendar();
        // A new calendar starts on today's date, so the editor step must run even if only
        // ChangedPanels was set. On later openings made is false and the flag stays as passed.
        if (made) changes |= ChangedSleep;
    }
    if (changes & ChangedSleep) {
        const SleepEditor& editor = session_.sleep();
        // Before the panel's first showing there is no calendar; the boxes, preview and list are
        // still kept up to date.
        if (calendar_) {
            // setSelectedDate emits selectionChanged, which would send the day straight back
            // through setSleepDay.
            const QSignalBlocker block(calendar_);
            calendar_->setSelectedDate(toQDate(editor.calendarDay));
            // The picked day as words: a month grid reads as a table of numbers otherwise.
            const QString day = qs(weekdayLong(editor.calendarDay) + " " + formatDate(editor.calendarDay));
            if (calendar_->accessibleDescription() != day) calendar_->setAccessibleDescription(day);
        }
        const std::string* texts[] = {&editor.startHours, &editor.startMinutes, &editor.durationHours,
                                      &editor.durationMinutes};
        for (std::size_t i = 0; i < inputs_.size(); ++i)
            setTextIfChanged(inputs_[i], qs(*texts[i]));
        setTextIfChanged(preview_, qs(editor.endPreview));
        renderRows();
    }
    if (changes & ChangedAlarms) {
        const bool on = session_.alarms().schlafzeitenwecker;
        alarm_->setChecked(on);
        // Starting a running QTimer begins its interval again, so the check keeps repeated renders
        // from pushing the next tick back.
        if (on && !timer_->isActive()) timer_->start();
        if (!on) timer_->stop();
    }
}

} // namespace pw::ui
