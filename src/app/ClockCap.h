#pragma once
// The end of the run's clock: event times are 32 bits, so a run cannot go past second
// 2147483647 (a little over 68 years). A start state whose job runs that long, or a level whose
// costs or build time no run can reach, puts every later entry at that second, and the stocks the
// run then shows mean nothing. Such a run is told as what it is, naming the job or entry to blame,
// instead of with the stocks it reports.
#include "model/Schedule.h"
#include "sim/Run.h"
#include <optional>
#include <string>

namespace pw {

// The message for a run from a start state (other than the empty planet) that reached the clock's
// end; nullopt for one that stayed before it, and for every run from the empty planet.
// schedule is the run's formatted schedule (its lines in start order).
std::optional<std::string> clockCapMessage(const RunPlan& plan, const RunOutcome& outcome,
                                           const Schedule& schedule);

} // namespace pw
