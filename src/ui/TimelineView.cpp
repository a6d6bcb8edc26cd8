/*
 * Paints the timeline and answers the mouse and keyboard on it. The widget holds the plan's data,
 * an optional comparison plan called the ghost, and a geometry that turns seconds into pixels;
 * painting, hit tests and tooltips read the same rectangles from it. New data or a new size first
 * updates the legend's line count and then, while wholePlan_ is set, refits the zoom. paintTo
 * takes the geometry as an argument, so a picture can be drawn with another one than the widget's.
 * Zooming and panning clear wholePlan_, and showWholePlan sets it again.
 */
#include "ui/TimelineView.h"
#include "util/DateTime.h"
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace pw::ui {

QColor laneColour(Lane lane) {
    switch (lane) {
    case Lane::Forschung:
        return QColor(0x2e, 0x8b, 0x7a);
    case Lane::Werft:
        return QColor(0x8a, 0x6d, 0x2f);
    default:
        return QColor(0x3b, 0x6e, 0xb4);
    }
}

QColor causeColour(WaitCause cause) {
    switch (cause) {
    case WaitCause::Resources:
        return QColor(0xf0, 0x8c, 0x1e);
    case WaitCause::Queue:
        return QColor(0x9a, 0x9a, 0x9a);
    case WaitCause::Upgrading:
        return QColor(0x9b, 0x59, 0xb6);
    case WaitCause::Requirement:
        return QColor(0xd6, 0x3c, 0x3c);
    case WaitCause::Sleep:
        return QColor(0x25, 0x3c, 0x78);
    case WaitCause::ClickBuffer:
        return QColor(0xe6, 0xc8, 0x1e);
    }
    // Black stands for a value outside the listed causes.
    return Qt::black;
}

QColor eventColour() {
    return QColor(0xb0, 0x20, 0x60);
}

namespace {

// The same blue as the sleep cause, but nearly transparent. Its alpha of 38 is the shade of a
// fully covered pixel column; Painter::sleep scales it down for partly covered ones.
const QColor kSleepShade(0x25, 0x3c, 0x78, 38);
const QColor kGrid(0xe2, 0xe2, 0xe2);
// In the order metal, crystal, deuterium, the same index that stockOf and rateOf take.
const std::array<QColor, 3> kResourceColours{QColor(0x6f, 0x7b, 0x91), QColor(0x2f, 0x9b, 0xd8),
                                             QColor(0x2f, 0xa8, 0x6a)};
const QColor kEnergyColour(0xc8, 0x96, 0x00);

QString wholeNumber(double v) {
    // std::llround has no defined result for values beyond the range of long long, so the value is
    // first held within a limit just inside it.
    return QString::number(std::llround(std::clamp(v, -9.0e18, 9.0e18)));
}

// Collapses the points that fall into one pixel column to the first, lowest, highest and last
// of them, so that a curve of any length costs about four points per column.
class ColumnPolyline {
  public:
    // Keeps a reference to the polygon, which must outlive this object. Points have to be added
    // with x not decreasing, and the caller must call flush after the last one, or the final
    // column is missing.
    explicit ColumnPolyline(QPolygonF& out) : out_(out) {}
    void add(double x, double y) {
        // A point in another column closes the open one. Of the points (10.1, 5), (10.3, 2),
        // (10.5, 4), (10.6, 9) and (10.8, 4), the third is dropped, because it is neither an end
        // of the column nor an extreme.
        const double c = std::floor(x);
        if (!open_ || c != column_) {
            flush();
            open_ = true;
            column_ = c;
            first_ = lo_ = hi_ = last_ = QPointF(x, y);
            return;
        }
        if (y < lo_.y()) lo_ = QPointF(x, y);
        if (y > hi_.y()) hi_ = QPointF(x, y);
        last_ = QPointF(x, y);
    }
    void flush() {
        if (!open_) return;
        // Lowest and highest go out in the order of their x, so that the line does not run
        // backwards within the column. A point equal to the one before it is left out, which
        // matters where one point is first, lowest and last at once.
        const bool loFirst = lo_.x() <= hi_.x();
        for (const QPointF& pt : {first_, loFirst ? lo_ : hi_, loFirst ? hi_ : lo_, last_})
            if (out_.isEmpty() || out_.back() != pt) out_.push_back(pt);
        open_ = false;
    }

  private:
    QPolygonF& out_;
    bool open_ = false;
    double column_ = 0;
    QPointF first_, lo_, hi_, last_;
};

// The states worth drawing for the visible seconds: one before the range and one after it.
std::pair<std::size_t, std::size_t> visibleStates(const TimelineData& d, double from, double to) {
    const auto& s = d.states;
    auto lo = std::upper_bound(s.begin(), s.end(), from, [](double t, const CurveValues& v) {
        return t < static_cast<double>(v.second);
    });
    if (lo != s.begin()) --lo;
    auto hi = std::upper_bound(
        lo, s.end(), to, [](double t, const CurveValues& v) { return t < static_cast<double>(v.second); });
    if (hi != s.end()) ++hi;
    return {static_cast<std::size_t>(lo - s.begin()), static_cast<std::size_t>(hi - s.begin())};
}

double stockOf(const CurveValues& v, int which) {
    return which == 0 ? v.metall : which == 1 ? v.kristall : v.deuterium;
}
double rateOf(const CurveValues& v, int which) {
    return which == 0 ? v.metallProStunde : which == 1 ? v.kristallProStunde : v.deuteriumProStunde;
}
double balanceOf(const CurveValues& v) {
    // Each side is converted before subtracting, so the difference cannot overflow the integer
    // type.
    return static_cast<double>(v.energieProduktion) - static_cast<double>(v.energieVerbrauch);
}

// The top of each curve's box is kept free for the key that names its lines.
constexpr double kKeyRoom = 16;

double yOf(const QRectF& r, double v, double lo, double hi) {
    // A range without extent gets a span of 1, which avoids a division by zero and puts a constant
    // value at the bottom of the box.
    const double span = hi > lo ? hi - lo : 1;
    // Three pixels stay free at both ends besides the key's room. In a box of 96 pixels the values
    // spread over 74, so the highest lies 19 pixels below the top.
    return r.bottom() - 3 - (v - lo) / span * (r.height() - 6 - kKeyRoom);
}

// The tick step for the calendar axis: the smallest with at least 80 px between ticks.
std::int64_t tickStep(double secondsPerPixel) {
    static constexpr std::int64_t steps[] = {60,    120,   300,   600,   900,    1800,   3600,   7200,
                                             10800, 21600, 43200, 86400, 172800, 604800, 2419200};
    // At 10 seconds per pixel a step needs 800 seconds, so 900 is taken.
    for (std::int64_t s : steps)
        if (static_cast<double>(s) / secondsPerPixel >= 80) return s;
    // Beyond the table the largest step is multiplied until it is wide enough. At 50000 seconds
    // per pixel, 4000000 seconds are needed, which takes two steps of 2419200.
    return steps[std::size(steps) - 1] *
           static_cast<std::int64_t>(std::ceil(80 * secondsPerPixel / 2419200.0));
}

QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// One heading or item of the legend, placed: its left edge and its line.
struct LegendPlace {
    enum Kind : std::uint8_t { Heading, Filled, Hatched, Dashed } kind;
    QString text;
    QColor colour;
    double x = 0;
    int line = 0;
    // An item's 16 extra pixels hold its 12-pixel colour box and the space before the text. legend
    // and legendRects place the text with the same offset.
    double width(const QFontMetricsF& fm) const {
        return kind == Heading ? fm.horizontalAdvance(text) : 16 + fm.horizontalAdvance(text);
    }
};

// In one line right of the lane names where it fits; otherwise wrapped over the whole width,
// so that no text runs out of a narrow window.
std::vector<LegendPlace> legendPlaces(const QFontMetricsF& fm, const TimelineGeometry& g, bool withGhost,
                                      bool withStartJobs) {
    std::vector<LegendPlace> out;
    out.push_back({LegendPlace::Heading, QStringLiteral("Wartezeit:"), Qt::black});
    for (WaitCause c : kAllCauses)
        out.push_back({LegendPlace::Filled, waitCauseLabel(c), causeColour(c)});
    out.push_back({LegendPlace::Filled, QStringLiteral("Schlafzeit (schattiert)"), kSleepShade});
    if (withStartJobs)
        out.push_back({LegendPlace::Hatched, QStringLiteral("Startzustand"), laneColour(Lane::Gebaeude)});
    if (withGhost) {
        QColor c = laneColour(Lane::Gebaeude);
        // The same transparency as the fill in ghostBars, so that the key matches what it
        // explains.
        c.setAlpha(60);
        out.push_back({LegendPlace::Dashed, QStringLiteral("Vergleichsplan"), c});
    }
    const QRectF r = g.legendRect();
    auto gapAfter = [](const LegendPlace& e) { return e.kind == LegendPlace::Heading ? 8.0 : 14.0; };
    double x = r.left();
    for (LegendPlace& e : out) {
        e.x = x;
        x += e.width(fm) + gapAfter(e);
    }
    // The last item's right edge decides; the gap after it does not count.
    if (out.back().x + out.back().width(fm) <= r.right()) return out;
    const double left = 4;
    x = left;
    int line = 0;
    for (LegendPlace& e : out) {
        // An item wraps when it would cross the right edge, unless it is the first on its line.
        // One wider than the whole line therefore stays where it is instead of leaving an empty
        // line above it.
        if (x > left && x + e.width(fm) > r.right()) {
            x = left;
            ++line;
        }
        e.x = x;
        e.line = line;
        x += e.width(fm) + gapAfter(e);
    }
    return out;
}

QFont legendFont(const QWidget& w) {
    QFont f = w.font();
    // The same 8 points that paintTo sets on the painter. If the two differ, the measured line
    // count no longer fits the painted legend.
    f.setPointSizeF(8);
    return f;
}

int legendLinesAt(const QFontMetricsF& fm, TimelineGeometry g, bool withGhost, bool withStartJobs) {
    // Works on a copy of the geometry. Places depend on its horizontal extent alone, so the line
    // count put in here does not influence the result.
    g.setLegendLines(1);
    return legendPlaces(fm, g, withGhost, withStartJobs).back().line + 1;
}

} // namespace

TimelineView::TimelineView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TimelineView"));
    setAccessibleName(QStringLiteral("Zeitleiste"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and the playhead could not
    // follow the mouse.
    setMouseTracking(true);
    // Promises Qt that each paint covers the whole widget. paintTo keeps this by filling the
    // geometry's size with white, so geo_ must have the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    geo_.setSize(size());
}

QSize TimelineView::sizeHint() const {
    return {900, static_cast<int>(TimelineGeometry::preferredHeight())};
}

QSize TimelineView::minimumSizeHint() const {
    // Room for the legend with every item, wrapped at this width.
    constexpr int kWidth = 300;
    TimelineGeometry g;
    g.setSize(QSizeF(kWidth, TimelineGeometry::preferredHeight()));
    // Both flags are set whatever the data holds, so the minimum height does not change when a
    // comparison or a start job appears.
    const int lines = legendLinesAt(QFontMetricsF(legendFont(*this)), g, true, true);
    return {kWidth, static_cast<int>(std::ceil(TimelineGeometry::preferredHeight(lines)))};
}

std::vector<QRectF> TimelineView::legendRects() const {
    const QFontMetricsF fm(legendFont(*this));
    const QRectF r = geo_.legendRect();
    std::vector<QRectF> out;
    for (const LegendPlace& e : legendPlaces(fm, geo_, ghost_.has_value(), !data_.startJobs.empty())) {
        const double top = r.top() + e.line * TimelineGeometry::kLegendLineHeight;
        // Box and baseline offsets are the ones Painter::legend uses and have to change together
        // with them. A heading has no box and yields one rectangle, an item yields two.
        if (e.kind != LegendPlace::Heading) out.emplace_back(e.x, top + 6, 12, 10);
        const double textX = e.kind == LegendPlace::Heading ? e.x : e.x + 16;
        out.emplace_back(textX, top + 15 - fm.ascent(), fm.horizontalAdvance(e.text), fm.height());
    }
    return out;
}

void TimelineView::updateLegendLines() {
    geo_.setLegendLines(
        legendLinesAt(QFontMetricsF(legendFont(*this)), geo_, ghost_.has_value(), !data_.startJobs.empty()));
}

void TimelineView::setData(TimelineData data) {
    data_ = std::move(data);
    // -1 marks a label width as not yet measured; Painter::bars measures it when a bar is first
    // wide enough to carry text. The vector needs one slot per bar, since it is indexed by the
    // bar's entry.
    labelWidths_.assign(data_.bars.size(), -1.0f);
    // A selection past the end of the new list is dropped. One within it stays on the same index,
    // even if another entry now stands there.
    if (selected_ >= static_cast<int>(data_.bars.size())) selected_ = -1;
    updateRanges();
    // Has to come after data_ is replaced, because start jobs add a legend item, and before the
    // refit, which copies geo_ with its line count.
    updateLegendLines();
    if (wholePlan_) showWholePlan();
    update();
}

void TimelineView::setGhost(std::optional<TimelineData> ghost) {
    ghost_ = std::move(ghost);
    // Both plans share one set of ranges, so adding or removing the comparison can rescale the
    // curves of the current plan too.
    updateRanges();
    updateLegendLines();
    update();
}

TimelineGeometry TimelineView::wholePlanGeometry() const {
    // Fits a copy and leaves the current zoom alone. The longer of the two plans sets the span, so
    // neither is cut off.
    TimelineGeometry whole = geo_;
    whole.fit(std::max(data_.end(), ghost_ ? ghost_->end() : 1));
    return whole;
}

void TimelineView::showWholePlan() {
    geo_ = wholePlanGeometry();
    wholePlan_ = true;
    update();
}

// An index outside the list clears the selection. No signal is sent from here; the click and key
// handlers emit entryClicked themselves after calling this.
void TimelineView::selectEntry(int entry) {
    if (entry < 0 || entry >= static_cast<int>(data_.bars.size())) entry = -1;
    if (entry == selected_) return;
    selected_ = entry;
    if (entry >= 0) {
        // Bring the bar into view, keeping the zoom.
        const TimelineBar& b = data_.bars[static_cast<std::size_t>(entry)];
        const double from = geo_.visibleFrom(), to = geo_.visibleTo();
        if (static_cast<double>(b.finish) < from || static_cast<double>(b.start) > to) {
            // Shifts the middle of the bar to the middle of the view. With the view centred at
            // pixel 480 and the bar at 1480, the pan is -1000, which moves the content 1000 pixels
            // to the left.
            geo_.panBy(geo_.x((from + to) / 2) - geo_.x(static_cast<double>(b.start + b.finish) / 2));
            // Never before the plan's start: the first entries sit at the left edge.
            if (geo_.visibleFrom() < 0) geo_.showFrom(0);
            wholePlan_ = false;
        }
    }
    update();
}

void TimelineView::widen(Ranges& r, const TimelineData& d) {
    for (std::size_t i = 0; i < d.states.size(); ++i) {
        const CurveValues& v = d.states[i];
        // A state holds until the next one begins, the last one until the plan's end. The maximum
        // keeps that stretch from becoming negative if the state lies after the end.
        const double next = i + 1 < d.states.size() ? static_cast<double>(d.states[i + 1].second)
                                                    : static_cast<double>(std::max(v.second, d.end()));
        const double hours = (next - static_cast<double>(v.second)) / 3600.0;
        for (int k = 0; k < 3; ++k) {
            // Stocks change linearly between events, so the two ends of a stretch contain its
            // extremes. A stock of 1000 at 3600 per hour over half an hour widens the range to
            // 2800.
            const double grown = stockOf(v, k) + rateOf(v, k) * hours;
            r.stockMin = std::min({r.stockMin, stockOf(v, k), grown});
            r.stockMax = std::max({r.stockMax, stockOf(v, k), grown});
            r.rateMin = std::min(r.rateMin, rateOf(v, k));
            r.rateMax = std::max(r.rateMax, rateOf(v, k));
        }
        r.energyMin = std::min(r.energyMin, balanceOf(v));
        r.energyMax = std::max(r.energyMax, balanceOf(v));
    }
}

void TimelineView::updateRanges() {
    // Starts from fresh ranges, since widen can only enlarge them and old data would otherwise
    // keep its hold on the scale.
    ranges_ = Ranges{};
    widen(ranges_, data_);
    if (ghost_) widen(ranges_, *ghost_);
}

// ---- painting ----

void TimelineView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintTo(p, geo_, true);
    // The keys act on the view (selection, zoom, paging): a frame shows where they go. Not part
    // of the exported picture, which paints without this event.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void TimelineView::resizeEvent(QResizeEvent*) {
    // The order matters: the legend wraps by the new width, and the refit then takes over both
    // size and line count.
    geo_.setSize(size());
    updateLegendLines();
    if (wholePlan_) showWholePlan();
}

namespace {

// Bundles what the drawing steps of one paintTo call share. It holds the painter and geometry by
// reference and must not outlive the call. Steps leave pen and brush changed, so each sets what it
// needs.
struct Painter {
    QPainter& p;
    const TimelineGeometry& g;
    const QRectF plot;

    // The part of r inside the plot, or an empty rectangle.
    QRectF clipped(QRectF r) const {
        const double l = std::max(r.left(), plot.left()), rr = std::min(r.right(), plot.right());
        // Also covers rectangles entirely outside the plot. The returned one has width 0, which
        // callers test by isEmpty or by a minimum width.
        if (rr <= l) return {};
        r.setLeft(l);
        r.setRight(rr);
        return r;
    }

    void axis(DateTime start) const {
        const QRectF a = g.axisRect();
        const std::int64_t step = tickStep(g.secondsPerPixel());
        const std::int64_t from = start.secs + static_cast<std::int64_t>(std::floor(g.visibleFrom()));
        const std::int64_t to = start.secs + static_cast<std::int64_t>(std::ceil(g.visibleTo()));
        // Rounds up to a multiple of the step, so ticks stay on the same moments while panning.
        // With a step of 3600, 7300 becomes 10800. Integer division cuts toward zero, which
        // already rounds a negative value up: -7300 becomes -7200.
        std::int64_t t = from >= 0 ? (from + step - 1) / step * step : from / step * step;
        p.setPen(Qt::black);
        bool first = true;
        // The guard bounds the work to 1000 ticks however wide the visible range is.
        for (int guard = 0; t <= to && guard < 1000; t += step, ++guard) {
            const double x = g.x(static_cast<double>(t - start.secs));
            p.setPen(kGrid);
            p.drawLine(QPointF(x, a.bottom()), QPointF(x, plot.bottom()));
            p.setPen(Qt::black);
            p.drawLine(QPointF(x, a.bottom() - 5), QPointF(x, a.bottom()));
            const DateTime moment{t};
            const CivilTime c = toCivil(moment);
            const QString day = QString::fromStdString(weekdayShort(moment)) + QLatin1Char(' ') +
                                twoDigits(c.day) + QLatin1Char('.') + twoDigits(c.month) + QLatin1Char('.');
            const bool midnight = c.hour == 0 && c.minute == 0;
            // With steps below a day the date appears at midnight and at the first tick, so that a
            // view within one day still names it. Steps of a day or more drop the year and the
            // clock time.
            if (step >= 86400 || midnight || first)
                p.drawText(QPointF(x + 2, a.top() + 12), step >= 86400 ? day : day + QString::number(c.year));
            if (step < 86400)
                p.drawText(QPointF(x + 2, a.top() + 25),
                           twoDigits(c.hour) + QLatin1Char(':') + twoDigits(c.minute));
            first = false;
        }
        p.drawLine(QPointF(a.left(), a.bottom()), QPointF(a.right(), a.bottom()));
    }

    void lanes() const {
        for (int i = 0; i < kLaneCount; ++i) {
            const auto lane = static_cast<Lane>(i);
            const QRectF r = g.laneRect(lane);
            p.fillRect(r, i % 2 ? QColor(0xf4, 0xf4, 0xf4) : QColor(0xfb, 0xfb, 0xfb));
            p.setPen(Qt::black);
            p.drawText(QRectF(4, r.top(), TimelineGeometry::kLabelWidth - 8, r.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, laneName(lane));
        }
    }

    // The periods are shaded by the share of each pixel column they cover, and neighbouring
    // columns of the same shade are filled as one rectangle: thousands of short nights cost a
    // few rectangles, not one each (every tall fill is split among the painter's threads).
    void sleep(const TimelineData& d) const {
        const int left = static_cast<int>(std::floor(plot.left()));
        const int width = static_cast<int>(std::ceil(plot.right())) - left;
        if (width <= 0 || d.sleep.empty()) return;
        // One slot more than there are columns: a period reaching the plot's right edge can end at
        // index width, and that index must exist.
        std::vector<double> part(static_cast<std::size_t>(width) + 1, 0.0);
        std::vector<double> whole(static_cast<std::size_t>(width) + 1, 0.0); // differences
        for (const SleepSpan& s : d.sleep) {
            const double a = std::clamp(g.x(static_cast<double>(s.from)), plot.left(), plot.right()) - left;
            const double b = std::clamp(g.x(static_cast<double>(s.to)), plot.left(), plot.right()) - left;
            if (b <= a) continue;
            const auto ca = static_cast<std::size_t>(a), cb = static_cast<std::size_t>(b);
            // A period within a single column adds just its width there; shares of several short
            // periods in one column add up.
            if (ca == cb) {
                part[ca] += b - a;
                continue;
            }
            part[ca] += static_cast<double>(ca + 1) - a;
            part[cb] += b - static_cast<double>(cb);
            // Marks where full coverage begins and ends, and the running sum below turns the marks
            // into counts. A period from 2.25 to 5.5 gives column 2 a share of 0.75 and column 5 a
            // share of 0.5, while the sum is 1 in columns 3 and 4. For neighbouring columns both
            // marks hit the same slot and cancel.
            whole[ca + 1] += 1;
            whole[cb] -= 1;
        }
        double running = 0;
        int runStart = 0, runAlpha = 0;
        auto fill = [&](int to) {
            if (runAlpha > 0) {
                QColor shade = kSleepShade;
                shade.setAlpha(runAlpha);
                p.fillRect(QRectF(left + runStart, plot.top(), to - runStart, plot.height()), shade);
            }
        };
        // Runs one step past the last column, where the coverage counts as 0, so that a shaded run
        // reaching the right edge is filled too.
        for (int c = 0; c <= width; ++c) {
            running += whole[static_cast<std::size_t>(c)];
            // Capped at 1, since overlapping periods could add up to more than a full column.
            const double covered = c < width ? std::min(1.0, running + part[static_cast<std::size_t>(c)]) : 0;
            const int alpha = static_cast<int>(std::lround(covered * kSleepShade.alpha()));
            if (alpha == runAlpha) continue;
            fill(c);
            runStart = c;
            runAlpha = alpha;
        }
    }

    // Bars narrower than a pixel that fall into a column already painted in their lane are
    // skipped: the whole plan then costs at most a few rectangles per column.
    void bars(const TimelineData& d, int selected, std::vector<float>& widths) const {
        std::array<double, kLaneCount> lastColumn;
        // A value no real column has, so the first narrow bar of each lane is painted.
        lastColumn.fill(-1e300);
        const QFontMetricsF fm(p.font());
        for (const TimelineBar& b : d.bars) {
            const QRectF r = clipped(g.barRect(b));
            if (r.isEmpty()) continue;
            const auto lane = static_cast<std::size_t>(b.lane);
            if (r.width() < 1) {
                const double column = std::floor(r.left());
                // The selected bar is exempt, so it is painted in its own colour even where a
                // neighbour already holds the column.
                if (column == lastColumn[lane] && static_cast<int>(b.entry) != selected) continue;
                lastColumn[lane] = column;
            }
            p.fillRect(r, b.event ? eventColour() : laneColour(b.lane));
            if (!b.event && r.width() > 12) {
                // The cached width saves measuring the label on each repaint. Measuring waits
                // until a bar is wider than 12 pixels, so tiny bars cost nothing.
                float& w = widths[b.entry];
                if (w < 0) w = static_cast<float>(fm.horizontalAdvance(b.label));
                // Six pixels are the two margins of three used for the text. A label that does not
                // fit is left out rather than cut.
                if (w + 6 <= r.width()) {
                    p.setPen(Qt::white);
                    p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, b.label);
                }
            }
        }
        // The frame comes after the loop, so that no later bar covers it.
        if (selected >= 0 && static_cast<std::size_t>(selected) < d.bars.size()) {
            const QRectF r = g.barRect(d.bars[static_cast<std::size_t>(selected)]);
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(-1, -1, 1, 1));
        }
    }

    // A start state's job: hatched in its lane's colour on a pale ground, so that it reads as
    // running already and not as an entry of the list.
    void startJobs(const TimelineData& d) const {
        const QFontMetricsF fm(p.font());
        for (const StartJobBar& job : d.startJobs) {
            const QRectF r = clipped(g.startJobRect(job));
            if (r.isEmpty()) continue;
            QColor pale = laneColour(job.lane);
            pale.setAlpha(70);
            p.fillRect(r, pale);
            p.fillRect(r, QBrush(laneColour(job.lane), Qt::BDiagPattern));
            p.setPen(QPen(laneColour(job.lane), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
            QString text = startJobText(job);
            // Tries the full sentence, then the bare label, and writes nothing if that is too wide
            // as well.
            if (fm.horizontalAdvance(text) + 6 > r.width()) text = job.label;
            if (fm.horizontalAdvance(text) + 6 <= r.width()) {
                const QRectF box = r.adjusted(3, 0, -3, 0);
                // The light ground covers just the area of the text, so the hatching stays visible
                // on the rest of the bar.
                const QRectF inked = fm.boundingRect(box, Qt::AlignVCenter | Qt::AlignLeft, text);
                p.fillRect(inked.adjusted(-2, 0, 2, 0), QColor(255, 255, 255, 210));
                p.setPen(Qt::black);
                p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, text);
            }
        }
    }

    void gaps(const TimelineData& d) const {
        std::array<double, kLaneCount> lastColumn;
        lastColumn.fill(-1e300);
        for (const TimelineGap& gap : d.gaps) {
            const QRectF r = clipped(g.gapRect(gap));
            if (r.isEmpty()) continue;
            const auto lane = static_cast<std::size_t>(gap.lane);
            if (r.width() < 1) {
                const double column = std::floor(r.left());
                // Of several narrow gaps in one column the first painted gives its colour,
                // whatever the causes of the others.
                if (column == lastColumn[lane]) continue;
                lastColumn[lane] = column;
            }
            p.fillRect(r, causeColour(gap.cause));
        }
    }

    // The pale fill goes below the current plan's bars; the outline is drawn again over them,
    // white under black dashes, so that it shows on every lane's colour and on the background.
    void ghostBars(const TimelineData& d, bool outlineOnly) const {
        for (const TimelineBar& b : d.bars) {
            const QRectF r = clipped(g.ghostRect(b));
            // Slivers below two pixels are left out, as is the empty rectangle that clipped
            // returns for bars outside the plot.
            if (r.width() < 2) continue;
            if (outlineOnly) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(Qt::white, 1));
                p.drawRect(r);
                p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1, Qt::DashLine));
                p.drawRect(r);
                continue;
            }
            QColor c = b.event ? eventColour() : laneColour(b.lane);
            c.setAlpha(60);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRect(r);
        }
        p.setBrush(Qt::NoBrush);
    }

    void legend(bool withGhost, bool withStartJobs) const {
        const QRectF r = g.legendRect();
        const QFontMetricsF fm(p.font());
        for (const LegendPlace& e : legendPlaces(fm, g, withGhost, withStartJobs)) {
            const double top = r.top() + e.line * TimelineGeometry::kLegendLineHeight;
            if (e.kind == LegendPlace::Heading) {
                p.setPen(Qt::black);
                p.drawText(QPointF(e.x, top + 15), e.text);
                continue;
            }
            // The box lies above the text baseline at top + 15; legendRects repeats these offsets.
            const QRectF box(e.x, top + 6, 12, 10);
            if (e.kind == LegendPlace::Dashed) {
                p.setPen(QPen(Qt::black, 1, Qt::DashLine));
                p.setBrush(e.colour);
                p.drawRect(box);
                p.setBrush(Qt::NoBrush);
            } else if (e.kind == LegendPlace::Hatched) {
                QColor pale = e.colour;
                pale.setAlpha(70);
                p.fillRect(box, pale);
                p.fillRect(box, QBrush(e.colour, Qt::BDiagPattern));
            } else {
                p.fillRect(box, e.colour);
            }
            p.setPen(Qt::black);
            p.drawText(QPointF(e.x + 16, top + 15), e.text);
        }
    }

    // Which line is which, at the top right, over the lines.
    void curveKey(Curve curve) const {
        const QRectF r = g.curveRect(curve);
        const QFontMetricsF fm(p.font());
        // Works from right to left, each text starting where the previous one ended less a gap of
        // 10 pixels. The names are therefore listed backwards and read Metall, Kristall, Deuterium
        // on screen.
        double x = r.right() - 6;
        const bool energy = curve == Curve::Energy;
        const QString names[] = {QStringLiteral("Deuterium"), QStringLiteral("Kristall"),
                                 QStringLiteral("Metall")};
        // The energy box has a single line, so its loop starts at the last index and runs once.
        for (int k = energy ? 2 : 0; k < 3; ++k) {
            const QString text = energy ? QStringLiteral("Produktion − Verbrauch") : names[k];
            x -= fm.horizontalAdvance(text);
            p.fillRect(QRectF(x - 2, r.top() + 1, fm.horizontalAdvance(text) + 4, 14), Qt::white);
            // 2 - k undoes the reversed order: Deuterium at k = 0 takes colour 2.
            p.setPen(energy ? kEnergyColour : kResourceColours[static_cast<std::size_t>(2 - k)]);
            p.drawText(QPointF(x, r.top() + 12), text);
            x -= 10;
        }
    }

    void curveFrame(Curve curve, const QString& name, double lo, double hi) const {
        const QRectF r = g.curveRect(curve);
        p.fillRect(QRectF(0, r.top(), TimelineGeometry::kLabelWidth, r.height()), Qt::white);
        p.setPen(QColor(0xb0, 0xb0, 0xb0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setPen(Qt::black);
        p.drawText(QRectF(4, r.top(), TimelineGeometry::kLabelWidth - 8, 16), Qt::AlignLeft, name);
        p.setPen(Qt::darkGray);
        p.drawText(QRectF(4, r.top() + 16, TimelineGeometry::kLabelWidth - 8, 14), Qt::AlignLeft,
                   wholeNumber(hi));
        p.drawText(QRectF(4, r.bottom() - 15, TimelineGeometry::kLabelWidth - 8, 14), Qt::AlignLeft,
                   wholeNumber(lo));
        // A zero line is drawn when zero lies strictly inside the range; at an edge it would add
        // nothing to the frame's number.
        if (lo < 0 && hi > 0) {
            const double y = yOf(r, 0, lo, hi);
            p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        }
    }

    // One curve over the visible states; `value` reads the state, `grows` says whether the value
    // grows at the state's rates until the next event (stocks) or holds (rates, energy).
    template <class Value>
    void curve(const TimelineData& d, Curve which, const QColor& colour, bool dashed, double lo, double hi,
               Value value, int stock) const {
        const QRectF r = g.curveRect(which);
        const auto [first, last] = visibleStates(d, g.visibleFrom(), g.visibleTo());
        // An empty range means there are no states, and nothing is drawn.
        if (first >= last) return;
        QPolygonF line;
        ColumnPolyline cols(line);
        auto px = [&](double second) { return std::clamp(g.x(second), r.left(), r.right()); };
        for (std::size_t i = first; i < last; ++i) {
            const CurveValues& v = d.states[i];
            const double s = static_cast<double>(v.second);
            const double next = i + 1 < d.states.size() ? static_cast<double>(d.states[i + 1].second)
                                                        : std::max(s, static_cast<double>(d.end()));
            const double y = value(v);
            cols.add(px(s), yOf(r, y, lo, hi));
            // Two points per state: its value at its own moment and the value it has reached when
            // the next one begins. What an event changes at once, such as a payment, then shows as
            // a vertical step between the second point and the next state's first. `stock` is the
            // resource index for growing values and -1 for those that hold.
            const double atNext = stock >= 0 ? y + rateOf(v, stock) * (next - s) / 3600.0 : y;
            cols.add(px(next), yOf(r, atNext, lo, hi));
        }
        // Writes out the last open column, without which the curve would stop short.
        cols.flush();
        // A cosmetic one-pixel pen is drawn directly; a wider one would be stroked as a path.
        QPen pen(colour, 1, dashed ? Qt::DashLine : Qt::SolidLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawPolyline(line);
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // `ranges` holds six numbers as low and high pairs for stocks, rates and energy, in the order
    // paintTo lays them out. The comparison's curves get the same numbers, so both plans can be
    // read against one scale.
    void curves(const TimelineData& d, bool dashed, const double* ranges) const {
        for (int k = 0; k < 3; ++k) {
            curve(
                d, Curve::Stocks, kResourceColours[static_cast<std::size_t>(k)], dashed, ranges[0], ranges[1],
                [k](const CurveValues& v) { return stockOf(v, k); }, k);
            curve(
                d, Curve::Rates, kResourceColours[static_cast<std::size_t>(k)], dashed, ranges[2], ranges[3],
                [k](const CurveValues& v) { return rateOf(v, k); }, -1);
        }
        curve(d, Curve::Energy, kEnergyColour, dashed, ranges[4], ranges[5], balanceOf, -1);
    }

    void playhead(const QStringList& lines, double x) const {
        p.setPen(QPen(QColor(0xc0, 0x00, 0x00), 1));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QFontMetricsF fm(p.font());
        double w = 0;
        for (const QString& l : lines)
            w = std::max(w, fm.horizontalAdvance(l));
        const double h = fm.height() * static_cast<double>(lines.size()) + 6;
        const QRectF curvesTop = g.curveRect(Curve::Stocks);
        QRectF box(x + 8, curvesTop.top() + 4, w + 10, h);
        // The box normally stands right of the line and flips to its left where it would leave the
        // plot.
        if (box.right() > plot.right()) box.moveRight(x - 8);
        p.setBrush(QColor(255, 255, 240, 235));
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(box);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
        double y = box.top() + 3 + fm.ascent();
        for (const QString& l : lines) {
            p.drawText(QPointF(box.left() + 5, y), l);
            y += fm.height();
        }
    }
};

} // namespace

// Later steps cover earlier ones, so the order of the calls is part of the picture: shading and
// grid lie below the bars, the comparison's outline above them, and the playhead over everything.
// It changes neither the zoom nor the selection, but it does fill the label width cache.
void TimelineView::paintTo(QPainter& p, const TimelineGeometry& g, bool withPlayhead) const {
    const QRectF all(QPointF(0, 0), g.size());
    p.fillRect(all, Qt::white);
    QFont f = p.font();
    f.setPointSizeF(8);
    p.setFont(f);
    Painter paint{p, g, g.plotRect()};
    paint.lanes();
    // Without bars just the lanes and a hint are drawn. Legend, curves and playhead are skipped,
    // as is the comparison.
    if (data_.empty()) {
        p.setPen(Qt::darkGray);
        p.drawText(
            paint.plot, Qt::AlignCenter | Qt::TextWordWrap,
            QStringLiteral("Noch kein vollständiger Lauf: „Simulation starten“ füllt die Zeitleiste."));
        return;
    }
    paint.sleep(data_);
    paint.axis(data_.start);
    if (ghost_) paint.ghostBars(*ghost_, false);
    paint.gaps(data_);
    paint.startJobs(data_);
    paint.bars(data_, selected_, labelWidths_);
    if (ghost_) paint.ghostBars(*ghost_, true);
    paint.legend(ghost_.has_value(), !data_.startJobs.empty());
    const double ranges[] = {ranges_.stockMin, ranges_.stockMax,  ranges_.rateMin,
                             ranges_.rateMax,  ranges_.energyMin, ranges_.energyMax};
    paint.curveFrame(Curve::Stocks, QStringLiteral("Vorrat"), ranges[0], ranges[1]);
    paint.curveFrame(Curve::Rates, QStringLiteral("Produktion/h"), ranges[2], ranges[3]);
    paint.curveFrame(Curve::Energy, QStringLiteral("Energie"), ranges[4], ranges[5]);
    if (ghost_) paint.curves(*ghost_, true, ranges);
    paint.curves(data_, false, ranges);
    for (Curve c : {Curve::Stocks, Curve::Rates, Curve::Energy})
        paint.curveKey(c);
    // showsPlayheadBox() must be false while playheadX_ is empty, because the tests after it read
    // its value.
    if (withPlayhead && showsPlayheadBox() && *playheadX_ >= paint.plot.left() &&
        *playheadX_ <= paint.plot.right())
        paint.playhead(playheadTexts(g.secondAt(*playheadX_)), *playheadX_);
}

// ---- what is under the mouse ----

int TimelineView::entryAt(QPointF pos) const {
    if (!geo_.plotRect().contains(pos)) return -1;
    int best = -1;
    double bestDistance = 4; // a narrow bar is hit within a few pixels
    for (const TimelineBar& b : data_.bars) {
        const QRectF r = geo_.barRect(b);
        // Height decides the lane, as bars of different lanes do not overlap vertically. After
        // that the nearest bar horizontally wins.
        if (pos.y() < r.top() || pos.y() > r.bottom()) continue;
        const double d = pos.x() < r.left()    ? r.left() - pos.x()
                         : pos.x() > r.right() ? pos.x() - r.right()
                                               : 0;
        // The strict comparison makes the first of equally near bars win, so a bar directly under
        // the mouse is not replaced by a later one at distance 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(b.entry);
        }
    }
    return best;
}

const TimelineGap* TimelineView::gapAt(QPointF pos) const {
    if (!geo_.plotRect().contains(pos)) return nullptr;
    for (const TimelineGap& gap : data_.gaps) {
        // Widened by a pixel on both sides, so that a gap thinner than a pixel can still be hit.
        const QRectF r = geo_.gapRect(gap).adjusted(-1, 0, 1, 0);
        if (r.contains(pos)) return &gap;
    }
    return nullptr;
}

const StartJobBar* TimelineView::startJobAt(QPointF pos) const {
    if (!geo_.plotRect().contains(pos)) return nullptr;
    for (const StartJobBar& job : data_.startJobs)
        if (geo_.startJobRect(job).adjusted(-1, 0, 1, 0).contains(pos)) return &job;
    return nullptr;
}

QString TimelineView::toolTipAt(QPointF pos) const {
    if (const TimelineGap* gap = gapAt(pos)) {
        // A gap's entry is an index into the bars, which holds because fromRun adds one bar per
        // entry in list order.
        const TimelineBar& b = data_.bars[gap->entry];
        QString tip = QStringLiteral("Wartezeit vor %1\nGrund: %2\nVon: %3\nBis: %4\nDauer: %5")
                          .arg(b.label, waitCauseLabel(gap->cause), momentText(data_.start, gap->from),
                               momentText(data_.start, gap->to), spanText(gap->to - gap->from));
        // The schedule line's reason is added just for waits on resources; for other causes the
        // tooltip stays with the cause's label.
        if (gap->cause == WaitCause::Resources && !b.reason.isEmpty()) tip += QLatin1Char('\n') + b.reason;
        return tip;
    }
    const int entry = entryAt(pos);
    if (entry < 0) {
        // Start jobs are no entries of the list, so they are looked up separately, after the bars.
        // Their remaining time equals their finish, as they run from second 0.
        const StartJobBar* job = startJobAt(pos);
        if (!job) return {};
        return startJobText(*job) +
               QStringLiteral("\nLief schon bei Planbeginn (bezahlt)\nFertig: %1\nRestzeit: %2")
                   .arg(momentText(data_.start, job->finish), spanText(job->finish));
    }
    const TimelineBar& b = data_.bars[static_cast<std::size_t>(entry)];
    // Entries count from 0 in the data and from 1 in the text.
    QString tip = QStringLiteral("%1. %2\n").arg(entry + 1).arg(b.label);
    if (b.event)
        tip += QStringLiteral("Produktionsänderung: %1").arg(momentText(data_.start, b.start));
    else
        tip += QStringLiteral("Start: %1\nFertig: %2\nBauzeit: %3")
                   .arg(momentText(data_.start, b.start), momentText(data_.start, b.finish),
                        spanText(b.finish - b.start));
    if (!b.reason.isEmpty()) tip += QLatin1Char('\n') + b.reason;
    return tip;
}

QStringList TimelineView::playheadTexts(double second) const {
    // Rounds down to the whole second. Left of the plan's start the date goes on backwards while
    // the elapsed time stays at zero.
    const auto whole = static_cast<std::int64_t>(std::floor(second));
    QStringList lines{momentText(data_.start, whole) + QStringLiteral("  (+") +
                      spanText(std::max<std::int64_t>(0, whole)) + QLatin1Char(')')};
    auto add = [&](const QString& who, const TimelineData& d) {
        // The comparison is read at the same number of seconds after its own start. The date in
        // the first line belongs to the current plan.
        const CurveValues v = d.valuesAt(second);
        lines << who + QStringLiteral("Metall %1  Kristall %2  Deuterium %3")
                           .arg(wholeNumber(v.metall), wholeNumber(v.kristall), wholeNumber(v.deuterium));
        lines << who + QStringLiteral("pro Stunde: %1 / %2 / %3")
                           .arg(wholeNumber(v.metallProStunde), wholeNumber(v.kristallProStunde),
                                wholeNumber(v.deuteriumProStunde));
        lines << who + QStringLiteral("Energie %1 / %2 (Bilanz %3)")
                           .arg(v.energieProduktion)
                           .arg(v.energieVerbrauch)
                           .arg(v.energieProduktion - v.energieVerbrauch);
    };
    add(QString(), data_);
    if (ghost_) add(QStringLiteral("Vergleich: "), *ghost_);
    return lines;
}

// ---- mouse ----

bool TimelineView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        tipShown_ = !tip.isEmpty();
        update();
        // Returning true marks the event as handled, so the widget's default tooltip does not come
        // into play.
        return true;
    }
    return QWidget::event(e);
}

