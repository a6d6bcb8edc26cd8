#pragma once
// The timeline of the last run: a lane per queue with a bar per entry, the waits before each
// start coloured by their cause, the sleep periods shaded, the calendar along the top, and below
// it on the same time axis the curves of stocks, production per hour and energy balance. A plan
// laid over it for comparison shows as pale bars and dashed curves. The wheel zooms around the
// mouse, dragging pans, a click selects an entry; the playhead follows the mouse. From the
// keyboard: + and - zoom around the middle, the arrows pan, Home shows the whole plan, Page Up
// and Page Down select the entry before or after.
#include "ui/TimelineGeometry.h"
#include <QWidget>
#include <optional>

namespace pw::ui {

QColor laneColour(Lane lane);
QColor causeColour(WaitCause cause);
QColor eventColour();

class TimelineView : public QWidget {
    Q_OBJECT
  public:
    explicit TimelineView(QWidget* parent = nullptr);

    // New data after a run. The zoom stays where the user left it; a view that shows the whole
    // plan (not zoomed or panned since) shows the whole new plan.
    void setData(TimelineData data);
    const TimelineData& data() const { return data_; }
    void setGhost(std::optional<TimelineData> ghost);
    const TimelineData* ghost() const { return ghost_ ? &*ghost_ : nullptr; }

    TimelineGeometry& timeline() { return geo_; }
    const TimelineGeometry& timeline() const { return geo_; }
    void showWholePlan();
    // The view's geometry at its size, zoomed out to the whole plan (and the compared one).
    TimelineGeometry wholePlanGeometry() const;

    // Selection from outside (the build list or the schedule): no signal.
    void selectEntry(int entry);
    int selectedEntry() const { return selected_; }

    int entryAt(QPointF pos) const;       // the bar under pos, or -1
    QString toolTipAt(QPointF pos) const; // empty where there is nothing
    // The playhead's lines for a moment: the moment, then every value of the curves.
    QStringList playheadTexts(double second) const;
    std::optional<double> playheadX() const { return playheadX_; }
    // The playhead's box of values, hidden while a bar's or a wait's tooltip is up: one box at
    // a time.
    bool showsPlayheadBox() const { return playheadX_.has_value() && !tipShown_; }

    // Paints everything as the widget shows it, at the geometry's size; also used for export.
    void paintTo(QPainter& painter, const TimelineGeometry& geometry, bool withPlayhead) const;

    // Where the legend's boxes and texts lie in the view's geometry (each text's full advance).
    std::vector<QRectF> legendRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void entryClicked(int entry);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    struct Ranges {
        // Every axis includes 0 and starts at the lowest value drawn.
        double stockMin = 0, stockMax = 1, rateMin = 0, rateMax = 1, energyMin = 0, energyMax = 1;
    };
    static void widen(Ranges& r, const TimelineData& d);
    void updateRanges();
    void updateLegendLines();
    const TimelineGap* gapAt(QPointF pos) const;
    const StartJobBar* startJobAt(QPointF pos) const;

    TimelineData data_;
    std::optional<TimelineData> ghost_;
    Ranges ranges_;
    TimelineGeometry geo_;
    int selected_ = -1;
    std::optional<double> playheadX_;
    QPointF pressPos_;
    bool pressed_ = false, dragging_ = false;
    bool tipShown_ = false;
    bool wholePlan_ = true; // shows the whole plan and keeps doing so through runs and resizes
    mutable std::vector<float> labelWidths_; // measured on first need, -1 before
};

} // namespace pw::ui
