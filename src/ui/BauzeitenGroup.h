#pragma once
// Group "Optimale Bauzeiten:": points and duration of the last run, the donation button, the
// schedule and the build-start alarm with its lead time and its one-second timer.
#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>

class QCheckBox;
class QGroupBox;
class QComboBox;
class QLabel;
class QWidget;

namespace pw {
class Session;
}

namespace pw::ui {

class ImageButton;
class ScheduleView;

class BauzeitenGroup : public QObject {
    Q_OBJECT
  public:
    BauzeitenGroup(QWidget* area, Session& session, std::function<void()> openDonateWindow);
    void render(unsigned changes);
    // The group's size at start and its smallest.
    static constexpr QSize kSize{225, 287};
    void place(QRect geometry);

  private:
    Session& session_;
    QGroupBox* group_;
    ImageButton* donate_;
    ScheduleView* schedule_;
    QLabel* punkte_;
    QLabel* timegone2_;
    QCheckBox* alarm_;
    QComboBox* leadTime_;
    QTimer* timer_;
};

} // namespace pw::ui
