#pragma once
// The search behind optimise(): the exhaustive walk over every valid order for small plans and
// the local search on several threads for the others, and the explanation of the result.
#include "optimise/Optimiser.h"

namespace pw {

// One thread's runs. A workspace that ran a plan with a start state starts the next such run
// from a stale entry counter (sim/Simulation.cpp, Work::reset leaves nextEntry), so for those
// plans every run gets a fresh workspace; the empty planet reuses one.
class Runs {
  public:
    explicit Runs(const RunPlan& plan) : fresh_(!plan.startState.isEmptyPlanet()) {}
    void run(const RunInput& in, RunOutcome& out) {
        if (fresh_ || !sim_) sim_.emplace();
        sim_->run(in, out);
    }

  private:
    bool fresh_;
    std::optional<Simulation> sim_;
};

struct SearchSetup {
    const RunPlan& plan;
    const OptimiseGoal& goal;
    const OptimiseOptions& options;
    const RunOutcome& original;
    Score originalScore;
};

struct SearchOutcome {
    bool improved = false;          // entries holds an order that scores better than the original
    std::vector<PlanEntry> entries; // valid by the dragging rules, keeps the outcome rules
    std::uint64_t evaluations = 0;
    bool stopped = false;    // the flag or the time budget ended it
    bool exhaustive = false; // every valid order was evaluated
};

SearchOutcome search(const SearchSetup& setup);

// The entries that moved most, each with the change in «Dauer» when it alone goes back to its
// old place in the optimised order.
std::vector<MovedEntry> explainMoves(const RunPlan& plan, const std::vector<PlanEntry>& optimised,
                                     const RunOutcome& optimisedOutcome, std::size_t count);

} // namespace pw
