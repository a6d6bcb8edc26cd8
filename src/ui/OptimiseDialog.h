#pragma once
// "Bauliste optimieren": the goal, a time budget, Start and Abbrechen, live figures while the
// optimisation job runs, and at the end the original against the optimised plan with
// "Übernehmen" and "Verwerfen". Accepting hands the new order to the session.
#include "app/OptimiseJob.h"
#include "optimise/Optimiser.h"
#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace pw {
class Session;
}

namespace pw::ui {

class OptimiseDialog : public QDialog {
    Q_OBJECT
  public:
    // selectedRow: the build list's selected row (list index), preselected as the entry goal.
    OptimiseDialog(QWidget* parent, Session& session, int selectedRow = -1);
    ~OptimiseDialog() override;

    // Tests and the runner-like uses: a fixed evaluation budget and thread count instead of
    // the time budget alone.
    void setSearchLimits(std::optional<std::uint64_t> evaluations, int threads);
    bool running() const { return job_ != nullptr; }
    const std::optional<OptimiseResult>& result() const { return result_; }
    void reject() override; // "Verwerfen", Escape and the close button: stop the search first

  private:
    void start();
    void cancel();
    void poll();
    void finish();
    void acceptResult();
    void showFigures(const OptimiseProgress::Snapshot& s, double elapsed);
    OptimiseGoal goal() const;

    Session& session_;
    QRadioButton* goalDauer_;
    QRadioButton* goalEntry_;
    QComboBox* entries_;
    QSpinBox* seconds_;
    QPushButton* start_;
    QPushButton* cancel_;
    QPushButton* accept_;
    QPushButton* discard_;
    QLabel* best_;
    QLabel* improvement_;
    QLabel* rate_;
    QLabel* elapsed_;
    QLabel* original_;
    QLabel* optimised_;
    QLabel* goalFinish_; // the entry goal's finish before and after
    QLabel* bound_;
    QLabel* notes_; // what the list's words mean, why stocks fall
    QListWidget* moved_;
    QTimer* timer_;

    std::vector<std::pair<UnitId, std::int64_t>> goalEntries_; // per combo row: unit, occurrence
    std::optional<std::uint64_t> evaluations_;                 // nothing: the time budget alone
    int threads_ = 0;
    std::unique_ptr<RunPlan> plan_;
    std::optional<OptimiseResult> result_;
    std::unique_ptr<OptimiseJob> job_;   // while the search runs
    OptimiseGoal running_;               // the goal of the search shown
    std::optional<Score> originalScore_; // the original's figures for that goal
};

} // namespace pw::ui
