#pragma once
// "Ziel planen": the target as rows of a unit and a level or count, a time budget, Start and
// Abbrechen, live figures while the composition job runs, and at the end the composed list
// beside the current one with the difference, what the economy saves and what limits the finish.
// "Übernehmen" hands the list to the session as one history step, "Verwerfen" leaves it.
#include "app/ComposeJob.h"
#include "ui/SearchDialog.h"
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace pw {
class Session;
}

namespace pw::ui {

class ComposeDialog : public SearchDialog<ComposeJob, ComposeResult> {
    Q_OBJECT
  public:
    ComposeDialog(QWidget* parent, Session& session);
    ~ComposeDialog() override;

    // Tests: a fixed evaluation budget and thread count instead of the time budget alone.
    void setSearchLimits(std::uint64_t evaluations, int threads);
    // The target the rows name (rows of the same unit: the highest count).
    std::vector<Target> targets() const;
    void addTargetRow(UnitId unit, std::int64_t count);

  private:
    struct Row {
        QWidget* box;
        QComboBox* unit;
        QSpinBox* count;
        QPushButton* remove;
    };
    void nameRows();
    void removeTargetRow(QWidget* box);
    void start();
    void acceptResult();
    void showOwnFigures(const OptimiseProgress::Snapshot& s, double elapsed) override;
    void showResult(const ComposeResult& r) override;
    QString jobName() const override { return QStringLiteral("Planung"); }
    QString finishedText(const ComposeResult& r) const override;
    void fillLists();

    Session& session_;
    QVBoxLayout* rowsLayout_;
    std::vector<Row> rows_;
    QPushButton* addRow_;
    QLabel* bound_;
    QLabel* rate_;
    QLabel* difference_;
    QListWidget* current_;
    QListWidget* composed_;
    QListWidget* explanation_;

    std::uint64_t evaluations_ = UINT64_MAX;
    int threads_ = 0;
    std::optional<std::int64_t> currentDuration_;
};

} // namespace pw::ui
