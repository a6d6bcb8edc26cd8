#pragma once
// A target: levels of buildings and research and numbers of ships and defence the planet must
// have when the list is done, counted from the start state on (absolute, not additions). What
// the dragging rules ask before the targets can be built follows from the unit table.
#include "buildlist/BuildList.h"
#include "model/PlanEntry.h"
#include "model/StartState.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

struct Target {
    UnitId unit = UnitId::MetallMine;
    std::int64_t count = 1; // the level or number to reach, 1 or more
    friend bool operator==(const Target&, const Target&) = default;
};

// The most a target may ask: what a list of the longest length could add to an empty planet.
inline constexpr std::int64_t kMaxTargetCount = 9999999;

// "WKT:5,FL:3" (blanks around the parts allowed). On failure `error` names the part.
struct TargetParse {
    std::optional<std::vector<Target>> targets; // one per unit, in the order given
    std::string error;                          // German
};
TargetParse parseTargets(std::string_view text);
// "WKT:5,FL:3"
std::string targetsText(const std::vector<Target>& targets);
// «Kleiner Transporter 5», «Lasertechnik Stufe 3»
std::string targetDisplayName(const Target& t);

// The level or number each unit must reach so that every target can be appended to a list that
// starts from `start`: the targets and, repeatedly, the dragging rules' requirements of every
// unit that still needs an entry. By UnitId; never below `start`.
UnitCounters requiredCounters(const std::vector<Target>& targets, const UnitCounters& start);
// True when the counters reach every target.
bool targetsMet(const std::vector<Target>& targets, const UnitCounters& counters);
// Why the targets cannot be reached from this start state at all (a second small shield dome,
// more entries than a list holds), or empty.
std::string targetRefusal(const std::vector<Target>& targets, const StartState& start);

// The plain answer: the requirements in an order the dragging rules allow, then the targets.
std::vector<PlanEntry> requirementList(const std::vector<Target>& targets, const StartState& start);

} // namespace pw
