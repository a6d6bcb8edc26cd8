#pragma once
// What the palette shows when the pointer passes over a unit icon: its cost and energy
// change when the plan allows it, or what is missing.
#include "buildlist/BuildList.h"
#include "model/PlanEntry.h"
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pw {

struct IconHint {
    std::string tooltip;
    bool allowed = true;    // open hand and drag, or no-drop and no drag
    bool setsCursor = true; // the mines and the solar plant keep their start cursor and drag mode
};

IconHint CheckIcon(UnitId id, const BuildList& list, const Units& units);

// The dragging rules on their own: why the unit may not be appended to a list whose unit
// counters are `counters` (the refusal the icon's tooltip shows), or empty when it may. The icon
// check and the optimiser both decide with this one function.
std::string_view dragRefusal(UnitId id, const UnitCounters& counters);

// The first entry of a plan that the dragging rules would not have let the user append, when
// the list is built in this order from `counters` (the empty list: all zero).
struct RuleBreak {
    std::size_t index = 0; // into the entries
    UnitId unit = UnitId::MetallMine;
    std::string_view refusal; // the icon's message, with its blanks
};
std::optional<RuleBreak> firstRuleBreak(std::span<const PlanEntry> entries, UnitCounters counters = {});

} // namespace pw
