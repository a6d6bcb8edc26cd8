#pragma once
// A plan file loaded and run without a window, as the menu's load command does: for the runner,
// and for laying another plan over the current one. What the load and the run would have said
// is kept in order, and the run's texts are formatted as the window shows them.
#include "compare/PlanCompare.h"
#include "model/Schedule.h"
#include "persist/Calendar.h"
#include "plan/Plan.h"
#include "sim/Run.h"
#include "sim/RunInputs.h"
#include "sim/RunText.h"
#include <optional>
#include <string>
#include <vector>

namespace pw {

struct FileRun {
    Plan plan;                        // as loaded (partly, when an item stopped the load)
    bool completed = false;           // loaded, and the run went through
    std::vector<RunMessage> messages; // the load's and the run's, every one as it came
    PlanOutcome run;                  // the run, when completed
    Schedule schedule;
    ResultLabels labels; // the design texts when the run did not go through
};

// `silent` leaves out the empty list's message, as the recovery at start-up does.
FileRun runFile(const std::string& path, bool silent);

// The inputs and the outcome (with facts) of a plan file's run.
struct PlanRun {
    RunPlan plan;
    RunOutcome outcome;
};

// nullopt when the file could not be loaded or its run stopped at a check; then `messages`
// holds what the load and the run raised. Silent about an empty list.
std::optional<PlanRun> runPlanFile(const std::string& path, std::vector<std::string>& messages);

// A completed run's schedule as a calendar file, named after the plan's file; the sleep
// periods as events of their own when asked.
CalendarFile runCalendar(const RunPlan& plan, const RunOutcome& outcome, const Units& units,
                         const std::string& planName, std::optional<std::int64_t> alarmLead, bool withSleep,
                         DateTime stampUtc);

// What the comparison reads of a completed run.
ComparedPlan comparedPlan(const RunPlan& plan, const RunOutcome& outcome);

} // namespace pw
