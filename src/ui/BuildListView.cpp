/*
 * Shows the build list as a three-column tree whose rows are reused from one render to the next,
 * and turns drags, keys and menu actions into signals. Nothing here changes the list itself: a
 * drop or an edit only emits a request, and the rows change when render() is called with the new
 * state. Drag handlers share gap_, which paintEvent() draws as the drop line. For assistive
 * technology two accessible classes replace the tree's cells by one item per row; they read the
 * texts that render() stores, and tellRow() sends the matching events by row number.
 */
#include "ui/BuildListView.h"
#include "buildlist/BuildList.h"
#include "ui/Accessibility.h"
#include "ui/UiText.h"
#include "ui/UnitTile.h"
#include <QAccessibleWidget>
#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace pw::ui {
namespace {

// Pixels. Both side columns keep their width; the constructor gives the entry column the rest.
constexpr int kPositionWidth = 26;
constexpr int kFactorWidth = 36;

// True when the cell's text changed.
bool setCell(QTreeWidgetItem* item, int column, const QString& text) {
    // The result lets render() leave an unchanged row alone, without a new spoken text or a name
    // event.
    if (item->text(column) == text) return false;
    item->setText(column, text);
    return true;
}

// One entry of the list as one item: its name is the row's texts, its description the row's
// tooltip. It holds the view and the row's number, as the list's own cells do.
class RowAccessible : public QAccessibleInterface {
  public:
    RowAccessible(BuildListView* view, int row) : view_(view), row_(row) {}
    int row() const { return row_; }

    // A row number can outlive its row when the list shrinks; the object then reports itself
    // invalid until ListAccessible::child() deletes it.
    bool isValid() const override { return view_ && row_ < view_->topLevelItemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        const QTreeWidgetItem* item = this->item();
        if (!item) return {};
        // render() writes the same spoken text to all three columns, so column 0 stands for the
        // row; the tooltip comes from markMoved().
        if (t == QAccessible::Name) return item->data(0, Qt::AccessibleTextRole).toString();
        if (t == QAccessible::Description) return item->toolTip(0);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QTreeWidgetItem* item = this->item();
        if (!item) return {};
        QRect r = view_->visualItemRect(item);
        r.setLeft(0);
        // Widened from one cell to the whole row. QRect's right edge is inclusive: in a viewport
        // 200 wide, left 0 and right 199 give a width of 200.
        r.setRight(view_->viewport()->width() - 1);
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const QTreeWidgetItem* item = this->item();
        if (!item) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.multiSelectable = true;
        s.focusable = true;
        s.selected = item->isSelected();
        // Being current is not enough: without the keyboard focus in the list no row counts as
        // focused.
        s.active = s.focused = view_->hasFocus() && view_->currentItem() == item;
        const QRect shown = view_->visualItemRect(item);
        s.offscreen = !shown.isValid() || !view_->viewport()->rect().intersects(shown);
        return s;
    }

  private:
    // Looked up anew at each call, because render() may delete items. It is null for a row past
    // the end, so callers check it.
    QTreeWidgetItem* item() const { return view_ ? view_->topLevelItem(row_) : nullptr; }

    // Becomes null when the view is destroyed, which the null checks above rely on.
    QPointer<BuildListView> view_;
    int row_;
};

// Keeps one registered interface per row, made on demand. The index in rows_ equals the row
// number, which child() and indexOfChild() depend on.
class ListAccessible : public QAccessibleWidget {
  public:
    explicit ListAccessible(BuildListView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // The interfaces are registered with QAccessible under their ids, so they must be deleted
    // through it and not directly.
    ~ListAccessible() override {
        for (QAccessible::Id id : rows_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return view()->topLevelItemCount(); }
    QAccessibleInterface* child(int row) const override {
        const int count = childCount();
        // Rows that are gone go with them; a row's item is made once and kept.
        while (rows_.size() > static_cast<std::size_t>(count)) {
            QAccessible::deleteAccessibleInterface(rows_.back());
            rows_.pop_back();
        }
        if (row < 0 || row >= count) return nullptr;
        // Fills the rows before the wanted one too, so that index and row stay equal: with two ids
        // held, child(4) in a list of six registers rows 2, 3 and 4.
        while (rows_.size() <= static_cast<std::size_t>(row))
            rows_.push_back(QAccessible::registerAccessibleInterface(
                new RowAccessible(view(), static_cast<int>(rows_.size()))));
        return QAccessible::accessibleInterface(rows_[static_cast<std::size_t>(row)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // These checks must come before the cast: a row has the role ListItem and no QObject,
        // unlike the interfaces of the header or scroll bars.
        if (!child || child->role() != QAccessible::ListItem || child->object()) return -1;
        const int row = static_cast<const RowAccessible*>(child)->row();
        // The comparison of pointers rejects a row of another list that happens to have the same
        // number.
        return row < childCount() && this->child(row) == child ? row : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Assistive technology asks in screen coordinates, itemAt() in those of the viewport.
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QTreeWidgetItem* item = view()->itemAt(at);
        return item ? child(view()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item))) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // Without a current entry the row is -1, for which child() returns null.
        return view()->hasFocus() ? child(view()->currentIndex().row()) : nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiSelectable = true;
        s.extSelectable = true;
        return s;
    }

  private:
    BuildListView* view() const { return static_cast<BuildListView*>(widget()); }
    mutable std::vector<QAccessible::Id> rows_;
};

} // namespace

// Null means "not mine" and lets Qt go on to other factories. The class name must match before the
// cast to BuildListView.
QAccessibleInterface* buildListAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(BuildListView::staticMetaObject.className()) && object->isWidgetType())
        return new ListAccessible(static_cast<BuildListView*>(object));
    return nullptr;
}

