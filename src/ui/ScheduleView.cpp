#include "ui/ScheduleView.h"
#include "model/Schedule.h"
#include "ui/UiText.h"
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace pw::ui {
namespace {
constexpr int kTagRole = Qt::UserRole;
}

ScheduleView::ScheduleView(QWidget* parent, QRect geometry) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("LV_Bauzeiten"));
    setGeometry(geometry);
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Wochentag"), QStringLiteral("Uhrzeit"), QStringLiteral("theText")});
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 26);
    setColumnWidth(1, 52);
    viewport()->setMouseTracking(true);
}

void ScheduleView::render(const Schedule& schedule) {
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(schedule.lines.size()));
    for (const ScheduleLine& line : schedule.lines) {
        auto* item = new QTreeWidgetItem({qs(line.weekday), qs(line.time), qs(line.text)});
        item->setData(0, kTagRole, qs(line.tag));
        // Each cell reads as its whole line; the line's hidden tag is its description.
        const QString spoken =
            qs(line.weekday) + QLatin1Char(' ') + qs(line.time) + QLatin1Char(' ') + qs(line.text);
        for (int c = 0; c < 3; ++c) {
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
