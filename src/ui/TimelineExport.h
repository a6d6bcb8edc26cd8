#pragma once
// The timeline and its curves as a picture for sharing: PNG or SVG, showing what the view shows
// (same zoom, same size), without the playhead.
#include <QByteArray>
#include <QString>

namespace pw::ui {

class TimelineView;

QByteArray timelinePng(const TimelineView& view);
QByteArray timelineSvg(const TimelineView& view);
// Writes the picture as SVG or PNG, crash-safe.
bool exportTimeline(const TimelineView& view, const QString& path, bool svg);

} // namespace pw::ui
