#pragma once
// The session fixture, started on Monday 05.03.2007 22:30 and filled by dropping tiles as the
// user does.
#include "support/SessionFixture.h"
#include <string>
#include <vector>

namespace pw::test {

struct Palette : SessionFixture {
    Palette() { startOnMonday2230(); }

    // Drops every code in order; "X:m:k:d" appends a production-factor event with those steps.
    void fill(const std::vector<std::string>& items) {
        for (const std::string& item : items) {
            if (item.rfind("X:", 0) == 0) {
                const auto a = item.find(':', 2), b = item.find(':', a + 1);
                addEvent(std::stoi(item.substr(2, a - 2)), std::stoi(item.substr(a + 1, b - a - 1)),
                         std::stoi(item.substr(b + 1)));
            } else {
                session().LV_Bauliste_DragDrop(unitByCode(item).value());
            }
        }
    }
    void dropTimes(UnitId id, int n) {
        for (int i = 0; i < n; ++i)
            session().LV_Bauliste_DragDrop(id);
    }
    const BuildList& list() const { return session().buildList(); }
    const BuildEntry& last() const { return list().entries().back(); }
};

} // namespace pw::test
