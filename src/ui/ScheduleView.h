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

  protected:
    bool viewportEvent(QEvent* event) override;

  private:
    void hoverAt(QPoint viewportPos);
};

} // namespace pw::ui
