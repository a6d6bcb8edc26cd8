#pragma once
// Option panel "Einstellungen:": temperatures, start time of the universe, click buffer, the
// names toggle and the speed factor. Every edit goes straight to the session.
#include "app/Session.h"
#include <QObject>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace pw {
class Session;
}

namespace pw::ui {

class SettingsPanel : public QObject {
    Q_OBJECT
  public:
    SettingsPanel(QWidget* parent, Session& session);
    QGroupBox* frame() const { return frame_; }
    void render(unsigned changes);
    void focusField(Session::Field field);

  private:
    Session& session_;
    QGroupBox* frame_;
    QLineEdit* tempMin_;
    QLineEdit* tempMax_;
    std::array<QLineEdit*, 5> date_{}; // day, month, year, hour, minute
    QLabel* weekday_;
    QScrollBar* klickPuffer_;
    QLabel* klickPufferText_;
    QPushButton* showDesc_;
    QCheckBox* speed_;
};

} // namespace pw::ui
