/*
 * Paints the view's whole plan under an optional heading into memory, as PNG or SVG, and writes
 * the bytes to a path. Both formats take the same geometry from the view, add the heading's height
 * and share paintPicture, so only the paint device differs. exportTimeline reports success only
 * when there are bytes and the write ends as Written.
 */
#include "ui/TimelineExport.h"
#include "ui/TimelineView.h"
#include "util/AtomicFile.h"
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace pw::ui {

namespace {

constexpr int kLineHeight = 16;

// The heading in its band, then the whole plan below it.
void paintPicture(QPainter& p, const TimelineView& view, const TimelineGeometry& g,
                  const QStringList& heading) {
    const int band = headingHeight(heading);
    p.fillRect(QRectF(0, 0, g.size().width(), band), Qt::white);
    QFont f = p.font();
    f.setPointSizeF(9);
    for (int i = 0; i < heading.size(); ++i) {
        f.setBold(i == 0);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(6, 4 + i * kLineHeight, g.size().width() - 12, kLineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, heading[i]);
    }
    // The view paints from the origin and fills its own background, so without this shift it would
    // cover the heading.
    p.translate(0, band);
    view.paintTo(p, g, false);
}

} // namespace

int headingHeight(const QStringList& heading) {
    // Three lines take 8 + 3 * 16 = 56 pixels; without a heading there is no band at all.
    return heading.isEmpty() ? 0 : 8 + kLineHeight * static_cast<int>(heading.size());
}

QByteArray timelinePng(const TimelineView& view, const QStringList& heading) {
    const TimelineGeometry g = view.wholePlanGeometry();
    QImage image(g.size().toSize() + QSize(0, headingHeight(heading)), QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&image);
        paintPicture(p, view, g, heading);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray timelineSvg(const TimelineView& view, const QStringList& heading) {
    const TimelineGeometry g = view.wholePlanGeometry();
    const QSizeF size = g.size() + QSizeF(0, headingHeight(heading));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size.toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), size));
    svg.setTitle(heading.isEmpty() ? QStringLiteral("PlanWerk – Zeitleiste") : heading.front());
    svg.setResolution(96);
    {
        // The generator completes its document when the painter ends, so this scope must close
        // before the bytes are returned.
        QPainter p(&svg);
        paintPicture(p, view, g, heading);
    }
    return bytes;
}

bool exportTimeline(const TimelineView& view, const QString& path, bool svg, const QStringList& heading) {
    const QByteArray bytes = svg ? timelineSvg(view, heading) : timelinePng(view, heading);
    return !bytes.isEmpty() &&
           writeOutputFile(path.toStdString(), bytes.toStdString()) == OutputStatus::Written;
}

} // namespace pw::ui
