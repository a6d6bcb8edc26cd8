#pragma once
// The About box: program icon, name, version, the programmers' credits and the homepage link.
// Modeless; created on first use by the window that opens it and kept until the program ends.
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace pw::ui {

class frmAbout : public QDialog {
    Q_OBJECT

  public:
    // iconPath: the program folder's "img/icon.ico"; programmer1 and programmer2: the credits
    // (Session::buildSettings()); openHomepage runs on a click on the link.
    frmAbout(QString iconPath, QString programmer1, QString programmer2, std::function<void()> openHomepage,
             QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString iconPath_;
    QString programmer1_;
    QString programmer2_;
    std::function<void()> openHomepage_;
    bool centred_ = false;
    QLabel* Img_About;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* Label1;
    QPushButton* cmdOK;
};

} // namespace pw::ui
