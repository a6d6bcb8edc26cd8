#include "ui/ScheduleView.h"
#include "model/Schedule.h"
#include "ui/UiText.h"
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace pw::ui {
namespace {
constexpr int kTagRole = Qt::UserRole;
constexpr int kColumns = 5;
constexpr int kDateColumn = 3;
constexpr int kReasonColumn = 4;
// From this width on the full date and the reason have columns of their own.
constexpr int kWideWidth = 420;

// The hidden tag is the full date, then " | " and the reason when there is one.
std::pair<QString, QString> dateAndReason(const QString& tag) {
    const qsizetype bar = tag.indexOf(QStringLiteral(" | "));
    if (bar < 0) return {tag, QString()};
    return {tag.left(bar), tag.mid(bar + 3)};
}
} // namespace

ScheduleView::ScheduleView(QWidget* parent, QRect geometry) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("LV_Bauzeiten"));
    setGeometry(geometry);
    setColumnCount(kColumns);
    setHeaderLabels({QStringLiteral("Wochentag"), QStringLiteral("Uhrzeit"), QStringLiteral("theText"),
                     QStringLiteral("Datum"), QStringLiteral("Grund")});
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 26);
    setColumnWidth(1, 52);
    viewport()->setMouseTracking(true);
    fitColumns();
}

bool ScheduleView::showsDateColumns() const {
    return !isColumnHidden(kDateColumn);
}

void ScheduleView::fitColumns() {
    const bool wide = width() >= kWideWidth;
    setColumnHidden(kDateColumn, !wide);
    setColumnHidden(kReasonColumn, !wide);
    if (!wide) return;
    // The unit's text and the date keep what they need; the reason takes the rest.
    const int rest = viewport()->width() - columnWidth(0) - columnWidth(1);
    setColumnWidth(2, std::min(150, rest / 4));
    setColumnWidth(kDateColumn,
                   fontMetrics().horizontalAdvance(QStringLiteral("Donnerstag 00.00.0000 00:00:00")) + 12);
}

void ScheduleView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    fitColumns();
}

void ScheduleView::render(const Schedule& schedule) {
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(schedule.lines.size()));
    for (const ScheduleLine& line : schedule.lines) {
        const QString tag = qs(line.tag);
        const auto [date, reason] = dateAndReason(tag);
        auto* item = new QTreeWidgetItem({qs(line.weekday), qs(line.time), qs(line.text), date, reason});
        item->setData(0, kTagRole, tag);
        // Each cell reads as its whole line; the line's hidden tag is its description.
        const QString spoken =
            qs(line.weekday) + QLatin1Char(' ') + qs(line.time) + QLatin1Char(' ') + qs(line.text);
        for (int c = 0; c < kColumns; ++c) {
            item->setData(c, Qt::AccessibleTextRole, spoken);
            item->setData(c, Qt::AccessibleDescriptionRole, qs(line.tag));
        }
        items.push_back(item);
    }
    addTopLevelItems(items);
    setToolTip(QString());
}

void ScheduleView::hoverAt(QPoint viewportPos) {
    const QTreeWidgetItem* item = itemAt(viewportPos);
    setToolTip(item ? item->data(0, kTagRole).toString() : QString());
}

bool ScheduleView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        hoverAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::Leave:
        setToolTip(QString());
        break;
    case QEvent::ToolTip: {
        // The list's own tooltip is the line's text; item views would otherwise look for
        // a tooltip per cell.
        auto* help = static_cast<QHelpEvent*>(event);
        if (toolTip().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), toolTip(), viewport());
        return true;
    }
    default:
        break;
    }
    return QTreeWidget::viewportEvent(event);
}

} // namespace pw::ui
