/*
 * Shows the build list as tree rows and turns dragging, menu and key input into signals, never
 * changing the entries itself. render() brings the rows into line with the list, and whoever
 * receives the signals is expected to change the list and render again. The drag handlers share
 * gapAt() for the drop position and gap_ for the line that paintEvent() draws, with -1 meaning no
 * line. The three edit actions serve the context menu, the shortcuts and keyPressEvent() alike,
 * and enableEdits() keeps them in step with selection, current row and row count.
 */
#include "ui/BuildListView.h"
#include "buildlist/BuildList.h"
#include "ui/UiText.h"
#include "ui/UnitTile.h"
#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace pw::ui {
namespace {

constexpr int kPositionWidth = 26;
constexpr int kFactorWidth = 36;

// True when the cell's text changed.
bool setCell(QTreeWidgetItem* item, int column, const QString& text) {
    // The result tells render() whether the row's spoken text has to be built again.
    if (item->text(column) == text) return false;
    item->setText(column, text);
    return true;
}

} // namespace

BuildListView::BuildListView(QWidget* parent, QRect geometry) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("LV_Bauliste"));
    setGeometry(geometry);
    setColumnCount(3);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false); // the view draws its own line where the drop goes

    const auto action = [this](const char* name, const QString& text, QKeySequence key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // The keys work only while the list itself has the focus, so Delete in another field
        // removes no entry.
        a->setShortcutContext(Qt::WidgetShortcut);
        addAction(a);
        return a;
    };
    remove_ = action("mnu_Entfernen", QStringLiteral("&Entfernen"), QKeySequence(Qt::Key_Delete));
    up_ = action("mnu_NachOben", QStringLiteral("Nach &oben"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    down_ = action("mnu_NachUnten", QStringLiteral("Nach &unten"), QKeySequence(Qt::CTRL | Qt::Key_Down));
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(remove_, &QAction::triggered, this, &BuildListView::removeRequested);
    connect(up_, &QAction::triggered, this, [this] { emit moveRequested(-1); });
    connect(down_, &QAction::triggered, this, [this] { emit moveRequested(1); });
    // Both signals are needed: removing depends on the selection, moving on the current row, and
    // either can change without the other.
    connect(this, &QTreeWidget::itemSelectionChanged, this, &BuildListView::enableEdits);
    connect(this, &QTreeWidget::currentItemChanged, this, &BuildListView::enableEdits);
    enableEdits();
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    // The entry column takes what the position and factor columns and the scroll bar leave.
    const int inner = geometry.width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    setColumnWidth(0, kPositionWidth);
    setColumnWidth(1, inner - kPositionWidth - kFactorWidth);
    setColumnWidth(2, kFactorWidth);
}

// Measured in the parent's coordinates, because x() is included; a caption placed with it has to
// be a child of the same parent.
int BuildListView::factorColumnLeft() const {
    return x() + frameWidth() + columnWidth(0) + columnWidth(1);
}

// Rows are reused by index instead of being rebuilt, so selection and scroll position survive an
// edit, but they stay with the row number and not with the entry that stood there.
void BuildListView::render(const BuildList& list, const std::vector<std::size_t>& moved) {
    const auto& entries = list.entries();
    const int count = static_cast<int>(entries.size());
    std::vector<bool> isMoved(entries.size(), false);
    for (std::size_t m : moved)
        if (m < isMoved.size()) isMoved[m] = true;
    // Surplus rows go from the end: with 5 rows and 3 entries, rows 4 and 3 are dropped.
    // takeTopLevelItem() hands the item over to the caller, hence the delete.
    while (topLevelItemCount() > count)
        delete takeTopLevelItem(topLevelItemCount() - 1);
    // Has to be read before the loop, which adds the lacking rows and so evens out the counts.
    const bool grew = topLevelItemCount() < count;
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = i < topLevelItemCount() ? topLevelItem(i) : nullptr;
        const bool added = !item;
        if (added) {
            // Constructing the item with the tree as parent appends it, so it lands at index i,
            // the first index without a row.
            item = new QTreeWidgetItem(this);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
        const BuildEntry& e = entries[static_cast<std::size_t>(i)];
        bool changed = setCell(item, 0, qs(e.Text));
        // The call stands left of the || on purpose: the other way round, a change in an earlier
        // column would skip updating this one.
        changed = setCell(item, 1, qs(e.Desc)) || changed;
        changed = setCell(item, 2, qs(e.Factor)) || changed;
        const QColor colour = e.factorRed ? QColor(Qt::red) : QColor(Qt::black);
        // An unset foreground also reports black, so a new row is coloured regardless of the
        // comparison; otherwise it would keep the palette's text colour.
        if (added || item->foreground(2).color() != colour) item->setForeground(2, colour);
        changed = markMoved(item, isMoved[static_cast<std::size_t>(i)]) || changed;
        if (!changed && !added) continue;
        // Each cell reads as its whole row, so that moving through the list speaks the entries.
        const QString spoken =
            qs(e.Text) + QLatin1Char(' ') + qs(e.Desc) + QStringLiteral(", Prod ") + qs(e.Factor) +
            (isMoved[static_cast<std::size_t>(i)] ? QStringLiteral(", verschoben") : QString());
        for (int c = 0; c < 3; ++c)
            item->setData(c, Qt::AccessibleTextRole, spoken);
    }
    // Having grown means that count is at least 1, so the last item exists.
    if (grew) scrollToItem(topLevelItem(count - 1));
    // A changed row count can alter what is possible without any selection signal: when an entry
    // is appended below the current last row, moving down becomes possible.
    enableEdits();
}

bool BuildListView::markMoved(QTreeWidgetItem* item, bool moved) {
    const QString tip = moved ? QStringLiteral("Von der Optimierung verschoben") : QString();
    // The flag is kept in the item's user data in column 1. A new item has none, which reads as
    // false, so an unmoved new row needs no work.
    if (item->data(1, Qt::UserRole).toBool() == moved) return false; // as it stands
    item->setData(1, Qt::UserRole, moved);
    for (int c = 0; c < 3; ++c) {
        item->setBackground(c, moved ? QBrush(QColor(255, 236, 170)) : QBrush());
        item->setToolTip(c, tip);
    }
    return true;
}

// The edits are offered only where they can do something.
void BuildListView::enableEdits() {
    // Without a current entry the row is -1 and both moves are off. With 3 rows, row 0 can only go
    // down, row 2 only up (2 + 1 is not below 3), and row 1 both ways.
    const int row = currentIndex().row();
    remove_->setEnabled(!selectedItems().isEmpty());
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < topLevelItemCount());
}

