#pragma once
// Twenty unit objects over one shared state, as a run holds them, with full energy
// (Produktionsfaktor 1) unless a test says otherwise.
#include "model/Unit.h"
#include "sim/RunText.h"
#include "util/DateTime.h"
#include <vector>

namespace pw::test {

struct Economy {
    GlobaleVariablen g;
    Units units{g};
    std::vector<cSchlafzeit> sleepList;
    SleepPeriods sleep;

    Economy() {
        g.StartDate = makeDateTime(2007, 3, 5, 22, 30, 0).value(); // a Monday
        g.Produktionsfaktor = Currency::fromWhole(1);
        for (Unit& u : units)
            u.Init(0);
    }

    // Appends a sleep period to the list the units look at.
    void addSleep(const cSchlafzeit& p) {
        sleepList.push_back(p);
        sleep = SleepPeriods(sleepList);
        g.Schlafzeiten = &sleep;
    }

    Unit& operator[](UnitId id) { return units[id]; }
};

// The delay reason as the schedule line shows it.
inline std::string reasonText(const Unit& u) {
    return delayReasonText(u.VerzoegerungsGrund);
}
inline constexpr DelayReason kThreeMetal{DelayResource::Metall, 3};

inline Currency whole(std::int64_t v) {
    return Currency::fromWhole(v);
}
// Currency values as doubles, so that failures print readable numbers.
inline double val(Currency c) {
    return c.toDouble();
}

} // namespace pw::test
