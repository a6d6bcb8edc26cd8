#pragma once
// The plan the window edits: the plan, the history of its steps, and the results of its latest
// run, which follow every step. A plan long enough that its run would hold up typing is run when
// asked (the window asks once typing pauses); meanwhile no result shows, so that nothing of
// another plan is ever on screen.
#include "model/Schedule.h"
#include "plan/Plan.h"
#include "plan/PlanHistory.h"
#include "sim/Run.h"
#include "sim/RunInputs.h"
#include <string>

namespace pw {

class PlanDocument {
  public:
    // Plans longer than this are run when asked, not at once.
    static constexpr std::size_t kFollowAtOnce = 1000;

    PlanDocument() { history_.reset(plan_.snapshot()); }

    const Plan& plan() const { return plan_; }
    // Changes made here are a step once step() is called.
    Plan& plan() { return plan_; }
    const PlanHistory& history() const { return history_; }

    // ---- the results of the plan as it stands ----
    const Schedule& schedule() const { return schedule_; }
    Schedule& schedule() { return schedule_; }
    const ResultLabels& labels() const { return labels_; }
    ResultLabels& labels() { return labels_; }
    // Inputs and outcome (facts included) of the latest run; null while there is none.
    const RunPlan* lastPlan() const { return haveRun_ ? &lastPlan_ : nullptr; }
    const RunOutcome* lastOutcome() const { return haveRun_ ? &outcome_ : nullptr; }
    const Simulation& simulation() const { return sim_; }
    bool followPending() const { return followPending_; }
    void forgetRun() { haveRun_ = false; }
    // No schedule and the labels' design texts.
    void resetResults();
    // The results follow the plan: run at once, or pending for a long plan, or reset when the
    // plan cannot run.
    void follow();
    // Runs the plan now; false when it cannot run.
    bool runNow();

    // ---- steps ----
    // The plan changed: one step of the history, then the results follow. Nothing when the plan
    // is as the latest step left it.
    void step(const std::string& name, const std::string& key = {});
    // A done edit is a step; a refused one changes nothing and keeps its reason.
    bool apply(const EditResult& result, const std::string& name);
    const std::string& editRefusal() const { return editRefusal_; }
    // «Metallmine», «Produktionsänderung»: the entry as the steps name it.
    std::string entryName(std::size_t pos) const;
    bool undo();
    bool redo();
    // A fresh history whose first state is the plan as it is (a load).
    void startHistory() { history_.reset(plan_.snapshot()); }

  private:
    Plan plan_;
    PlanHistory history_;
    std::string editRefusal_;
    Simulation sim_;
    RunPlan lastPlan_;
    RunOutcome outcome_;
    bool haveRun_ = false;
    bool followPending_ = false;
    Schedule schedule_;
    ResultLabels labels_;
};

} // namespace pw
