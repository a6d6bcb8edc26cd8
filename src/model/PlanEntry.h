#pragma once
// One entry of the build list as the run and the optimiser read it: a unit, or a change of the
// mines' production factors with its three steps. The list's texts ("GM", "GX:5:10:0") are
// turned into these once, when the entry is appended or loaded.
#include "model/UnitTable.h"
#include <array>
#include <cstdint>

namespace pw {

struct PlanEntry {
    enum class Kind : std::uint8_t { Unit, FactorChange };
    Kind kind = Kind::Unit;
    UnitId unit = UnitId::MetallMine;              // Kind::Unit
    std::array<std::uint8_t, 3> steps{10, 10, 10}; // Kind::FactorChange: metal, crystal, deuterium, 0..10

    static constexpr PlanEntry ofUnit(UnitId id) { return PlanEntry{Kind::Unit, id, {10, 10, 10}}; }
    static constexpr PlanEntry factorChange(std::uint8_t metal, std::uint8_t crystal, std::uint8_t deut) {
        return PlanEntry{Kind::FactorChange, UnitId::MetallMine, {metal, crystal, deut}};
    }
    bool isUnit() const { return kind == Kind::Unit; }
    friend bool operator==(const PlanEntry&, const PlanEntry&) = default;
};

// The queue an entry is built in ('G', 'F' or 'W'); an event counts as the building queue's.
inline char queueOf(const PlanEntry& e) {
    return e.isUnit() ? unitKind(e.unit).queue : 'G';
}

// A queue's place in tables of the three: 0 buildings, 1 research, 2 shipyard.
constexpr std::uint8_t queueIndex(char queue) {
    return queue == 'F' ? 1 : (queue == 'W' ? 2 : 0);
}

} // namespace pw
