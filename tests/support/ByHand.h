#pragma once
// The optimiser's and composer's tests check every list they get as the user would have built
// it: entry by entry through the palette's check, without the engine that made the list.
#include "buildlist/BuildList.h"
#include "buildlist/Hints.h"
#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include <map>
#include <string>
#include <vector>

namespace pw::test {

// What a production factor event in the list means: the composer never writes one.
enum class Events { Refused, Applied };

// True when every unit entry could have been dragged onto the list built so far.
inline bool buildsByHand(const std::vector<PlanEntry>& entries, const StartState& start, Events events) {
    GlobaleVariablen g;
    Units units(g);
    BuildList list;
    list.setStartState(start, units);
    for (const PlanEntry& e : entries) {
        if (!e.isUnit()) {
            if (events == Events::Refused) return false;
            list.appendEvent("GX:" + std::to_string(e.steps[0]) + ":" + std::to_string(e.steps[1]) + ":" +
                                 std::to_string(e.steps[2]),
                             units);
            continue;
        }
        if (!CheckIcon(e.unit, list, units).allowed) return false;
        list.append(e.unit, units);
    }
    return true;
}

// The events at their places, each segment the same multiset of units.
inline bool sameSegments(const std::vector<PlanEntry>& a, const std::vector<PlanEntry>& b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    while (i < a.size()) {
        if (!a[i].isUnit()) {
            if (!(a[i] == b[i])) return false;
            ++i;
            continue;
        }
        std::map<int, int> count;
        for (; i < a.size() && a[i].isUnit(); ++i) {
            if (!b[i].isUnit()) return false;
            ++count[static_cast<int>(a[i].unit)];
            --count[static_cast<int>(b[i].unit)];
        }
        for (const auto& [u, n] : count)
            if (n != 0) return false;
    }
    return true;
}

} // namespace pw::test
