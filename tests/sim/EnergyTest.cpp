// The energy balance after every event, and the time steps between events.
#include "model/Economy.h"
#include "sim/Steps.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

struct EnergyRow {
    const char* name;
    int metal, crystal, deut, solar, satellites;
    std::int16_t temperature;
    float metalFactor;
    std::int64_t use, made;
    std::int64_t factorRaw; // Produktionsfaktor x 10000
    std::int64_t metalRate, crystalRate, deutRate;
};

const EnergyRow kEnergy[] = {
    {"NothingBuilt", 0, 0, 0, 0, 0, 11, 1.0f, 0, 0, 10000, 20, 10, 0},
    {"MineWithoutEnergy", 1, 0, 0, 0, 0, 11, 1.0f, 11, 0, 0, 20, 10, 0},
    // 161 / (80 + 39 + 48) = 0.964071... -> 0.9641. Metal Int(241.5765 x 0.9641 + 20) = 252,
    // crystal Int(79.86 x 0.9641 + 10) = 86, deuterium Int(24.2 x 1.258 x 0.9641) = 29.
    {"PartlySupplied", 5, 3, 2, 5, 0, 11, 1.0f, 167, 161, 9641, 252, 86, 29},
    // 3 satellites at 40 degrees give 90: the factor is capped at 1.
    {"SatellitesAndPlant", 5, 3, 2, 5, 3, 40, 1.0f, 167, 251, 10000, 261, 89, 29},
    // The own factor lowers the use: Fix(25 x 1.61051) = 40, 22 / 40 = 0.55.
    {"OwnFactorLowersUse", 5, 0, 0, 1, 0, 11, 0.5f, 40, 22, 5500, 86, 10, 0},
};

class Balance : public ::testing::TestWithParam<EnergyRow> {};

TEST_P(Balance, FactorAndRates) {
    const EnergyRow& r = GetParam();
    Economy e;
    e.g.Produktionsfaktor = Currency{};
    e.g.MaxTemperatur = r.temperature;
    e.units[UnitId::MetallMine].Stufe = r.metal;
    e.units[UnitId::KristallMine].Stufe = r.crystal;
    e.units[UnitId::DeuteriumMine].Stufe = r.deut;
    e.units[UnitId::SolarKraftWerk].Stufe = r.solar;
    e.units[UnitId::Solarsatellit].Stufe = r.satellites;
    e.units[UnitId::MetallMine].SetProdfaktor(r.metalFactor);
    RefreshEnergie(e.g, e.units);
    EXPECT_EQ(e.g.EnergieVerbrauch, r.use);
    EXPECT_EQ(e.g.EnergieProduktion, r.made);
    EXPECT_EQ(e.g.Produktionsfaktor.raw, r.factorRaw);
    EXPECT_EQ(val(e.g.MetallProStunde), r.metalRate);
    EXPECT_EQ(val(e.g.KristallProStunde), r.crystalRate);
    EXPECT_EQ(val(e.g.DeuteriumProStunde), r.deutRate);
}

INSTANTIATE_TEST_SUITE_P(Plans, Balance, ::testing::ValuesIn(kEnergy),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PasstimeAll, StartStepsIncludeTheClickBuffer) {
    Economy e;
    e.units[UnitId::MetallMine].Stufe = 1;
    e.units[UnitId::MetallMine].RefreshProduktion(); // 53 per hour
    std::int64_t step = 3593;
    PasstimeAll(e.g, e.units, step, true, 7);
    EXPECT_EQ(step, 3600);
    EXPECT_EQ(e.g.SecsGone, 3600);
    EXPECT_EQ(val(e.g.Metall), 553);
    EXPECT_EQ(val(e.g.Kristall), 510);
    step = -3600;
    PasstimeAll(e.g, e.units, step, false, 7);
    EXPECT_EQ(step, -3600);
    EXPECT_EQ(e.g.SecsGone, 0);
    EXPECT_EQ(val(e.g.Metall), 500); // a negative step takes the production back
}

} // namespace
} // namespace pw::test
