#pragma once
// Where the timeline puts things, without painting them: the moment shown at each x, the lanes
// and curve strips stacked top to bottom, and the rectangles of bars and gaps. Zoom and pan
// only change the moment at the left edge and the seconds per pixel.
#include "ui/TimelineData.h"
#include <QRectF>
#include <QSizeF>

namespace pw::ui {

enum class Curve : std::uint8_t { Stocks, Rates, Energy };
inline constexpr int kCurveCount = 3;

class TimelineGeometry {
  public:
    static constexpr double kLabelWidth = 78; // lane and curve names at the left
    static constexpr double kAxisHeight = 34; // calendar axis at the top
    static constexpr double kLaneHeight = 40;
    static constexpr double kLegendHeight = 22;     // cause colours below the lanes, one line
    static constexpr double kLegendLineHeight = 16; // each further line of a wrapped legend
    static constexpr double kCurveHeight = 96;
    static constexpr double kCurveGap = 6;
    static constexpr double kMinSpan = 60; // seconds across the plot at the closest zoom

    void setSize(QSizeF size);
    QSizeF size() const { return size_; }
    // The whole height the layout needs with a legend of that many lines.
    static double preferredHeight(int legendLines = 1);
    // A narrow view wraps the legend; the curves move down by the lines added.
    void setLegendLines(int lines) { legendLines_ = lines < 1 ? 1 : lines; }
    int legendLines() const { return legendLines_; }

    // Shows [0, end] with a little room on the right.
    void fit(std::int64_t end);
    double leftSecond() const { return left_; }
    double secondsPerPixel() const { return scale_; }
    double plotLeft() const { return kLabelWidth; }
    double plotWidth() const;
    double x(double second) const { return plotLeft() + (second - left_) / scale_; }
    double secondAt(double x) const { return left_ + (x - plotLeft()) * scale_; }
    // Visible seconds, for culling.
    double visibleFrom() const { return left_; }
    // Pans so that the view begins at the given second, keeping the zoom.
    void showFrom(double second) { left_ = second; }
    double visibleTo() const { return secondAt(plotLeft() + plotWidth()); }

    // factor > 1 zooms in; the moment under x stays under x. The span is kept between kMinSpan
    // and four times the plan.
    void zoomAt(double x, double factor);
    void panBy(double dx); // positive dx moves the content right (earlier moments come into view)

    QRectF laneRect(Lane lane) const;
    QRectF barRect(const TimelineBar& bar) const; // events: a narrow mark of 3 px
    QRectF ghostRect(const TimelineBar& bar) const;
    QRectF startJobRect(const StartJobBar& job) const; // where a bar of the list would be
    QRectF gapRect(const TimelineGap& gap) const;
    QRectF legendRect() const;
    QRectF curveRect(Curve curve) const;
    QRectF axisRect() const;
    QRectF plotRect() const; // the lanes and curves, right of the names

  private:
    void clampScale();
    QSizeF size_{800, preferredHeight()};
    double left_ = 0, scale_ = 1;
    std::int64_t end_ = 1;
    int legendLines_ = 1;
};

} // namespace pw::ui
