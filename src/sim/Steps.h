#pragma once
// The economy between two events, as every step of a run applies it.
#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include <cstdint>

namespace pw {

// The energy balance, the production factor and the mines' hourly rates from the levels and
// factors as they stand.
void RefreshEnergie(GlobaleVariablen& g, Units& units);
// Lets the mines produce for a step (a start's step includes the click buffer) and moves the
// clock on; a negative step takes the production back.
void PasstimeAll(GlobaleVariablen& g, Units& units, std::int64_t& SecondsToPass, bool IsStart,
                 std::int32_t klickPuffer);

} // namespace pw