std::vector<std::size_t> BuildListView::selectedRows() const {
    std::vector<std::size_t> rows;
    for (const QTreeWidgetItem* item : selectedItems())
        rows.push_back(static_cast<std::size_t>(indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item))));
    // Qt does not promise selected items in row order; callers get ascending indexes.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A row outside the list, such as -1, yields no item and just clears the selection.
void BuildListView::selectRow(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) {
        clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(indexFromItem(item),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item);
}

int BuildListView::gapAt(QPoint pos) const {
    const int count = topLevelItemCount();
    const QTreeWidgetItem* item = itemAt(pos);
    // With 3 entries, a point on row 1 gives 1, the upper half of row 2 gives 2, and its lower
    // half or the empty space below gives 3. An empty list gives 0.
    if (!item) return count;
    const int row = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    // The lower half of the last entry counts as below it, so a full list can still grow.
    if (row == count - 1 && pos.y() > visualItemRect(item).center().y()) return count;
    return row;
}

bool BuildListView::accepts(const QDropEvent* event) const {
    return entryFromMime(event->mimeData()) || unitFromMime(event->mimeData());
}

std::optional<int> BuildListView::entryFromMime(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(QLatin1String(kEntryMimeType))) return std::nullopt;
    bool ok = false;
    const int row = mime->data(QLatin1String(kEntryMimeType)).toInt(&ok);
    // A negative row counts as no entry; mimeData() writes -1 when there is no current one.
    return ok && row >= 0 ? std::optional<int>(row) : std::nullopt;
}

QStringList BuildListView::mimeTypes() const {
    return {QLatin1String(kEntryMimeType)};
}

// The current entry is the one the drag moves (the one pressed), whatever else is selected.
QMimeData* BuildListView::mimeData(const QList<QTreeWidgetItem*>&) const {
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kEntryMimeType), QByteArray::number(currentIndex().row()));
    return mime;
}

void BuildListView::showGap(int gap) {
    // Move events arrive in quick succession; repainting only when the gap changes avoids needless
    // drawing.
    if (gap == gap_) return;
    gap_ = gap;
    viewport()->update();
}

void BuildListView::dragEnterEvent(QDragEnterEvent* event) {
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    showGap(gapAt(event->position().toPoint()));
}

// The base handler is not called, here or on entering, so accepts() alone decides what may be
// dropped, not the flags of the item under the pointer.
void BuildListView::dragMoveEvent(QDragMoveEvent* event) {
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    showGap(gapAt(event->position().toPoint()));
}

void BuildListView::dragLeaveEvent(QDragLeaveEvent* event) {
    showGap(-1);
    QTreeWidget::dragLeaveEvent(event);
}

void BuildListView::dropEvent(QDropEvent* event) {
    // Cleared before anything else, so that the line disappears on each way out, a refused drop
    // included.
    showGap(-1);
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    const int gap = gapAt(event->position().toPoint());
    if (const auto from = entryFromMime(event->mimeData())) {
        // Taken out at `from`, it ends before the entry at the gap.
        event->setDropAction(Qt::CopyAction); // the list is rendered anew, nothing to remove here
        // accept() keeps the copy action just set; acceptProposedAction() would put the proposed
        // one back, and after a move the view deletes the dragged rows itself.
        event->accept();
        // Taking out row 1 shifts later rows up, so a drop at gap 4 ends at index 3. Dragging row
        // 3 to gap 1 needs no correction. Gaps 1 and 2 both leave row 1 in place.
        emit entryMoved(*from, gap > *from ? gap - 1 : gap);
        return;
    }
    event->acceptProposedAction();
    // accepts() held and no entry row was found, so unitFromMime() has a value here.
    emit unitDropped(*unitFromMime(event->mimeData()), gap);
}

// The edits' keys also where no shortcut reaches the list (a window not active yet).
void BuildListView::keyPressEvent(QKeyEvent* event) {
    const QKeySequence pressed(event->keyCombination());
    for (QAction* a : {remove_, up_, down_}) {
        if (a->shortcut() == pressed) {
            // A disabled action ignores the trigger, yet the key is still consumed: Ctrl+Up on the
            // first row does not fall through to the tree's own navigation.
            a->trigger();
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void BuildListView::paintEvent(QPaintEvent* event) {
    // The rows are painted first so that the line lies on top of them.
    QTreeWidget::paintEvent(event);
    const int count = topLevelItemCount();
    if (gap_ < 0) return;
    // Used when the list is empty and there is no row to take the position from; 1 keeps the
    // two-pixel line inside the viewport.
    int y = 1;
    if (gap_ < count)
        y = visualItemRect(topLevelItem(gap_)).top();
    else if (count > 0)
        y = visualItemRect(topLevelItem(count - 1)).bottom();
    QPainter p(viewport());
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawLine(0, y, viewport()->width(), y);
}

} // namespace pw::ui