void TimelineView::wheelEvent(QWheelEvent* e) {
    // Qt reports 120 units for a usual wheel notch. One notch zooms by 1.25, two by 1.5625, and
    // finer devices give fractions of a step. Purely horizontal scrolling has no effect.
    const double steps = e->angleDelta().y() / 120.0;
    if (steps == 0) return;
    geo_.zoomAt(e->position().x(), std::pow(1.25, steps));
    wholePlan_ = false;
    update();
    e->accept();
}

void TimelineView::keyPressEvent(QKeyEvent* e) {
    const double middle = geo_.plotLeft() + geo_.plotWidth() / 2;
    switch (e->key()) {
    case Qt::Key_Plus:
        geo_.zoomAt(middle, 1.25);
        break;
    case Qt::Key_Minus:
        // 0.8 is the inverse of 1.25, so one press of minus undoes one of plus unless a zoom limit
        // was hit in between.
        geo_.zoomAt(middle, 0.8);
        break;
    case Qt::Key_Left:
        geo_.panBy(geo_.plotWidth() / 10);
        break;
    case Qt::Key_Right:
        geo_.panBy(-geo_.plotWidth() / 10);
        break;
    case Qt::Key_Home:
        // Returns at once, because the lines after the switch would clear the wholePlan_ flag that
        // showWholePlan has just set.
        showWholePlan();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int count = static_cast<int>(data_.bars.size());
        if (count == 0) return;
        // Either page key selects the first entry when none is selected. At the ends of the list
        // the selection stays, though the signal is still sent. selectEntry decides by itself
        // whether the view has to move.
        const int next =
            selected_ < 0 ? 0 : std::clamp(selected_ + (e->key() == Qt::Key_PageUp ? -1 : 1), 0, count - 1);
        selectEntry(next);
        emit entryClicked(next);
        return;
    }
    default:
        // Keys without a meaning here go to the base class, which lets a parent widget handle
        // them.
        QWidget::keyPressEvent(e);
        return;
    }
    wholePlan_ = false;
    update();
}

