#pragma once
// What the two search dialogs share: the job while it runs, polled on a timer for its live
// figures, Abbrechen asking it to stop, Verwerfen dropping it, and the Start, Abbrechen and
// Übernehmen buttons following the search. The dialog builds the widgets, starts the job and
// shows what is its own (its further figures and the result).
#include "app/SearchJob.h"
#include "ui/DialogParts.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <memory>
#include <optional>

namespace pw::ui {

template <class Job, class Result> class SearchDialog : public QDialog {
  public:
    bool running() const { return job_ != nullptr; }
    const std::optional<Result>& result() const { return result_; }
    void reject() override { // "Verwerfen", Escape and the close button: stop the search first
        job_.reset();        // cancels the search and waits for it
        timer_->stop();
        QDialog::reject();
    }

  protected:
    explicit SearchDialog(QWidget* parent) : QDialog(parent), timer_(new QTimer(this)) {
        installAccessibility();
        timer_->setInterval(100);
        connect(timer_, &QTimer::timeout, this, [this] { poll(); });
    }

    // The time budget with Start and Abbrechen, then (at the foot) Übernehmen and Verwerfen.
    QHBoxLayout* budgetRow() {
        auto* budget = new QHBoxLayout;
        QLabel* caption = namedLabel(this, "lblZeitbudget", QStringLiteral("Zeitbudget:"));
        budget->addWidget(caption);
        seconds_ = new QSpinBox(this);
        seconds_->setObjectName(QStringLiteral("spnZeitbudget"));
        seconds_->setAccessibleName(QStringLiteral("Zeitbudget in Sekunden"));
        caption->setBuddy(seconds_);
        seconds_->setRange(1, 3600);
        seconds_->setValue(10);
        seconds_->setSuffix(QStringLiteral(" s"));
        budget->addWidget(seconds_);
        budget->addStretch();
        start_ = namedButton(this, "cmdStart", QStringLiteral("&Start"));
        cancel_ = namedButton(this, "cmdAbbrechen", QStringLiteral("&Abbrechen"));
        budget->addWidget(start_);
        budget->addWidget(cancel_);
        return budget;
    }
    QHBoxLayout* endRow() {
        auto* end = new QHBoxLayout;
        // The end of a search is said here (and spoken), beside the buttons that follow it.
        status_ = new StatusLine;
        status_->setObjectName(QStringLiteral("lblStatus"));
        status_->setVisible(false);
        end->addWidget(status_, 1);
        end->addStretch();
        accept_ = namedButton(this, "cmdUebernehmen", QStringLiteral("Übernehmen"));
        discard_ = namedButton(this, "cmdVerwerfen", QStringLiteral("Verwerfen"));
        end->addWidget(accept_);
        end->addWidget(discard_);
        return end;
    }

    // Once the widgets are there: Start only with a plan to search, Übernehmen only with a result.
    void setUpButtons() {
        start_->setEnabled(plan_ != nullptr);
        cancel_->setEnabled(false);
        accept_->setEnabled(false);
        connect(cancel_, &QPushButton::clicked, this, &SearchDialog::cancel);
        connect(discard_, &QPushButton::clicked, this, &SearchDialog::reject);
    }

    void launch(std::unique_ptr<Job> job) {
        result_.reset();
        status_->setVisible(false);
        accept_->setEnabled(false);
        start_->setEnabled(false);
        cancel_->setEnabled(true);
        job_ = std::move(job);
        timer_->start();
    }

    void cancel() {
        if (job_) job_->cancel();
    }

    void showFigures(const OptimiseProgress::Snapshot& s, double elapsed) {
        if (s.haveBest) best_->setText(dauerText(s.bestDuration));
        elapsed_->setText(QString::number(elapsed, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
                          QStringLiteral(" s"));
        showOwnFigures(s, elapsed);
    }

    // The dialog's further live figures and its result, once the search gave one.
    virtual void showOwnFigures(const OptimiseProgress::Snapshot& s, double elapsed) = 0;
    virtual void showResult(const Result& r) = 0;
    // The status line at the end shows «Optimierung beendet.» (the figures above say the rest)
    // and speaks the whole result, «Optimierung beendet. Beste Dauer: …».
    virtual QString jobName() const = 0;
    virtual QString finishedText(const Result& r) const = 0;

    std::unique_ptr<RunPlan> plan_;
    std::unique_ptr<Job> job_; // while the search runs
    std::optional<Result> result_;
    QSpinBox* seconds_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* discard_ = nullptr;
    QLabel* best_ = nullptr;
    QLabel* elapsed_ = nullptr;
    StatusLine* status_ = nullptr;
    QTimer* timer_;

  private:
    void poll() {
        if (!job_) return;
        showFigures(job_->progress(), job_->elapsedSeconds());
        if (job_->finished()) finish();
    }

    void finish() {
        timer_->stop();
        result_ = job_->wait();
        const OptimiseProgress::Snapshot figures = job_->progress();
        const double elapsed = job_->elapsedSeconds();
        job_.reset();
        start_->setEnabled(true);
        cancel_->setEnabled(false);
        if (result_->ok) {
            showFigures(figures, elapsed);
            showResult(*result_);
        } else {
            best_->setText(qs(result_->message));
        }
        status_->announce(jobName() + QStringLiteral(" beendet."), finishedText(*result_));
    }
};

} // namespace pw::ui
