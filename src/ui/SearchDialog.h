#pragma once
// What the two search dialogs share: the job while it runs, polled on a timer for its live
// figures, Abbrechen asking it to stop, Verwerfen dropping it, and the Start, Abbrechen and
// Übernehmen buttons following the search. The dialog builds the widgets, starts the job and
// shows what is its own (its further figures and the result).
#include "app/SearchJob.h"
#include "ui/DialogParts.h"
#include "ui/ScreenFit.h"
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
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
    // The timer is made in the body: making a child sends the dialog an event, and event() reads
    // members that are only set once the initialisers have run.
    explicit SearchDialog(QWidget* parent) : QDialog(parent) {
        timer_ = new QTimer(this);
        installAccessibility();
        timer_->setInterval(100);
        connect(timer_, &QTimer::timeout, this, [this] { poll(); });
    }

    // The dialog's body, everything above the foot: it scrolls where the screen is lower than the
    // results are tall, so that the foot with its buttons always stays in view.
    QVBoxLayout* bodyLayout() {
        auto* outer = new QVBoxLayout(this);
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("fraErgebnisRaum"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setMinimumHeight(fontMetrics().lineSpacing() * 8);
        body_ = new QWidget;
        auto* layout = new QVBoxLayout(body_);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll_->setWidget(body_);
        outer->addWidget(scroll_, 1);
        return layout;
    }
    void addFoot() { static_cast<QVBoxLayout*>(layout())->addLayout(endRow()); }

    // As large as the body's contents want, at least as large as it is, and never larger than
    // the screen's free area holds; the frame stays on it. `again`: the first fit once more,
    // now with the real frame.
    void fitToScreen(bool again = false) {
        const QScreen* s = screen();
        if (!s || !scroll_) return;
        // The texts and rows just set have only asked for a new layout; measure the one they need
        // now, down to the lists (whose rows ask for nothing).
        for (QWidget* w : body_->findChildren<QWidget*>())
            w->updateGeometry();
        body_->layout()->invalidate();
        body_->layout()->activate();
        layout()->activate();
        const QRect free = s->availableGeometry();
        const QMargins frame = frameOf(this);
        const QSize room = free.size().shrunkBy(frame);
        const int wanted = width() - scroll_->viewport()->width() + body_->sizeHint().width();
        const int w = std::min(std::max({width(), sizeHint().width(), wanted}), room.width());
        const int around = height() - scroll_->viewport()->height();
        const int bodyWidth = w - (width() - scroll_->viewport()->width());
        int bodyHeight = body_->sizeHint().height();
        if (body_->hasHeightForWidth()) bodyHeight = std::max(bodyHeight, body_->heightForWidth(bodyWidth));
        const QSize size(w, std::max(height(), around + bodyHeight));
        // Centred where it opens; from then on its top-left stays where it can. Fitted again once
        // framed, it goes where it was asked to go, wherever the window manager first put it.
        QRect centred(QPoint(0, 0), size.boundedTo(room).grownBy(frame));
        centred.moveCenter(geometry().center());
        const QPoint at = !placed_ ? centred.topLeft() : again ? askedAt_ : frameGeometry().topLeft();
        const QRect placed = fittedOn(free, frame, size, at);
        askedAt_ = placed.topLeft() - QPoint(frame.left(), frame.top());
        resize(placed.size());
        move(askedAt_);
    }
    // The first fit guessed the window manager's frame; once the real one is known (at scale 2
    // it is much thinner than the guess) the dialog is fitted again with it.
    bool event(QEvent* event) override {
        const bool done = QDialog::event(event);
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && frameGuessed_ &&
            framed(this)) {
            frameGuessed_ = false;
            fitToScreen(true);
        }
        return done;
    }
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (!placed_ && !event->spontaneous()) {
            frameGuessed_ = !framed(this);
            fitToScreen();
            placed_ = true;
        }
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
        // The keys go to the buttons that follow the search: Abbrechen while it runs. Started by
        // its access key the keys may be anywhere in the dialog; only a dialog the user has
        // left keeps its focus where it was.
        const bool keys = isActiveWindow();
        cancel_->setEnabled(true);
        if (keys) cancel_->setFocus(Qt::OtherFocusReason);
        start_->setEnabled(false);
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
    QTimer* timer_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    bool placed_ = false;       // the first showing placed it; later the user's place is kept
    bool frameGuessed_ = false; // placed before the window manager had framed it
    QPoint askedAt_;            // where the last fit moved the frame's top-left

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
        const bool keys = cancel_->hasFocus();
        cancel_->setEnabled(false);
        if (result_->ok) {
            showFigures(figures, elapsed);
            showResult(*result_);
            if (isVisible()) fitToScreen();
        } else {
            best_->setText(qs(result_->message));
        }
        // Then the keys go to Übernehmen where there is something to take, else to Start again.
        if (keys) (accept_->isEnabled() ? accept_ : start_)->setFocus(Qt::OtherFocusReason);
        status_->announce(jobName() + QStringLiteral(" beendet."), finishedText(*result_));
    }
};

} // namespace pw::ui
