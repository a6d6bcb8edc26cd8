#include "sleep/cSchlafzeit.h"

#include "util/Numeric.h"

namespace pw {

void cSchlafzeit::Init(DateTime theStartzeit, DateTime theEndzeit) {
    Startzeit = theStartzeit;
    Endzeit = theEndzeit;
}

bool cSchlafzeit::CheckifInside(DateTime theCheckzeit) const {
    // The start belongs to the free time before the period, the end to the period.
    return IsAfter(Startzeit, theCheckzeit) && !IsAfter(Endzeit, theCheckzeit);
}

std::int64_t cSchlafzeit::SecondsFrom_Insert_ToEnd(DateTime theInsertedDate) const {
    return satSub(Endzeit.secs, theInsertedDate.secs);
}

bool IsAfter(DateTime a, DateTime b) {
    return satSub(b.secs, a.secs) > 0;
}

} // namespace pw
