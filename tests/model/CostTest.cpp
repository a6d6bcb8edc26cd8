// Costs of the next level or unit, build times and the tooltip cost text.
#include "Economy.h"
#include <bit>
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// Checks the costs, build times and cost text of units against fixed tables and a few single
// cases. Each case makes a fresh Economy, sets levels on the unit or in the shared state g, and
// then asks the unit. Costs come from a level, either passed in or, with -1, the unit's own; build
// times follow from the metal and crystal cost, divided by the speed factor and by the robotics,
// shipyard or lab level in g. The cost rows are also the inputs from which the expected times can
// be worked out by hand.
struct CostRow {
    UnitId unit;
    std::int64_t level;
    std::int64_t metal, crystal, deut;
};

// Level is the one already reached, so a row gives the price of the step to level + 1. Fractions
// are cut off, not rounded: the metal mine at level 3 costs 40 x 1.5^4 = 202.5 metal, which gives
// 202.
constexpr CostRow kCosts[] = {
    // Growth costs, Fix(a x q^(L+1)).
    {UnitId::MetallMine, 0, 60, 15, 0},
    {UnitId::MetallMine, 1, 90, 22, 0},
    {UnitId::MetallMine, 2, 135, 33, 0},
    {UnitId::MetallMine, 3, 202, 50, 0},
    {UnitId::MetallMine, 4, 303, 75, 0},
    {UnitId::MetallMine, 5, 455, 113, 0},
    {UnitId::KristallMine, 0, 48, 24, 0},
    {UnitId::KristallMine, 1, 76, 38, 0},
    {UnitId::KristallMine, 2, 122, 61, 0},
    {UnitId::KristallMine, 3, 196, 98, 0},
    {UnitId::KristallMine, 4, 314, 157, 0},
    {UnitId::KristallMine, 5, 503, 251, 0},
    {UnitId::DeuteriumMine, 0, 225, 75, 0},
    {UnitId::DeuteriumMine, 1, 337, 112, 0},
    {UnitId::DeuteriumMine, 2, 506, 168, 0},
    {UnitId::DeuteriumMine, 3, 759, 253, 0},
    {UnitId::DeuteriumMine, 4, 1139, 379, 0},
    {UnitId::DeuteriumMine, 5, 1708, 569, 0},
    {UnitId::SolarKraftWerk, 0, 75, 30, 0},
    {UnitId::SolarKraftWerk, 1, 112, 45, 0},
    {UnitId::SolarKraftWerk, 2, 168, 67, 0},
    {UnitId::SolarKraftWerk, 3, 253, 101, 0},
    {UnitId::SolarKraftWerk, 4, 379, 151, 0},
    {UnitId::SolarKraftWerk, 5, 569, 227, 0},
    // Doubling costs, a x 2^L.
    {UnitId::RoboterFabrik, 0, 400, 120, 200},
    {UnitId::RoboterFabrik, 3, 3200, 960, 1600},
    {UnitId::RaumschiffWerft, 1, 800, 400, 200},
    {UnitId::Forschungslabor, 2, 800, 1600, 800},
    {UnitId::Energietechnik, 0, 0, 800, 400},
    {UnitId::Energietechnik, 1, 0, 1600, 800},
    {UnitId::Verbrennungstriebwerktechnik, 2, 1600, 0, 2400},
    {UnitId::Lasertechnik, 5, 6400, 3200, 0},
    {UnitId::SpionageTechnik, 1, 400, 2000, 400},
    {UnitId::Schildtechnik, 4, 3200, 9600, 0},
    // Constant costs, whatever the number already built.
    {UnitId::Solarsatellit, 0, 0, 2000, 500},
    {UnitId::Solarsatellit, 7, 0, 2000, 500},
    {UnitId::Raketenwerfer, 3, 2000, 0, 0},
    {UnitId::LeichterLaser, 0, 1500, 500, 0},
    {UnitId::SchwererLaser, 2, 6000, 2000, 0},
    {UnitId::Spionagesonde, 0, 0, 1000, 0},
    {UnitId::LeichterJaeger, 9, 3000, 1000, 0},
    {UnitId::KleinerTransporter, 4, 2000, 2000, 0},
    {UnitId::KleineSchildkuppel, 1, 10000, 10000, 0},
};

