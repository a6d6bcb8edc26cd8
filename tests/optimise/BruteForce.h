#pragma once
// The brute force the optimiser's tests measure against: every order of each segment's multiset
// of units (the events stay in their places) that the dragging rules accept and that raises no
// message the original did not.
#include "PlanGen.h"
#include "support/ByHand.h"
#include <algorithm>
#include <utility>
#include <vector>

namespace pw::test {

inline RunOutcome runOf(const RunPlan& plan, const std::vector<PlanEntry>& entries) {
    RunInput in = plan.input();
    in.entries = entries;
    return simulate(in);
}

inline bool sameNotes(const RunOutcome& original, const RunOutcome& candidate) {
    if (candidate.negativeStocks() && !original.negativeStocks()) return false;
    return std::all_of(candidate.notes.begin(), candidate.notes.end(), [&](const RunNote& n) {
        return std::any_of(original.notes.begin(), original.notes.end(),
                           [&](const RunNote& o) { return o.kind == n.kind; });
    });
}

// Calls visit(order, run) for every such order; returns the original's run.
template <class Visit> RunOutcome forEachValidOrder(const RunPlan& plan, Visit visit) {
    std::vector<PlanEntry> order = plan.entries;
    std::vector<std::pair<std::size_t, std::size_t>> segs;
    for (std::size_t i = 0; i < order.size();) {
        if (!order[i].isUnit()) {
            ++i;
            continue;
        }
        const std::size_t b = i;
        while (i < order.size() && order[i].isUnit())
            ++i;
        segs.emplace_back(b, i);
    }
    auto less = [](const PlanEntry& a, const PlanEntry& b) { return a.unit < b.unit; };
    for (auto [b, e] : segs)
        std::sort(order.begin() + b, order.begin() + e, less);
    const RunOutcome original = runOf(plan, plan.entries);
    for (;;) {
        if (buildsByHand(order, plan.startState, Events::Applied)) {
            const RunOutcome out = runOf(plan, order);
            if (sameNotes(original, out)) visit(order, out);
        }
        // Odometer over the segments: the last one turns fastest.
        std::size_t s = segs.size();
        while (s > 0) {
            auto [b, e] = segs[s - 1];
            if (std::next_permutation(order.begin() + b, order.begin() + e, less)) break;
            --s; // wrapped round to sorted; carry into the previous segment
        }
        if (s == 0) return original;
    }
}

} // namespace pw::test
