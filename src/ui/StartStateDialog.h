#pragma once
// The dialog "Startzustand": the planet the plan starts from, as boxes for every level and
// count, the three stocks and one running job per queue. OK hands the texts to the session,
// which checks them; "Zurücksetzen" fills in the empty planet.
#include "app/StartStateForm.h"
#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace pw {
class Session;
}

namespace pw::ui {

class StartStateDialog : public QDialog {
    Q_OBJECT
  public:
    StartStateDialog(Session& session, QWidget* parent);
    // Room for every field without scrolling, where the screen has it.
    QSize sizeHint() const override { return fieldsSize_ + QSize(40, 70); }

    // Fills the boxes from the session's start state (each time the dialog is opened).
    void load();
    void showForm(const StartStateForm& form);
    StartStateForm form() const;

  private:
    void accept() override;

    Session& session_;
    QSize fieldsSize_;
    std::array<QLineEdit*, kUnitCount> levels_{};
    std::array<QLineEdit*, 3> stocks_{};
    std::array<QComboBox*, 3> jobUnits_{};
    std::array<QLineEdit*, 3> jobTimes_{};
    std::array<QLabel*, 3> jobTargets_{}; // what each running job will reach
    void renderJobTargets();
};

} // namespace pw::ui
