/*
 * Maps seconds to pixels and stacks the timeline's strips: axis, lanes, legend, then curves.
 * Horizontal positions follow from the left second and the scale, vertical ones from fixed heights
 * plus the legend's line count. The curves hang below the legend rectangle, so the line count has
 * to be set before their rectangles are read.
 */
#include "ui/TimelineGeometry.h"
#include <algorithm>

namespace pw::ui {
namespace {
constexpr double kBarTop = 6, kBarHeight = 18; // within a lane; the gaps lie below the bar
constexpr double kGapTop = 27, kGapHeight = 8;
constexpr double kGhostTop = 2, kGhostHeight = 26;
constexpr double kRightMargin = 8;
} // namespace

double TimelineGeometry::preferredHeight(int legendLines) {
    // With one legend line this is 34 + 120 + 22 + 306 + 6 = 488 pixels.
    return kAxisHeight + kLaneCount * kLaneHeight + kLegendHeight +
           std::max(0, legendLines - 1) * kLegendLineHeight + kCurveCount * (kCurveHeight + kCurveGap) +
           kCurveGap;
}

void TimelineGeometry::setSize(QSizeF size) {
    size_ = size;
    clampScale();
}

double TimelineGeometry::plotWidth() const {
    // At least one pixel, because the scale is computed by dividing by this width.
    return std::max(1.0, size_.width() - kLabelWidth - kRightMargin);
}

void TimelineGeometry::fit(std::int64_t end) {
    end_ = std::max<std::int64_t>(1, end);
    left_ = 0;
    // Two percent of room: at a plot width of 814 pixels, an end of 81400 gives 102 seconds per
    // pixel.
    scale_ = static_cast<double>(end_) * 1.02 / plotWidth();
    clampScale();
}

void TimelineGeometry::clampScale() {
    const double lo = kMinSpan / plotWidth();
    // The upper limit is never below the lower one, as std::clamp requires. A plan of 10 seconds
    // would otherwise allow 40 seconds against a minimum of 60.
    const double hi = std::max(lo, static_cast<double>(end_) * 4.0 / plotWidth());
    scale_ = std::clamp(scale_, lo, hi);
}

void TimelineGeometry::zoomAt(double atX, double factor) {
    // Written as a negation so that NaN is turned away along with zero and negative factors.
    if (!(factor > 0)) return;
    // Read before the scale changes; the left edge is then recomputed from the scale after
    // clamping, so the moment stays put at the zoom limits too.
    const double fixed = secondAt(atX);
    scale_ /= factor;
    clampScale();
    left_ = fixed - (atX - plotLeft()) * scale_;
}

void TimelineGeometry::panBy(double dx) {
    left_ -= dx * scale_;
}

QRectF TimelineGeometry::axisRect() const {
    return {plotLeft(), 0, plotWidth(), kAxisHeight};
}

QRectF TimelineGeometry::laneRect(Lane lane) const {
    return {0, kAxisHeight + static_cast<int>(lane) * kLaneHeight, plotLeft() + plotWidth(), kLaneHeight};
}

QRectF TimelineGeometry::barRect(const TimelineBar& bar) const {
    const double top = laneRect(bar.lane).top() + kBarTop;
    const double x0 = x(static_cast<double>(bar.start));
    // An event has no duration, so its mark is three pixels wide at any zoom, centred on its
    // moment.
    if (bar.event) return {x0 - 1.5, top, 3, kBarHeight};
    return {x0, top, std::max(0.0, x(static_cast<double>(bar.finish)) - x0), kBarHeight};
}

QRectF TimelineGeometry::startJobRect(const StartJobBar& job) const {
    const double x0 = x(0.0);
    return {x0, laneRect(job.lane).top() + kBarTop, std::max(0.0, x(static_cast<double>(job.finish)) - x0),
            kBarHeight};
}

QRectF TimelineGeometry::ghostRect(const TimelineBar& bar) const {
    QRectF r = barRect(bar);
    r.setTop(laneRect(bar.lane).top() + kGhostTop);
    r.setHeight(kGhostHeight);
    return r;
}

QRectF TimelineGeometry::gapRect(const TimelineGap& gap) const {
    const double x0 = x(static_cast<double>(gap.from));
    return {x0, laneRect(gap.lane).top() + kGapTop, std::max(0.0, x(static_cast<double>(gap.to)) - x0),
            kGapHeight};
}

QRectF TimelineGeometry::legendRect() const {
    return {plotLeft(), kAxisHeight + kLaneCount * kLaneHeight, plotWidth(),
            kLegendHeight + (legendLines_ - 1) * kLegendLineHeight};
}

QRectF TimelineGeometry::curveRect(Curve curve) const {
    const double top =
        legendRect().bottom() + kCurveGap + static_cast<int>(curve) * (kCurveHeight + kCurveGap);
    return {plotLeft(), top, plotWidth(), kCurveHeight};
}

QRectF TimelineGeometry::plotRect() const {
    const double top = kAxisHeight;
    return {plotLeft(), top, plotWidth(), curveRect(Curve::Energy).bottom() - top};
}

} // namespace pw::ui
