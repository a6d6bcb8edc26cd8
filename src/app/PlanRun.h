#pragma once
// A plan file run on its own, for laying it over the current plan: loaded into a session of its
// own with its own settings and sleep periods, silently, so that the current session is not
// touched. What the load or the run would have said is kept as text.
#include "app/ProgramFolder.h"
#include "compare/PlanCompare.h"
#include "sim/Run.h"
#include <optional>
#include <string>
#include <vector>

namespace pw {

struct PlanRun {
    RunPlan plan;
    RunOutcome outcome; // with the run's facts
};

// nullopt when the file could not be loaded or its run stopped at a check; then `messages`
// holds what the load and the run raised.
std::optional<PlanRun> runPlanFile(const ProgramFolder& folder, const std::string& path,
                                   std::vector<std::string>& messages);

// What the comparison reads of a completed run.
ComparedPlan comparedPlan(const RunPlan& plan, const RunOutcome& outcome);

} // namespace pw
