#pragma once
// Twenty unit objects over one shared state, as a run holds them, with full energy
// (Produktionsfaktor 1) unless a test says otherwise.
#include "model/Unit.h"
#include "util/DateTime.h"

namespace pw::test {

struct Economy {
    GlobaleVariablen g;
    Schedule schedule;
    Units units{g, schedule};

    Economy() {
        g.StartDate = makeDateTime(2007, 3, 5, 22, 30, 0).value(); // a Monday
        g.Produktionsfaktor = Currency::fromWhole(1);
        for (Unit& u : units)
            u.Init(0);
    }

    Unit& operator[](UnitId id) { return units[id]; }
};

inline Currency whole(std::int64_t v) {
    return Currency::fromWhole(v);
}
// Currency values as doubles, so that failures print readable numbers.
inline double val(Currency c) {
    return c.toDouble();
}

} // namespace pw::test