class Costs : public ::testing::TestWithParam<CostRow> {};

TEST_P(Costs, ExplicitLevelAndOwnLevelAgree) {
    const CostRow r = GetParam();
    Economy e;
    Unit& u = e[r.unit];
    // For the metal mine row at level 3 the own level becomes 6, where the metal price would be
    // 683 instead of 202, so a mix-up of the two levels shows.
    u.Stufe = r.level + 3; // explicit level must not read the own one
    EXPECT_EQ(u.KostenMetall(r.level), r.metal);
    EXPECT_EQ(u.KostenKristall(r.level), r.crystal);
    EXPECT_EQ(u.KostenDeuterium(r.level), r.deut);
    u.Stufe = r.level;
    // -1 selects the unit's own level; 0 cannot serve for that, as it is a real level with a
    // price.
    EXPECT_EQ(u.KostenMetall(-1), r.metal);
    EXPECT_EQ(u.KostenKristall(-1), r.crystal);
    EXPECT_EQ(u.KostenDeuterium(-1), r.deut);
}

// The test name is built from unit code and level, so a pair of unit and level may appear only
// once in kCosts; gtest does not accept duplicate names.
INSTANTIATE_TEST_SUITE_P(AllRules, Costs, ::testing::ValuesIn(kCosts), [](const auto& info) {
    return std::string(unitKind(info.param.unit).code) + "Level" + std::to_string(info.param.level);
});

struct TimeRow {
    const char* name;
    UnitId unit;
    // The unit's own level, which sets the cost and through it the time.
    std::int64_t stufe;
    std::int32_t speed;
    std::uint8_t robo, werft, lab;
    double seconds; // compared bit for bit
};

// Seconds are (metal + crystal) / 2500 x 3600 for buildings and satellites; deuterium does not
// count. The metal mine at level 0 gives 75 / 2500 x 3600 = 108, halved at speed 2 and divided by
// robotics + 1. Satellites divide by shipyard + 1 instead: 2880, 1440, 960. Without a lab the
// research divisor is 1, hence 800 x 3600 = 2880000.
const TimeRow kTimes[] = {
    {"MetalMineLevel0", UnitId::MetallMine, 0, 1, 0, 0, 0, 108.0},
    {"MetalMineSpeed2", UnitId::MetallMine, 0, 2, 0, 0, 0, 54.0},
    {"MetalMineRobo2", UnitId::MetallMine, 0, 1, 2, 0, 0, 35.99999999999999},
    {"MetalMineLevel4", UnitId::MetallMine, 4, 1, 0, 0, 0, 544.32},
    {"DeutMineWholeSeconds", UnitId::DeuteriumMine, 0, 1, 0, 0, 0, 432.0},
    {"ShipyardRobo2", UnitId::RaumschiffWerft, 0, 1, 2, 0, 0, 287.99999999999994},
    {"SatelliteYard0", UnitId::Solarsatellit, 0, 1, 0, 0, 0, 2880.0},
    {"SatelliteYard1", UnitId::Solarsatellit, 0, 1, 0, 1, 0, 1440.0},
    {"SatelliteYard2", UnitId::Solarsatellit, 0, 1, 0, 2, 0, 960.0},
    {"EnergyTechLab1", UnitId::Energietechnik, 0, 1, 0, 0, 1, 2877.122877122877},
    {"EnergyTechLevel1Lab1", UnitId::Energietechnik, 1, 1, 0, 0, 1, 5754.245754245754},
    {"EnergyTechNoLab", UnitId::Energietechnik, 0, 1, 0, 0, 0, 2880000.0},
    // The research divisor is lab x 1000 + 1 (2001 here), not (lab + 1) x 1000.
    {"EnergyTechLab2Speed2", UnitId::Energietechnik, 0, 2, 0, 0, 2, ((0.5 * 800.0) / 2001.0) * 3600.0},
    // Beyond lab level 32 the divisor no longer fits 16 bits; it is formed in 32 bits: 40001.
    {"EnergyTechLab40", UnitId::Energietechnik, 0, 1, 0, 0, 40, (800.0 / 40001.0) * 3600.0},
};

