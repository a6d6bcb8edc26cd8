#pragma once
// The economy as a table: one row per unit kind with everything that differs between the
// twenty kinds (codes, names, texts, cost rule and constants, readiness checks, palette hints).
// How a unit looks in the window (pictures, widget names) is the window's own table.
// The behaviour that groups of kinds share lives in Unit.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pw {

// In the order in which a run creates and initialises the objects.
enum class UnitId : std::uint8_t {
    DeuteriumMine,
    KristallMine,
    MetallMine,
    SolarKraftWerk,
    RoboterFabrik,
    RaumschiffWerft,
    Forschungslabor,
    Solarsatellit,
    Raketenwerfer,
    LeichterLaser,
    SchwererLaser,
    Energietechnik,
    Verbrennungstriebwerktechnik,
    Lasertechnik,
    Spionagesonde,
    LeichterJaeger,
    SpionageTechnik,
    KleinerTransporter,
    Schildtechnik,
    KleineSchildkuppel
};
inline constexpr std::size_t kUnitCount = 20;

enum class UnitGroup : std::uint8_t { Mine, SolarPlant, Satellite, Building, Research, ShipOrDefence };
enum class CostRule : std::uint8_t { Power, Doubling, Constant }; // a*q^(L+1), a*2^L, a
enum class BusyCheck : std::uint8_t { None, ShipyardQueue, ResearchQueue, LabUpgrading, ShipyardUpgrading };
enum class DeutCheck : std::uint8_t { PlantAndMine, ProductionRobo, ProductionLab };
enum class EnergyHint : std::uint8_t { None, MineUse, PlantGain, SatelliteGain };

struct Requirement {
    UnitId unit;
    std::int64_t level;
};

// What the palette shows when an icon's requirements are missing.
struct HintRule {
    std::array<Requirement, 3> reqs{};
    std::uint8_t reqCount = 0;
    // Two requirements with three messages: both, only the first, only the second missing.
    // Otherwise `single` is the one message.
    bool pairMessages = false;
    std::string_view single, both, onlyA, onlyB;
};

struct UnitKind {
    UnitId id;
    std::string_view className; // "cMetallMine"
    std::string_view code;      // "GM"
    // The unit's name in sentences («Eintrag 3 (Roboterfabrik)») and to assistive technology;
    // the short one is the tile's caption under its picture.
    std::string_view fullName;  // "Kleiner Transporter"
    std::string_view shortName; // "Kl. Transport."
    UnitGroup group;
    char queue; // 'G', 'F', 'W'
    // Schedule line: prefix + next level; numbered=false means the prefix alone.
    std::string_view linePrefix;
    bool numbered = true;
    CostRule rule;
    std::int64_t aMetall, aKristall, aDeuterium;
    double q = 0; // the growth of CostRule::Power
    // Readiness before the resources are looked at: what the run checks.
    BusyCheck busy;
    std::array<Requirement, 3> prereqs{};
    std::uint8_t prereqCount = 0;
    DeutCheck deut;
    // Build list and palette.
    std::string_view descPrefix;  // "MetallMine Stufe: "; the fixed text when numbered is false
    std::string_view tooltipName; // the tooltip's first part, " Metallmine  |  "
    EnergyHint energyHint = EnergyHint::None;
    HintRule hint{}; // what the palette asks for before a tile can be dragged
};

const std::array<UnitKind, kUnitCount>& unitTable();
inline const UnitKind& unitKind(UnitId id) {
    return unitTable()[static_cast<std::size_t>(id)];
}
// Exact, case-sensitive match of the twenty codes.
std::optional<UnitId> unitByCode(std::string_view code);

} // namespace pw
