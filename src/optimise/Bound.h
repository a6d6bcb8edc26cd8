#pragma once
// How soon any valid order of a plan can reach the goal at the earliest.
#include "optimise/Optimiser.h"
#include <cstdint>
#include <optional>

namespace pw {

// A lower bound on the goal's primary figure over every valid order of the plan: the building,
// research or shipyard queue works its entries one after another, each at least as long as at
// the best factory levels the list reaches up to the next production-factor event after it (a
// robotics factory's level at the level below it); and, when no stock may go below 0 (`debtAllowed`
// false), the entries must be paid from what the mines make. Between two production-factor
// events the mines' and solar plant's levels of that part of the list are built one after
// another in the building queue as soon as queue and stocks allow, the events' factors apply
// and every mine makes no more than the energy produced lets it; the rest of that part is paid
// by the next event. A start whose resources come inside a sleep period waits for its end; with
// `reached` given, an event that comes late does so either within a span of its part's start or
// with the stock some start waited for all but spent. For the entry goal only that entry, its
// requirements and what comes before its part of the list count. `reached`: the figure of an
// order known to be valid (the original's), which lets the bound leave aside what comes only
// later. Empty when the goal's entry does not exist.
std::optional<std::int64_t> lowerBound(const RunPlan& plan, const OptimiseGoal& goal, bool debtAllowed,
                                       std::optional<std::int64_t> reached = std::nullopt);

// A lower bound on the «Dauer» of any list from the plan's start state that builds every unit
// at least from the levels `from` up to `to` (and whatever else it likes): its mines must pay
// for themselves level by level, at any number of satellites and the factories at their best.
std::int64_t composeEconomyBound(const RunPlan& plan, const UnitCounters& from, const UnitCounters& to);

} // namespace pw
