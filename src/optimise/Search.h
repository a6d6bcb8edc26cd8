#pragma once
// The search behind optimise(): the exhaustive walk over every valid order for small plans and
// the local search on several threads for the others, and the explanation of the result.
#include "optimise/Optimiser.h"

namespace pw {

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
