#pragma once
// The search behind optimise(): the exhaustive walk over every valid order for small plans, the
// local search on several threads for the others, a branch and bound after it that can prove
// short lists beyond the walk, and the explanation of the result.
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
    bool exhaustive = false; // every valid order was evaluated or bounded below the answer
};

SearchOutcome search(const SearchSetup& setup);

// Before a branch and bound, a local search finds it a good incumbent: at most this many
// evaluations per movable entry, and at most this share of an evaluation budget.
constexpr std::uint64_t kLocalPerEntry = 2000;
constexpr double kLocalShare = 0.3;

// The entries that moved, farthest first, each with the change in the goal's figure when it alone
// goes back to its old place in the optimised order (up to options.explanationRuns of them).
std::vector<MovedEntry> explainMoves(const RunPlan& plan, const OptimiseGoal& goal,
                                     const std::vector<PlanEntry>& optimised,
                                     const RunOutcome& optimisedOutcome, const OptimiseOptions& options);

} // namespace pw
