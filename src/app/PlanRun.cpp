/*
 * Takes a plan file from loading through its run to texts a caller can show, and turns a finished
 * run into a calendar or a comparison. runFile stops at the first failed stage and leaves
 * completed false, with what it has so far in the FileRun; runPlanFile reduces that to the plan
 * and outcome, or nothing. runCalendar and comparedPlan need a plan together with the outcome of
 * its own run.
 */
#include "app/PlanRun.h"
#include "app/ClockCap.h"

namespace pw {
namespace {

RunMessage critical(const std::string& text) {
    return RunMessage{false, text, Simulation::kErrorTitle, MsgIcon::Critical, {}};
}

} // namespace

FileRun runFile(const std::string& path, bool silent) {
    FileRun r;
    if (loadPlanFile(path, r.plan) != LoadStop::None) {
        r.messages.push_back(critical(kLoadFailed));
        return r;
    }
    r.run = r.plan.run();
    if (!r.run.ran()) {
        // silent drops the message for an empty list only; completed stays false, so the caller
        // still learns that nothing ran.
        if (!(silent && r.run.stop == RunStop::EmptyList))
            r.messages.push_back(critical(runStopMessage(r.run.stop)));
        return r;
    }
    formatSchedule(r.run.plan.input(), r.run.outcome, r.schedule);
    r.labels = formatResults(r.run.outcome.totals);
    // A run at the clock's end stops at that check: its one message instead of the stocks it shows.
    if (const auto end = clockCapMessage(r.run.plan, r.run.outcome, r.schedule)) {
        r.messages.push_back(critical(*end));
        return r;
    }
    r.completed = true;
    const std::vector<RunMessage> said = runMessages(r.run.outcome);
    r.messages.insert(r.messages.end(), said.begin(), said.end());
    return r;
}

std::optional<PlanRun> runPlanFile(const std::string& path, std::vector<std::string>& messages) {
    FileRun r = runFile(path, true);
    // With silent set above, an empty list gives nullopt and no text. Messages marked beep are
    // left out; the others are added after what the caller's vector already holds.
    for (const RunMessage& m : r.messages)
        if (!m.beep) messages.push_back(m.text);
    if (!r.completed) return std::nullopt;
    return PlanRun{std::move(r.run.plan), std::move(r.run.outcome)};
}

CalendarFile runCalendar(const RunPlan& plan, const RunOutcome& outcome, const Units& units,
                         const std::string& planName, std::optional<std::int64_t> alarmLead, bool withSleep,
                         DateTime stampUtc) {
    CalendarPlan c;
    c.planName = planName;
    c.clicks = calendarClicks(plan.input(), outcome, units);
    if (withSleep) c.sleepPeriods = plan.sleep.periods();
    c.alarmLead = alarmLead;
    c.stampUtc = stampUtc;
    return makeCalendar(c);
}

ComparedPlan comparedPlan(const RunPlan& plan, const RunOutcome& outcome) {
    return {plan.entries, outcome.finishSecond, outcome.totals.secsGone, outcome.totals.verbauteRessourcen,
            startCounters(plan.startState)};
}

} // namespace pw
