/*
 * Builds the group box of the build list and connects it to the Session, which holds the list and
 * the results. Drops, moves and removals arrive as signals of the list view, are turned into
 * Session calls, and end in a new selection or in showRefusal. These handlers do not redraw
 * entries themselves: render copies the Session's state into the widgets, guided by a mask of
 * change bits. The constructor lays everything out for the design size kSize, and place later
 * shifts and stretches the same widgets from that size.
 */
#include "ui/BaulisteGroup.h"
#include "app/Session.h"
#include "ui/BuildListView.h"
#include "ui/FormWidgets.h"
#include "ui/UiText.h"
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <utility>

namespace pw::ui {
namespace {

// Left edges of the four figures are 8 + i * 52, so 8, 60, 112 and 164; a 42 pixel icon leaves a
// gap of 10 to the next.
constexpr int kColumnLeft = 8;
constexpr int kColumnStep = 52;

} // namespace

// The session is kept by reference and must outlive this object. Being the context of every
// connection, this object takes the connections with it when it is destroyed.
BaulisteGroup::BaulisteGroup(QWidget* area, Session& session) : QObject(area), session_(session) {
    QGroupBox* g =
        makeGroup(area, QStringLiteral("Frame8"), QStringLiteral("Bauliste:"), QRect(QPoint(0, 0), kSize));
    group_ = g;

    // The blanks pad the tooltips; the accessible names use the trimmed text.
    const QString tips[] = {QStringLiteral(" Metall "), QStringLiteral(" Kristall "),
                            QStringLiteral(" Deuterium "), QStringLiteral(" Energie ")};
    QLabel* values[4];
    const char* valueNames[] = {"LBL_Met", "LBL_Kris", "LBL_Deut", "LBL_ENergie"};
    const char* valueTexts[] = {"500", "500", "0", "0 / 0"};
    for (int i = 0; i < 4; ++i) {
        const int left = kColumnLeft + i * kColumnStep;
        QLabel* icon = makeLabel(g, QStringLiteral("Images(%1)").arg(i), QString(), QRect(left, 16, 42, 22));
        icon->setScaledContents(true);
        icon->setToolTip(tips[i]);
        icon->setAccessibleName(tips[i].trimmed());
        // The energy balance ("-1234 / 5678") needs more room than the stocks.
        const int width = i == 3 ? kSize.width() - left - 4 : kColumnStep - 2;
        values[i] = makeValueLabel(g, qs(valueNames[i]), qs(valueTexts[i]), QRect(left, 39, width, 14));
    }
    met_ = values[0];
    kris_ = values[1];
    deut_ = values[2];
    energie_ = values[3];

    // Created before the "Prod %" caption, whose position is asked from the list's factor column.
    list_ = new BuildListView(g, QRect(6, 68, 213, 161));
    prod_ = makeLabel(g, QStringLiteral("Label5"), QStringLiteral("Prod %"),
                      QRect(list_->factorColumnLeft(), 54, 40, 14));
    prod_->setToolTip(
        QStringLiteral(" Produktionsfaktor nach der Fertigstellung des jeweiligen Listeneintrags "));

    clear_ = makeButton(g, QStringLiteral("Cmd_Clear"), QStringLiteral("Clear"), QRect(6, 233, 46, 22));
    undo_ = makeButton(g, QStringLiteral("Cmd_Undo"), QStringLiteral("Undo"), QRect(55, 233, 46, 22));
    QPushButton* clear = clear_;
    QPushButton* undo = undo_;
    simulate_ = makeButton(g, QStringLiteral("Cmd_Simulate"), QStringLiteral("Simulation starten"),
                           QRect(104, 233, 115, 22));
    simulate_->setDefault(true);
    timegone_ = makeValueLabel(g, QStringLiteral("LBL_Timegone"), qs(ResultLabels::kNoDuration),
                               QRect(8, 261, 211, 16));

    list_->setAccessibleName(QStringLiteral("Bauliste"));
    clear->setAccessibleName(QStringLiteral("Clear: Bauliste leeren"));
    undo->setAccessibleName(QStringLiteral("Undo: letzten Eintrag entfernen"));

    connect(list_, &BuildListView::unitDropped, this, &BaulisteGroup::insertUnit);
    connect(list_, &BuildListView::entryMoved, this, &BaulisteGroup::moveEntry);
    connect(list_, &BuildListView::removeRequested, this, &BaulisteGroup::removeSelected);
    // Without a current row the index is -1 and the key does nothing; moveEntry checks the target
    // row.
    connect(list_, &BuildListView::moveRequested, this, [this](int delta) {
        const int from = list_->currentIndex().row();
        if (from >= 0) moveEntry(from, from + delta);
    });
    connect(clear, &QPushButton::clicked, this, [this] { session_.Cmd_Clear_Click(); });
    connect(undo, &QPushButton::clicked, this, [this] { session_.Cmd_Undo_Click(); });
    connect(simulate_, &QPushButton::clicked, this, [this] { session_.Cmd_Simulate_Click(); });
}

// A position below 0 or past the last entry means append. With 3 entries, -1 and 3 append, while 2
// inserts before the third.
void BaulisteGroup::insertUnit(UnitId id, int before) {
    const bool atEnd = before < 0 || static_cast<std::size_t>(before) >= session_.buildList().size();
    const bool done =
        atEnd ? session_.LV_Bauliste_DragDrop(id) : session_.insertUnit(static_cast<std::size_t>(before), id);
    if (done && !atEnd) list_->selectRow(before);
    if (!done) showRefusal();
}

// The moved entry stays selected, so that the next Ctrl+Up moves it on.
void BaulisteGroup::moveEntry(int from, int to) {
    // The test for a negative target comes first, as the cast would turn -1 into a huge number.
    // Moving past either end is ignored without a refusal.
    if (to < 0 || static_cast<std::size_t>(to) >= session_.buildList().size()) return;
    if (session_.moveEntry(static_cast<std::size_t>(from), static_cast<std::size_t>(to)))
        list_->selectRow(to);
    else
        showRefusal();
}

void BaulisteGroup::removeSelected() {
    const std::vector<std::size_t> rows = list_->selectedRows();
    if (rows.empty()) return;
    // The size is read after the removal: taking row 4 from 5 entries leaves 4, so min(4, 3)
    // selects row 3, the new last one. An emptied list gives -1.
    if (session_.removeEntries(rows))
        list_->selectRow(
            std::min<int>(static_cast<int>(rows.front()), static_cast<int>(session_.buildList().size()) - 1));
    else
        showRefusal();
}

// As the tiles show theirs: at the list, without a box, and told to the screen reader.
void BaulisteGroup::showRefusal() {
    const QString hint = qs(session_.editRefusal());
    if (hint.isEmpty()) return;
    // Set before the alert is sent, so that a reader reacting to it already finds the text.
    list_->setAccessibleDescription(hint);
    QToolTip::showText(list_->mapToGlobal(QPoint(list_->width() / 2, list_->height() / 2)), hint, list_);
    QAccessibleEvent alert(list_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// The list takes every pixel the group gains; the buttons and the duration stay below it, the
// energy balance grows to the right edge.
void BaulisteGroup::place(QRect geometry) {
    group_->setGeometry(geometry);
    // Differences to the design size, not to the current one, so repeated calls do not add up. For
    // 40 wider and 100 taller the list becomes 253 by 261 and the buttons move to y 333.
    const int dx = geometry.width() - kSize.width();
    const int dy = geometry.height() - kSize.height();
    list_->setGeometry(6, 68, 213 + dx, 161 + dy);
    // The entry column takes the width the list gains.
    const int inner =
        list_->width() - 2 * list_->frameWidth() - list_->verticalScrollBar()->sizeHint().width();
    // Needs the list's new width, and the scroll bar's room is kept free even while it is hidden.
    list_->setColumnWidth(1, inner - list_->columnWidth(0) - list_->columnWidth(2));
    // Asked only after the column width has changed, so that the caption follows the factor
    // column.
    prod_->move(list_->factorColumnLeft(), prod_->y());
    energie_->resize(geometry.width() - energie_->x() - 4, energie_->height());
    for (QWidget* w : std::initializer_list<QWidget*>{clear_, undo_, simulate_})
        w->move(w->x(), 233 + dy);
    timegone_->setGeometry(8, 261 + dy, 211 + dx, 16);
}

// The bits are independent, and one call may refresh both parts. ChangedNewPlan has an effect only
// together with ChangedBuildList.
void BaulisteGroup::render(unsigned changes) {
    if (changes & ChangedBuildList)
        list_->render(session_.buildList(), session_.movedByOptimiser(), (changes & ChangedNewPlan) != 0);
    if (changes & ChangedResults) {
        const ResultLabels& r = session_.results();
        setTextIfChanged(met_, qs(r.Met));
        setTextIfChanged(kris_, qs(r.Kris));
        setTextIfChanged(deut_, qs(r.Deut));
        setTextIfChanged(energie_, qs(r.ENergie));
        setTextIfChanged(timegone_, qs(r.Timegone));
        // A number alone does not say what it counts.
        const std::pair<QLabel*, const char*> spoken[] = {
            {met_, "Metall"}, {kris_, "Kristall"}, {deut_, "Deuterium"}, {energie_, "Energie"}};
        // Built from the label's text, so the texts above must be set first; 500 metal is named
        // "Metall: 500".
        for (const auto& [label, what] : spoken)
            setAccessibleNameIfChanged(label, qs(what) + QStringLiteral(": ") + label->text());
        setAccessibleNameIfChanged(timegone_, QStringLiteral("Bauliste, ") + timegone_->text());
    }
}

} // namespace pw::ui
