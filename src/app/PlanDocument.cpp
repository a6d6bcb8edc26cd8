/*
 * Turns plan changes into history steps and keeps the results in line with them. An edit passes
 * through apply to step, which compares a fresh snapshot with the history's current one, records a
 * difference and calls follow. Undo and redo restore a snapshot and call follow themselves. follow
 * then either runs the plan through runNow or empties the results.
 */
#include "app/PlanDocument.h"
#include "optimise/Optimiser.h"
#include "sim/RunText.h"

namespace pw {

void PlanDocument::resetResults() {
    schedule_.clear();
    labels_ = ResultLabels{};
}

void PlanDocument::follow() {
    // Dropped first, so that lastPlan and lastOutcome give null when no run follows here.
    forgetRun();
    followPending_ = false;
    if (plan_.check() == RunStop::None && plan_.size() <= kFollowAtOnce) {
        runNow();
        return;
    }
    // 1000 entries have already run above; 1001 wait for runNow, while a plan that fails its check
    // waits for nothing.
    followPending_ = plan_.check() == RunStop::None;
    resetResults();
}

bool PlanDocument::runNow() {
    followPending_ = false;
    const std::optional<RunPlan> plan = plan_.runPlan();
    if (!plan) return false;
    lastPlan_ = *plan;
    const RunInput in = lastPlan_.input();
    sim_.run(in, outcome_, RunOptions{true});
    haveRun_ = true;
    formatSchedule(in, outcome_, schedule_);
    writeResults(outcome_.totals, labels_);
    return true;
}

void PlanDocument::step(const std::string& name, const std::string& key) {
    PlanSnapshot after = plan_.snapshot(&history_.current());
    const PlanSnapshot& now = history_.current();
    // A command that left the plan as it was (a box set to its own text) is no step.
    if (after.tags == now.tags && after.settings == now.settings && after.startState == now.startState &&
        after.sleepRows == now.sleepRows)
        return;
    history_.record(name, std::move(after), key);
    follow();
}

bool PlanDocument::apply(const EditResult& result, const std::string& name) {
    // Overwritten by each edit, so an earlier reason does not linger.
    editRefusal_ = result.refusal;
    if (result) step(name);
    return result.done;
}

std::string PlanDocument::entryName(std::size_t pos) const {
    const std::vector<PlanEntry>& e = plan_.entries();
    if (pos >= e.size()) return {};
    return e[pos].isUnit() ? unitDisplayName(e[pos].unit) : "Produktionsänderung";
}

bool PlanDocument::undo() {
    if (!history_.canUndo()) return false;
    // Restored without step, which could record the undo as a new step.
    plan_.restore(history_.undo());
    editRefusal_.clear();
    follow();
    return true;
}

bool PlanDocument::redo() {
    if (!history_.canRedo()) return false;
    plan_.restore(history_.redo());
    editRefusal_.clear();
    follow();
    return true;
}

} // namespace pw
