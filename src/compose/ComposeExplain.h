#pragma once
// The explanation of a composed list.
#include "compose/Composer.h"
#include <functional>
#include <span>

namespace pw {

struct ExplainInput {
    const RunPlan& plan;
    const std::vector<PlanEntry>& entries;     // the composed list
    std::int64_t duration = 0;                 // its «Dauer»
    const std::vector<PlanEntry>& requirement; // the requirement list
    UnitCounters base{};
    std::function<bool(std::span<const PlanEntry>)> fits; // a valid answer's list
};

// Each entry beyond the requirement list's count of its unit, with the «Dauer» it saves.
std::vector<EconomyEntry> explainEconomy(const ExplainInput& in);
// What holds the finish back: the last entry to finish and, step by step, what it waited for.
std::vector<std::string> explainLimits(const ExplainInput& in);

} // namespace pw
