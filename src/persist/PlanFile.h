#pragma once
// Plan files (.pwf): the settings of the settings panel, the build list and the sleep periods
// in one INI file. Reading checks the whole file before anything is applied.
#include "compose/Target.h"
#include "model/StartState.h"
#include "sleep/SleepEditor.h"
#include "util/AtomicFile.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

struct PlanData {
    std::int32_t klickPuffer = 5;
    std::string uniStartZeitTag, uniStartZeitMonat, uniStartZeitJahr, uniStartZeitStunden,
        uniStartZeitMinuten;
    std::string tempMax;
    std::string showDesc = "1";
    bool speedfaktorX2 = false;
    std::vector<std::string> items; // build-list tags, in order
    std::vector<SleepRow> sleepRows;
    StartState startState;       // [Startzustand]; a file without it starts from the empty planet
    std::vector<Target> targets; // [Ziel]; none in a file without it
};

// Item_001 ... Item_999, Item_1000
std::string planItemKey(const char* prefix, std::size_t n);

// nullopt for a missing, unreadable or damaged file (numeric keys missing, not numeric or out
// of range, a sleep row that is no date, an event whose steps are not 0..10). Entry codes are
// not judged here: an unknown code stops the replay where it stands.
// With `problem`, what stopped the reading is written there, in German, for the user
// ("[Bauliste] ItemCount fehlt oder ist keine Zahl von 0 bis 9999").
std::optional<PlanData> readPlanFile(const std::string& path, std::string* problem = nullptr);
// Whether a build-list item names a unit or a production change (its tag may still be damaged).
bool isPlanItem(std::string_view item);
// Where a file's first entry stands that is neither a unit nor a production change, for the
// details of the load's box («[Bauliste] Item_004 ist kein bekannter Eintrag: XY» and its line);
// empty when every entry is known or the file cannot be read.
std::string unknownEntryProblem(const std::string& path);
// Writes every key over the file's previous content, leaving other keys (a longer list's
// surplus entries) as they were; the file is replaced crash-safely in one step. The start state
// is written only when it is not the empty planet or the file has the section already, so a
// plan that never used it keeps the bytes of a file without it; the target likewise. Where keeping the other
// keys would make a file over the reader's budget, only the plan is written.
bool writePlanFile(const std::string& path, const PlanData& plan);
// writePlanFile for a file the user named (the save dialog): a device or FIFO at path is
// written through, never replaced (writeOutputFile).
OutputStatus savePlanFile(const std::string& path, const PlanData& plan);
// A new plan file made from another one in one write: base (the bytes of the plan it comes from,
// every section and key of it) with plan's keys set over them, written to path as
// writeOutputFile does. A kill leaves path as it was or the finished file, never a copy of base.
OutputStatus writePlanFileOver(const std::string& path, std::string_view base, const PlanData& plan);
// The plan alone, without reading what stands at path: the last save when memory ran out.
bool writeFreshPlanFile(const std::string& path, const PlanData& plan);

} // namespace pw
