#include "ui/BuildListView.h"
#include "buildlist/BuildList.h"
#include "ui/UiText.h"
#include "ui/UnitTile.h"
#include <QDropEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace pw::ui {
namespace {

constexpr int kPositionWidth = 26;
constexpr int kFactorWidth = 36;

void setCell(QTreeWidgetItem* item, int column, const QString& text) {
    if (item->text(column) != text) item->setText(column, text);
}

} // namespace

BuildListView::BuildListView(QWidget* parent, QRect geometry) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("LV_Bauliste"));
    setGeometry(geometry);
    setColumnCount(3);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    // The entry column takes what the position and factor columns and the scroll bar leave.
    const int inner = geometry.width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    setColumnWidth(0, kPositionWidth);
    setColumnWidth(1, inner - kPositionWidth - kFactorWidth);
    setColumnWidth(2, kFactorWidth);
}

int BuildListView::factorColumnLeft() const {
    return x() + frameWidth() + columnWidth(0) + columnWidth(1);
}

void BuildListView::render(const BuildList& list) {
    const auto& entries = list.entries();
    const int count = static_cast<int>(entries.size());
    while (topLevelItemCount() > count)
        delete takeTopLevelItem(topLevelItemCount() - 1);
    const bool grew = topLevelItemCount() < count;
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = i < topLevelItemCount() ? topLevelItem(i) : nullptr;
        if (!item) {
            item = new QTreeWidgetItem(this);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
        const BuildEntry& e = entries[static_cast<std::size_t>(i)];
        setCell(item, 0, qs(e.Text));
        setCell(item, 1, qs(e.Desc));
        setCell(item, 2, qs(e.Factor));
        item->setForeground(2, e.factorRed ? QColor(Qt::red) : QColor(Qt::black));
        // Each cell reads as its whole row, so that moving through the list speaks the entries.
        const QString spoken =
            qs(e.Text) + QLatin1Char(' ') + qs(e.Desc) + QStringLiteral(", Prod ") + qs(e.Factor);
        for (int c = 0; c < 3; ++c)
            if (item->data(c, Qt::AccessibleTextRole).toString() != spoken)
                item->setData(c, Qt::AccessibleTextRole, spoken);
    }
    if (grew) scrollToItem(topLevelItem(count - 1));
}

void BuildListView::dragEnterEvent(QDragEnterEvent* event) {
    if (unitFromMime(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BuildListView::dragMoveEvent(QDragMoveEvent* event) {
    if (unitFromMime(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BuildListView::dropEvent(QDropEvent* event) {
    const auto unit = unitFromMime(event->mimeData());
    if (!unit) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit unitDropped(*unit);
}

} // namespace pw::ui
