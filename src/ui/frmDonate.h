#pragma once
// The donation window: five fixed amounts and a free one, each a picture button that hands its
// amount code to the caller, which opens the matching donation page. Modeless; created on first
// use by the window that opens it and kept until the program ends.
#include <QDialog>
#include <functional>
#include <string>

class QLabel;

namespace pw::ui {

class frmDonate : public QDialog {
    Q_OBJECT

  public:
    // donate receives "0%2e50", "1%2e00", "2%2e00", "5%2e00", "10%2e00", or "" for the free amount.
    explicit frmDonate(std::function<void(const std::string&)> donate, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void addButton(const char* name, const char* picture, const QString& amountShown, std::string code,
                   const QPoint& at, const QString& tooltip);

    std::function<void(const std::string&)> donate_;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
};

} // namespace pw::ui
