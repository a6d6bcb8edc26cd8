#pragma once
// Two plans side by side: which entries both plans contain, and how much sooner or later each
// of them is finished. An entry is the same in both plans when it is the same unit and the same
// occurrence of it (the third metal mine in one plan is the third in the other); production-factor
// changes are matched by their occurrence alone. Finish times are measured from each plan's own
// start, so plans that begin on different days compare fairly.
#include "model/PlanEntry.h"
#include "model/UnitFacts.h"
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pw {

// What the comparison reads of one plan after its run.
struct ComparedPlan {
    std::span<const PlanEntry> entries;
    std::span<const std::int64_t> finishSecond; // per entry, seconds after the plan's start
    std::int64_t duration = 0;                  // seconds the whole plan takes
    std::int64_t verbauteRessourcen = 0;        // resources spent; a point is 1000 of them
    UnitCounters start{};                       // the planet's counters the entries are numbered from
};

struct SharedEntry {
    std::size_t current = 0, other = 0; // positions in each plan's list
    PlanEntry entry;
    std::int64_t occurrence = 1; // 1 for the first of its kind
    std::int64_t level = 1;      // of a unit: the level (or number) it reaches in the current plan
    std::int64_t finishCurrent = 0, finishOther = 0;
    // Positive: the current plan finishes it later than the other.
    std::int64_t difference() const { return finishCurrent - finishOther; }
};

struct PlanComparison {
    std::vector<SharedEntry> shared;     // in the current plan's list order
    std::int64_t durationDifference = 0; // current minus other
    std::int64_t pointsDifference = 0;   // in spent resources, current minus other
    bool sharesNothing() const { return shared.empty(); }
};

PlanComparison comparePlans(const ComparedPlan& current, const ComparedPlan& other);

// "+00:41:10", "−01:02:00" (a real minus sign), "±00:00:00"; hours grow past 24 as needed.
std::string differenceText(std::int64_t seconds);
// The entry as the current plan's schedule names it ("Metallmine: 13" for the third metal mine
// on a planet with ten, "Raketenwerfer Nr: 5"); "Kleine Schildkuppel (2.)" and
// "Produktionsänderung (2.)" by their occurrence.
std::string sharedEntryLabel(const SharedEntry& e);

} // namespace pw