void TimelineView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragging_ = false;
    pressPos_ = e->position();
}

void TimelineView::mouseMoveEvent(QMouseEvent* e) {
    // The button state is checked as well as pressed_, so a release that never reached this widget
    // does not leave it dragging.
    if (pressed_ && (e->buttons() & Qt::LeftButton)) {
        const QPointF d = e->position() - pressPos_;
        // Movement under three pixels in both directions still counts as a click, which keeps a
        // slightly shaky click from panning.
        if (!dragging_ && std::abs(d.x()) < 3 && std::abs(d.y()) < 3) return;
        dragging_ = true;
        wholePlan_ = false;
        geo_.panBy(d.x());
        // The reference point moves along, so each event pans by the distance since the last one
        // and not by the whole way again.
        pressPos_ = e->position();
    }
    playheadX_ = e->position().x();
    // Moving on takes the tooltip down and brings the playhead's box back.
    if (tipShown_) {
        QToolTip::hideText();
        tipShown_ = false;
    }
    update();
}

void TimelineView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // The end of a drag selects nothing; just a press without movement counts as a click on the
    // bar below it.
    if (dragging_) return;
    const int entry = entryAt(e->position());
    if (entry < 0) return;
    selectEntry(entry);
    emit entryClicked(entry);
}

void TimelineView::leaveEvent(QEvent*) {
    // Without the mouse there is no moment to show, and the repaint removes the line and its box.
    playheadX_.reset();
    update();
}

} // namespace pw::ui