class BuildTimes : public ::testing::TestWithParam<TimeRow> {};

TEST_P(BuildTimes, ExactDouble) {
    const TimeRow r = GetParam();
    Economy e;
    e.g.Speedfaktor = r.speed;
    // The levels go straight into the shared state, because a unit's build time reads them there
    // and not from the robotics, shipyard or lab objects.
    e.g.RoboterfabrikStufe = r.robo;
    e.g.WerftStufe = r.werft;
    e.g.ForschungslaborStufe = r.lab;
    e[r.unit].Stufe = r.stufe;
    const double t = e[r.unit].GetUpgradeTime();
    // A comparison with a tolerance would accept 36.0 for 35.99999999999999. The exact bits also
    // pin the order of the floating point operations, so rearranging the formula can break these
    // rows.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(t), std::bit_cast<std::uint64_t>(r.seconds))
        << "got " << ::testing::PrintToString(t);
}

INSTANTIATE_TEST_SUITE_P(Groups, BuildTimes, ::testing::ValuesIn(kTimes),
                         [](const auto& info) { return std::string(info.param.name); });

// The table tests run under the suite name Groups/BuildTimes, so these plain tests can use
// BuildTimes without a clash.
TEST(BuildTimes, NearlyWholeValuesAreNotRounded) {
    Economy e;
    e.g.RoboterfabrikStufe = 2;
    EXPECT_NE(e[UnitId::MetallMine].GetUpgradeTime(), 36.0);
    EXPECT_NE(e[UnitId::RaumschiffWerft].GetUpgradeTime(), 288.0);
}

TEST(BuildTimes, DeuteriumMineRoundsHalfToEven) {
    Economy e;
    // Unlike the metal mine and the shipyard above, this mine gives whole seconds, and the
    // rounding comes after the division by robotics + 1.
    Unit& mine = e[UnitId::DeuteriumMine];
    // Level 1: (112 + 337) / 2500 x 3600 = 646.56 -> 647.
    mine.Stufe = 1;
    EXPECT_EQ(mine.GetUpgradeTime(), 647.0);
    // Level 0 at robotics 4: 432 / 5 = 86.4 -> 86.
    mine.Stufe = 0;
    e.g.RoboterfabrikStufe = 4;
    EXPECT_EQ(mine.GetUpgradeTime(), 86.0);
}

TEST(CostText, MetalMineLevel0AndOwnLevel) {
    Economy e;
    Unit& mine = e[UnitId::MetallMine];
    EXPECT_EQ(mine.GetUpgradecostString(0), "Kosten:  Met: 60  Kris: 15  Deut: 0");
    mine.Stufe = 4;
    EXPECT_EQ(mine.GetUpgradecostString(-1), "Kosten:  Met: 303  Kris: 75  Deut: 0");
    // The factory's own level is still 0 here, so 400 x 2^3 = 3200 shows that the text uses the
    // level passed in.
    EXPECT_EQ(e[UnitId::RoboterFabrik].GetUpgradecostString(3), "Kosten:  Met: 3200  Kris: 960  Deut: 1600");
    EXPECT_EQ(e[UnitId::KleineSchildkuppel].GetUpgradecostString(0),
              "Kosten:  Met: 10000  Kris: 10000  Deut: 0");
}

} // namespace
} // namespace pw::test
