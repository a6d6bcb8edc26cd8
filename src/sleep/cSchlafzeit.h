#pragma once
// One sleep period: a stretch of calendar time in which the player cannot click.
#include "util/DateTime.h"
#include <cstdint>

namespace pw {

class cSchlafzeit {
  public:
    void Init(DateTime theStartzeit, DateTime theEndzeit);
    // Startzeit < theCheckzeit <= Endzeit, in whole seconds.
    bool CheckifInside(DateTime theCheckzeit) const;
    // Endzeit - theInsertedDate in seconds; negative after the end.
    std::int64_t SecondsFrom_Insert_ToEnd(DateTime theInsertedDate) const;

    DateTime Startzeit{};
    DateTime Endzeit{};
};

// True when b lies at least one whole second after a.
bool IsAfter(DateTime a, DateTime b);

} // namespace pw
