#pragma once
// The texts of a run, formatted from its outcome after the run: schedule lines, result labels
// and the messages the user is shown. The bytes are those the window has always shown.
#include "model/Schedule.h"
#include "sim/Run.h"
#include "sim/RunInputs.h"
#include "util/Message.h"
#include <string>
#include <vector>

namespace pw {

// "Keine Verzögerung wegen der Ressourcen!" or "Es fehlten: 123 Metall"
std::string delayReasonText(const DelayReason& reason);
// "Metallmine: 3", "Kleine Schildkuppel", "100% 50% 0%"
std::string scheduleLineText(const PlanEntry& entry, const ScheduleRecord& record);
// The schedule's lines, in start order; the schedule is cleared first.
void formatSchedule(const RunInput& in, const RunOutcome& out, Schedule& schedule);
ResultLabels formatResults(const RunTotals& totals);
// The same, written over the labels' previous texts (whose strings keep their memory).
void writeResults(const RunTotals& totals, ResultLabels& labels);

// A message box or a beep, as the session plays them.
struct RunMessage {
    bool beep = false;
    std::string text, title;
    MsgIcon icon = MsgIcon::None;
    std::string details; // the box's details: which entry, which resource
};
std::vector<RunMessage> runMessages(const RunOutcome& out);
// The window's way of showing them: one box per title, in the order of first appearance, the
// repeats counted in it; the beeps of one run sound once, where the first one came.
std::vector<RunMessage> foldRunMessages(const std::vector<RunMessage>& messages);

} // namespace pw
