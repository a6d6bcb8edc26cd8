#pragma once
// How soon any valid order of a plan can reach the goal at the earliest.
#include "optimise/Optimiser.h"
#include <cstdint>
#include <optional>

namespace pw {

// A lower bound on the goal's primary figure over every valid order of the plan: the building,
// research or shipyard queue works its entries one after another, each at least as long as at
// the best factory levels the list reaches; and, when no stock may go below 0 (`debtAllowed`
// false), the mines must first make what the entries cost beyond the start stocks, each mine
// no faster than its best reachable building curve (its levels back to back as soon as queue
// and stocks allow). For the entry goal only that entry, its requirements and its queue count.
// Empty when the goal's entry does not exist.
std::optional<std::int64_t> lowerBound(const RunPlan& plan, const OptimiseGoal& goal, bool debtAllowed);

} // namespace pw
