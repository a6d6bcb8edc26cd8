#pragma once
// Option panel "Skinpfad:": standard, local or web skin, the local skin list, the web address
// and "OK". While a web skin is being downloaded the controls are disabled and a progress
// dialog stands in front.
#include <QObject>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QWidget;

namespace pw {
class Session;
}

namespace pw::ui {

class SkinPanel : public QObject {
    Q_OBJECT
  public:
    SkinPanel(QWidget* parent, Session& session);
    QGroupBox* frame() const { return frame_; }
    void render(unsigned changes);

  private:
    void renderDownload(bool downloading);

    Session& session_;
    QGroupBox* frame_;
    QRadioButton* standard_;
    QRadioButton* lokal_;
    QRadioButton* web_;
    QPushButton* apply_;
    QLabel* label_;
    QComboBox* skins_;
    QLineEdit* address_;
    QPointer<QProgressDialog> progress_;
};

} // namespace pw::ui
