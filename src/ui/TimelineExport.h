#pragma once
// The timeline and its curves as a picture for sharing: PNG or SVG, the whole plan at the view's
// size, without the playhead, under a heading (the plan's name, start and duration, and the
// comparison's totals when there is one).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pw::ui {

class TimelineView;

QByteArray timelinePng(const TimelineView& view, const QStringList& heading = {});
QByteArray timelineSvg(const TimelineView& view, const QStringList& heading = {});
// The height the heading's lines take above the timeline.
int headingHeight(const QStringList& heading);
// Writes the picture as SVG or PNG, crash-safe.
bool exportTimeline(const TimelineView& view, const QString& path, bool svg, const QStringList& heading);

} // namespace pw::ui