BuildListView::BuildListView(QWidget* parent, QRect geometry) : QTreeWidget(parent) {
    installAccessibility();
    setObjectName(QStringLiteral("LV_Bauliste"));
    setGeometry(geometry);
    setColumnCount(3);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the column widths computed below stay right when the list grows beyond the
    // visible rows.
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
        // The keys work only while the list has the focus, so Delete in another field removes no
        // entry.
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
    // With a width of 213, a frame of 1 and a scroll bar of 16, inner is 195 and the entry column
    // gets 195 - 26 - 36 = 133.
    setColumnWidth(1, inner - kPositionWidth - kFactorWidth);
    setColumnWidth(2, kFactorWidth);
}

int BuildListView::factorColumnLeft() const {
    // In the parent's coordinates, so it suits a caption with the same parent. At x 6 with a frame
    // of 1 and columns of 26 and 133 it gives 166.
    return x() + frameWidth() + columnWidth(0) + columnWidth(1);
}

// Items are updated in place and not rebuilt, so selection, current entry and scroll position
// survive an ordinary edit. Row numbers in `moved` past the end are ignored.
void BuildListView::render(const BuildList& list, const std::vector<std::size_t>& moved, bool newPlan) {
    const auto& entries = list.entries();
    const int count = static_cast<int>(entries.size());
    std::vector<bool> isMoved(entries.size(), false);
    for (std::size_t m : moved)
        if (m < isMoved.size()) isMoved[m] = true;
    // Surplus rows go from the end; takeTopLevelItem() hands over ownership, hence the delete.
    while (topLevelItemCount() > count)
        delete takeTopLevelItem(topLevelItemCount() - 1);
    // Must be taken before the loop, which adds the missing items.
    const bool grew = topLevelItemCount() < count;
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = i < topLevelItemCount() ? topLevelItem(i) : nullptr;
        const bool added = !item;
        if (added) {
            // The constructor appends the item to the tree, and since all earlier rows exist by
            // now, it lands at row i.
            item = new QTreeWidgetItem(this);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
        const BuildEntry& e = entries[static_cast<std::size_t>(i)];
        bool changed = setCell(item, 0, qs(e.Text));
        // setCell() stands on the left of || so that it always runs; the other way round, a
        // changed first column would keep the next ones from being updated.
        changed = setCell(item, 1, qs(e.Desc)) || changed;
        changed = setCell(item, 2, qs(e.Factor)) || changed;
        const QColor colour = e.factorRed ? QColor(Qt::red) : QColor(Qt::black);
        // The colour does not count as a change, since the spoken text does not contain it.
        if (added || item->foreground(2).color() != colour) item->setForeground(2, colour);
        changed = markMoved(item, isMoved[static_cast<std::size_t>(i)]) || changed;
        if (!changed && !added) continue;
        // The row reads as one entry, so that moving through the list speaks the entries.
        const QString spoken =
            QStringLiteral("Nr. ") + qs(e.Text) + QLatin1Char(' ') + qs(e.Desc) + QStringLiteral(", Prod ") +
            qs(e.Factor) +
            (isMoved[static_cast<std::size_t>(i)] ? QStringLiteral(", verschoben") : QString());
        for (int c = 0; c < 3; ++c)
            item->setData(c, Qt::AccessibleTextRole, spoken);
        if (!added) tellRow(QAccessible::NameChanged, i);
    }
    if (newPlan) {
        // The keyboard starts at the top; the row that holds the focus is no choice of the user.
        clearSelection();
        // NoUpdate makes the first row current without selecting it.
        if (count > 0)
            selectionModel()->setCurrentIndex(indexFromItem(topLevelItem(0)), QItemSelectionModel::NoUpdate);
        scrollToTop();
    } else if (grew) {
        scrollToItem(topLevelItem(count - 1));
    }
    // Needed even if no selection signal came: with the last row current, an appended entry makes
    // "Nach unten" possible.
    enableEdits();
}

void BuildListView::tellRow(QAccessible::Event type, int row) {
    // Row -1, as an invalid index gives it, is dropped here, so callers need not check.
    if (!QAccessible::isActive() || row < 0 || row >= topLevelItemCount()) return;
    QAccessibleEvent event(this, type);
    // The number is resolved through ListAccessible::child(), so it must be a row and not a cell
    // index.
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

void BuildListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Goes past the tree's version to its base class, so the repaint is asked for here.
    QAbstractItemView::currentChanged(current, previous);
    viewport()->update();
    if (current.isValid() && hasFocus()) tellRow(QAccessible::Focus, current.row());
}

