#include "app/PlanRun.h"
#include "app/RecordingPlatform.h"
#include "app/Session.h"

namespace pw {

std::optional<PlanRun> runPlanFile(const ProgramFolder& folder, const std::string& path,
                                   std::vector<std::string>& messages) {
    RecordingPlatform platform; // questions are answered No
    Session session(folder, platform);
    const bool completed = session.LoadBauliste(path, true);
    for (const RecordedCall& m : platform.of("message"))
        messages.push_back(m.text);
    if (!completed || !session.lastPlan() || !session.lastOutcome()) return std::nullopt;
    return PlanRun{*session.lastPlan(), *session.lastOutcome()};
}

ComparedPlan comparedPlan(const RunPlan& plan, const RunOutcome& outcome) {
    return {plan.entries, outcome.finishSecond, outcome.totals.secsGone, outcome.totals.verbauteRessourcen,
            startCounters(plan.startState)};
}

} // namespace pw
