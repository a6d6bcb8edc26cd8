#pragma once
// What the palette shows when the pointer passes over a unit icon: its cost and energy
// change when the plan allows it, or what is missing.
#include "buildlist/BuildList.h"
#include <string>

namespace pw {

struct IconHint {
    std::string tooltip;
    bool allowed = true;    // open hand and drag, or no-drop and no drag
    bool setsCursor = true; // the mines and the solar plant keep their start cursor and drag mode
};

IconHint CheckIcon(UnitId id, const BuildList& list, const Units& units);

} // namespace pw
