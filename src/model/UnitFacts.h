#pragma once
// What every part of the program says about a unit, read from its table row: its names, the
// texts of its list entry and its schedule line, and the level (or number) the k-th entry of it
// reaches on a planet: the planet's start count plus k. The list, the schedule, the comparison
// and the optimiser all number entries with these, so that they never disagree.
#include "model/StartState.h"
#include "model/UnitTable.h"
#include <array>
#include <cstdint>
#include <string>

namespace pw {

// Per UnitId: a level or a number of units.
using UnitCounters = std::array<std::int64_t, kUnitCount>;

// The counters a list starts from on this planet: its levels, and one more for a unit whose job
// is running in a queue (it is paid for, so its level is there before any entry of the list).
UnitCounters startCounters(const StartState& start);

// The level the `occurrence`-th entry of the unit reaches (1 for the first entry of it).
std::int64_t entryLevel(const UnitCounters& start, UnitId id, std::int64_t occurrence);

// Ships, defence and satellites are counted; buildings and research have levels.
bool isCounted(UnitId id);

// «Metallmine», «Kleiner Transporter»
std::string unitDisplayName(UnitId id);
// «Kristallmine Stufe 5», «Solarsatellit Nr. 3», «Kleine Schildkuppel»
std::string entryDisplayName(UnitId id, std::int64_t level);
// The build list's text of an entry: «MetallMine Stufe: 5», «Kleine Schildkuppel»
std::string listEntryText(UnitId id, std::int64_t level);
// The schedule line's text: «Metallmine: 5», «Kleine Schildkuppel»; appended to `out`, which
// keeps its memory from line to line.
void appendScheduleText(std::string& out, UnitId id, std::int64_t level);
std::string scheduleText(UnitId id, std::int64_t level);

} // namespace pw
