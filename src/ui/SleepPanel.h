#pragma once
// Option panel "Schlaf/Pausen-zeiten:": the editor of sleep periods (calendar, start time,
// duration, end preview), the list of periods and the sleep-end alarm with its timer.
#include <QObject>
#include <array>

class QCalendarWidget;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QWidget;

namespace pw {
class Session;
}

namespace pw::ui {

class SleepPanel : public QObject {
    Q_OBJECT
  public:
    SleepPanel(QWidget* parent, Session& session);
    QGroupBox* frame() const { return frame_; }
    void render(unsigned changes);
    // Enter in one of the editor's boxes adds the period, as "Add" does; true when it did.
    bool pressEnter(QWidget* focused);

  private:
    void renderRows();
    void onSelectionChanged();
    void ensureCalendar();

    Session& session_;
    QGroupBox* frame_;
    QGroupBox* input_;
    QCalendarWidget* calendar_ = nullptr;
    std::array<QLineEdit*, 4> inputs_{}; // start hours, start minutes, duration hours, duration minutes
    QLabel* preview_;
    QPushButton* add_;
    QTreeWidget* rows_;
    QCheckBox* alarm_;
    QTimer* timer_;
};

} // namespace pw::ui