// Qt tells the bridge of the list's focus after the focus-in, which would leave the list and
// not its current entry focused to a screen reader; the entry is told once more after that.
void BuildListView::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    if (!QAccessible::isActive()) return;
    QTimer::singleShot(0, this, [this] {
        // Checked again because the focus or the current entry may have changed before the timer
        // fires.
        if (hasFocus() && currentIndex().isValid()) tellRow(QAccessible::Focus, currentIndex().row());
    });
}

void BuildListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!selected.isEmpty()) tellRow(QAccessible::SelectionAdd, selected.indexes().value(0).row());
    if (!deselected.isEmpty()) tellRow(QAccessible::SelectionRemove, deselected.indexes().value(0).row());
}

bool BuildListView::markMoved(QTreeWidgetItem* item, bool moved) {
    const QString tip = moved ? QStringLiteral("Von der Optimierung verschoben") : QString();
    // The flag in column 1 records the state. A new item has none, which reads as false, so an
    // unmoved new row returns here.
    if (item->data(1, Qt::UserRole).toBool() == moved) return false; // as it stands
    item->setData(1, Qt::UserRole, moved);
    for (int c = 0; c < 3; ++c) {
        // An empty brush takes the mark off and gives the row its normal background again.
        item->setBackground(c, moved ? QBrush(QColor(255, 236, 170)) : QBrush());
        item->setToolTip(c, tip);
    }
    return true;
}

// The edits are offered only where they can do something.
void BuildListView::enableEdits() {
    // Without a current entry the row is -1 and both moves are off. Of three rows, row 0 can only
    // go down and row 2 only up, as 2 + 1 < 3 fails.
    const int row = currentIndex().row();
    remove_->setEnabled(!selectedItems().isEmpty());
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < topLevelItemCount());
}

std::vector<std::size_t> BuildListView::selectedRows() const {
    std::vector<std::size_t> rows;
    for (const QTreeWidgetItem* item : selectedItems())
        rows.push_back(static_cast<std::size_t>(indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item))));
    // selectedItems() promises no row order; callers get the rows ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void BuildListView::selectRow(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    // A row out of range, such as one just removed at the end, clears the selection.
    if (!item) {
        clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(indexFromItem(item),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item);
}

// With five entries, a point on row 2 gives 2, the upper half of row 4 gives 4, its lower half or
// the space below gives 5. An empty list gives 0.
int BuildListView::gapAt(QPoint pos) const {
    const int count = topLevelItemCount();
    const QTreeWidgetItem* item = itemAt(pos);
    if (!item) return count;
    const int row = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    // The lower half of the last entry counts as below it, so a full list can still grow.
    if (row == count - 1 && pos.y() > visualItemRect(item).center().y()) return count;
    return row;
}

bool BuildListView::accepts(const QDropEvent* event) const {
    // Tests whether a value is present, not the value itself, so row 0 is accepted as well.
    return entryFromMime(event->mimeData()) || unitFromMime(event->mimeData());
}

std::optional<int> BuildListView::entryFromMime(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(QLatin1String(kEntryMimeType))) return std::nullopt;
    bool ok = false;
    const int row = mime->data(QLatin1String(kEntryMimeType)).toInt(&ok);
    // A negative row is refused; mimeData() writes -1 when there is no current entry.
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
    // Move events come in quick succession; only a new gap is worth a repaint.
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
    // Comes first so that the line also disappears when the drop is refused.
    showGap(-1);
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    const int gap = gapAt(event->position().toPoint());
    if (const auto from = entryFromMime(event->mimeData())) {
        // Taken out at `from`, it ends before the entry at the gap.
        event->setDropAction(Qt::CopyAction); // the list is rendered anew, nothing to remove here
        // Not acceptProposedAction(), which would replace the copy action just set by the proposed
        // one.
        event->accept();
        // Taking the entry out shifts those behind it up by one: from 1 to gap 4 it ends at 3,
        // from 4 to gap 1 it ends at 1. The gaps directly before and after the entry both give its
        // own row.
        emit entryMoved(*from, gap > *from ? gap - 1 : gap);
        return;
    }
    event->acceptProposedAction();
    // The dereference relies on accepts(): what is no entry must be a unit here.
    emit unitDropped(*unitFromMime(event->mimeData()), gap);
}

// The edits' keys also where no shortcut reaches the list (a window not active yet).
void BuildListView::keyPressEvent(QKeyEvent* event) {
    const QKeySequence pressed(event->keyCombination());
    for (QAction* a : {remove_, up_, down_}) {
        if (a->shortcut() == pressed) {
            // A disabled action ignores the trigger, yet the key is used up, so Ctrl+Up on the
            // first entry does not reach the tree's own key handling.
            a->trigger();
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void BuildListView::paintEvent(QPaintEvent* event) {
    // The rows are painted first, so the line lies on top of them.
    QTreeWidget::paintEvent(event);
    const int count = topLevelItemCount();
    if (gap_ < 0) return;
    // For an empty list: one pixel down, so that the line, two pixels thick, is not cut off at the
    // edge.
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
