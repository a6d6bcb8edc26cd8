#pragma once
// "Ziel planen": the target as rows of a unit and a level or count, a time budget, Start and
// Abbrechen, live figures while the composition job runs, and at the end the composed list
// beside the current one with the difference, what the economy saves and what limits the finish.
// "Übernehmen" hands the list to the session as one history step, "Verwerfen" leaves it.
#include "app/ComposeJob.h"
#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;
class QVBoxLayout;

namespace pw {
class Session;
}

namespace pw::ui {

class ComposeDialog : public QDialog {
    Q_OBJECT
  public:
    ComposeDialog(QWidget* parent, Session& session);
    ~ComposeDialog() override;

    // Tests: a fixed evaluation budget and thread count instead of the time budget alone.
    void setSearchLimits(std::uint64_t evaluations, int threads);
    bool running() const { return job_ != nullptr; }
    const std::optional<ComposeResult>& result() const { return result_; }
    // The target the rows name (rows of the same unit: the highest count).
    std::vector<Target> targets() const;
    void addTargetRow(UnitId unit, std::int64_t count);
    void reject() override; // "Verwerfen", Escape and the close button: stop the search first

  private:
    struct Row {
        QWidget* box;
        QComboBox* unit;
        QSpinBox* count;
    };
    void removeTargetRow(QWidget* box);
    void start();
    void cancel();
    void poll();
    void finish();
    void acceptResult();
    void showFigures(const OptimiseProgress::Snapshot& s, double elapsed);
    void fillLists();

    Session& session_;
    QVBoxLayout* rowsLayout_;
    std::vector<Row> rows_;
    QSpinBox* seconds_;
    QPushButton* addRow_;
    QPushButton* start_;
    QPushButton* cancel_;
    QPushButton* accept_;
    QPushButton* discard_;
    QLabel* best_;
    QLabel* bound_;
    QLabel* rate_;
    QLabel* elapsed_;
    QLabel* difference_;
    QListWidget* current_;
    QListWidget* composed_;
    QListWidget* explanation_;
    QTimer* timer_;

    std::uint64_t evaluations_ = UINT64_MAX;
    int threads_ = 0;
    std::unique_ptr<RunPlan> plan_;
    std::optional<std::int64_t> currentDuration_;
    std::optional<ComposeResult> result_;
    std::unique_ptr<ComposeJob> job_; // while the search runs
};

} // namespace pw::ui
