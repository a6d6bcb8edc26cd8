#pragma once
// Option panel "Special-Events:": three factor steps for the mines and "Add Event", which
// appends a production-factor change to the build list.
#include <QObject>
#include <array>

class QGroupBox;
class QLabel;
class QScrollBar;
class QWidget;

namespace pw {
class Session;
}

namespace pw::ui {

class SpecialPanel : public QObject {
    Q_OBJECT
  public:
    SpecialPanel(QWidget* parent, Session& session);
    QGroupBox* frame() const { return frame_; }
    void render(unsigned changes);

  private:
    Session& session_;
    QGroupBox* frame_;
    std::array<QScrollBar*, 3> steps_{}; // metal, crystal, deuterium
    std::array<QLabel*, 3> labels_{};
};

} // namespace pw::ui
