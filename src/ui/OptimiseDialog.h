#pragma once
// "Bauliste optimieren": the goal, a time budget, Start and Abbrechen, live figures while the
// optimisation job runs, and at the end the original against the optimised plan with
// "Übernehmen" and "Verwerfen". Accepting hands the new order to the session.
#include "app/OptimiseJob.h"
#include "optimise/Optimiser.h"
#include "ui/SearchDialog.h"
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pw {
class Session;
}

namespace pw::ui {

class OptimiseDialog : public SearchDialog<OptimiseJob, OptimiseResult> {
    Q_OBJECT
  public:
    // selectedRow: the build list's selected row (list index), preselected as the entry goal.
    OptimiseDialog(QWidget* parent, Session& session, int selectedRow = -1);
    ~OptimiseDialog() override;

    // Tests and the runner-like uses: a fixed evaluation budget and thread count instead of
    // the time budget alone.
    void setSearchLimits(std::optional<std::uint64_t> evaluations, int threads);

  private:
    void start();
    void acceptResult();
    void showOwnFigures(const OptimiseProgress::Snapshot& s, double elapsed) override;
    void showResult(const OptimiseResult& r) override;
    QString jobName() const override { return QStringLiteral("Optimierung"); }
    QString finishedText(const OptimiseResult& r) const override;
    OptimiseGoal goal() const;

    Session& session_;
    QRadioButton* goalDauer_;
    QRadioButton* goalEntry_;
    QComboBox* entries_;
    QLabel* improvement_;
    QLabel* rate_;
    QLabel* original_;
    QLabel* optimised_;
    QLabel* goalFinish_; // the entry goal's finish before and after
    QLabel* bound_;
    QLabel* notes_; // what the list's words mean, why stocks fall
    QListWidget* moved_;

    std::vector<std::pair<UnitId, std::int64_t>> goalEntries_; // per combo row: unit, occurrence
    std::optional<std::uint64_t> evaluations_;                 // nothing: the time budget alone
    int threads_ = 0;
    OptimiseGoal running_;               // the goal of the search shown
    std::optional<Score> originalScore_; // the original's figures for that goal
};

} // namespace pw::ui
