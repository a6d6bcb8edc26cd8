#pragma once
// The planet as it stands when the plan begins: levels and numbers built, stocks, and what each
// queue is building now. The default is the empty planet every plan started from before.
#include "model/UnitTable.h"
#include <array>
#include <cstdint>
#include <optional>

namespace pw {

// A job already paid for and running at second 0; it finishes `remaining` seconds later.
struct QueueJob {
    UnitId unit = UnitId::MetallMine;
    std::int64_t remaining = 0;
    friend bool operator==(const QueueJob&, const QueueJob&) = default;
};

struct StartState {
    std::array<std::int64_t, kUnitCount>
        levels{}; // by UnitId: level of a building or research, number of a ship
    std::int64_t metall = 500, kristall = 500, deuterium = 0; // whole units
    // At most one job per queue: buildings ('G'), research ('F'), shipyard ('W').
    std::optional<QueueJob> gebaeude, forschung, werft;

    std::int64_t level(UnitId id) const { return levels[static_cast<std::size_t>(id)]; }
    bool isEmptyPlanet() const { return *this == StartState{}; }
    friend bool operator==(const StartState&, const StartState&) = default;
};

} // namespace pw
