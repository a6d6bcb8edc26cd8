#include "app/ClockCap.h"
#include "sim/EventList.h"

namespace pw {
namespace {

constexpr std::int64_t kEnd = EventList::kMaxTime;
constexpr const char* kEndOfTime = "Ende der Zeit";
constexpr const char* kWhichTime = ", die die Simulation rechnen kann (2147483647 Sekunden, gut 68 Jahre)";

const std::optional<QueueJob>& jobOf(const StartState& s, char queue) {
    return queue == 'F' ? s.forschung : (queue == 'W' ? s.werft : s.gebaeude);
}

// The queue's job from the start state holds it to the clock's end: free one second and the click
// buffer after its finish, as for any entry.
bool jobHoldsToTheEnd(const RunPlan& plan, char queue) {
    const std::optional<QueueJob>& job = jobOf(plan.startState, queue);
    return job && job->remaining + 1 + plan.klickPuffer >= kEnd;
}

std::string jobName(UnitId id) {
    std::string name(unitKind(id).linePrefix);
    while (!name.empty() && (name.back() == ' ' || name.back() == ':'))
        name.pop_back();
    return name;
}

} // namespace

std::optional<std::string> clockCapMessage(const RunPlan& plan, const RunOutcome& outcome,
                                           const Schedule& schedule) {
    // A plan from the empty planet keeps the run's own reports as they always were, the stocks of
    // a run that ran into the end included.
    if (plan.startState.isEmptyPlanet()) return std::nullopt;
    // The first line in start order that starts or finishes at the end is the one to blame, or
    // the start state's job that kept its queue busy until then.
    for (std::size_t i = 0; i < outcome.schedule.size() && i < schedule.lines.size(); ++i) {
        const ScheduleRecord& r = outcome.schedule[i];
        if (r.entry >= plan.entries.size() || r.entry >= outcome.finishSecond.size()) break;
        const bool startsAtEnd = r.second >= kEnd;
        if (!startsAtEnd && outcome.finishSecond[r.entry] < kEnd) continue;
        const std::string line = "\"" + schedule.lines[i].text + "\"";
        const char queue = queueOf(plan.entries[r.entry]);
        if (startsAtEnd && jobHoldsToTheEnd(plan, queue)) {
            const UnitId job = jobOf(plan.startState, queue)->unit;
            return "Der laufende Auftrag \"" + jobName(job) +
                   "\" aus dem Startzustand belegt die Warteschlange bis zum " + kEndOfTime + kWhichTime +
                   ": " + line + " und alles danach könnte erst später beginnen...";
        }
        return line + (startsAtEnd ? " könnte erst nach dem " : " würde erst nach dem ") + kEndOfTime +
               (startsAtEnd ? " beginnen" : " fertig") + kWhichTime + "...";
    }
    return std::nullopt;
}

} // namespace pw
