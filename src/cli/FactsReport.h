#pragma once
// The run's facts as the runner prints them with --facts: an E line per entry in list order and
// an S line per event in the order the run processed them.
#include "model/Schedule.h"
#include "sim/Run.h"
#include <ostream>
#include <string>
#include <vector>

namespace pw {

// The names of the causes in the E lines: ressourcen, warteschlange, ausbau, voraussetzung,
// schlafzeit, klickpuffer.
const char* waitCauseName(WaitCause cause);
// "123.4500", "-0.0001": four decimals and a point.
std::string fixedPointText(Currency c);
// The reason text a schedule tag carries after " | "; empty where it has none.
std::string reasonOfTag(const std::string& tag);

// Tab-separated records, one a line; the fields already escaped as --tsv escapes them.
// `schedule` is formatted from the outcome, which the run of `entries` gave with its facts.
std::vector<std::vector<std::string>> factsRecords(std::span<const PlanEntry> entries,
                                                   const RunOutcome& outcome, const Schedule& schedule);

} // namespace pw
