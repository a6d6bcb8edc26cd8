#include "ui/TimelineExport.h"
#include "ui/TimelineView.h"
#include "util/AtomicFile.h"
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace pw::ui {

QByteArray timelinePng(const TimelineView& view) {
    const TimelineGeometry& g = view.timeline();
    QImage image(g.size().toSize(), QImage::Format_RGB32);
    {
        QPainter p(&image);
        view.paintTo(p, g, false);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray timelineSvg(const TimelineView& view) {
    const TimelineGeometry& g = view.timeline();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(g.size().toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), g.size()));
    svg.setTitle(QStringLiteral("PlanWerk – Zeitleiste"));
    svg.setResolution(96);
    {
        QPainter p(&svg);
        view.paintTo(p, g, false);
    }
    return bytes;
}

bool exportTimeline(const TimelineView& view, const QString& path, bool svg) {
    const QByteArray bytes = svg ? timelineSvg(view) : timelinePng(view);
    return !bytes.isEmpty() &&
           writeOutputFile(path.toStdString(), bytes.toStdString()) == OutputStatus::Written;
}

} // namespace pw::ui
