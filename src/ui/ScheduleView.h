#pragma once
// LV_Bauzeiten: the schedule, one line per started entry. Moving the mouse over a line makes
// the line's hidden text (full date and the reason for a delay) the list's tooltip.
#include <QTreeWidget>

namespace pw {
class Schedule;
}

namespace pw::ui {

class ScheduleView : public QTreeWidget {
    Q_OBJECT
  public:
    ScheduleView(QWidget* parent, QRect geometry);
    void render(const Schedule& schedule);
    // Whether the full date and the reason stand in columns of their own (when there is room).
    bool showsDateColumns() const;

  protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void hoverAt(QPoint viewportPos);
    void fitColumns();
};

} // namespace pw::ui
