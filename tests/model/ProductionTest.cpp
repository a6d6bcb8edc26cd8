// Hourly production of the mines, energy of the solar plant and satellites, the mines' energy
// use, and how Passtime turns the refreshed rates into stocks.
#include "Economy.h"
#include "util/Numeric.h"
#include <cmath>
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// Expected values for one level. Level 3 as an example: 30 x 3 x 1.331 = 119.79 plus the base of
// 20 gives 139 metal, and 10 x 3 x 1.331 = 39.93 gives 39 energy. Fractions are cut, not rounded.
struct LevelRow {
    int level;
    int metal, crystal, deutAt40, deutAtMinus20;
    int metalOrCrystalEnergy, deutEnergy, solarEnergy;
};

// Speedfaktor 1, Produktionsfaktor 1, Prodfaktor 1.
constexpr LevelRow kLevels[] = {
    {0, 20, 10, 0, 0, 0, 0, 0},          {1, 53, 32, 13, 14, 11, 22, 22},
    {2, 92, 58, 29, 31, 24, 48, 48},     {3, 139, 89, 47, 52, 39, 79, 79},
    {4, 195, 127, 70, 77, 58, 117, 117}, {5, 261, 171, 96, 106, 80, 161, 161},
};

class ProductionByLevel : public ::testing::TestWithParam<LevelRow> {};

// A level of -1 stands for the unit's own Stufe, so the levels have to be set before anything is
// asked.
TEST_P(ProductionByLevel, OwnLevelMatchesTable) {
    const LevelRow r = GetParam();
    Economy e;
    for (UnitId id :
         {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine, UnitId::SolarKraftWerk})
        e[id].Stufe = r.level;
    e.g.MaxTemperatur = 40;
    EXPECT_EQ(val(e[UnitId::MetallMine].GetProduktion(-1, 1.0f)), r.metal);
    EXPECT_EQ(val(e[UnitId::KristallMine].GetProduktion(-1, 1.0f)), r.crystal);
    EXPECT_EQ(val(e[UnitId::DeuteriumMine].GetProduktion(-1, 1.0f)), r.deutAt40);
    // The temperature is read from the shared state at each call; changing it here is enough,
    // without a refresh, for the mine to give its cold value.
    e.g.MaxTemperatur = -20;
    EXPECT_EQ(val(e[UnitId::DeuteriumMine].GetProduktion(-1, 1.0f)), r.deutAtMinus20);
    EXPECT_EQ(e[UnitId::MetallMine].GetEnergieVerbrauch(-1, 1.0f), r.metalOrCrystalEnergy);
    EXPECT_EQ(e[UnitId::KristallMine].GetEnergieVerbrauch(-1, 1.0f), r.metalOrCrystalEnergy);
    EXPECT_EQ(e[UnitId::DeuteriumMine].GetEnergieVerbrauch(-1, 1.0f), r.deutEnergy);
    EXPECT_EQ(val(e[UnitId::SolarKraftWerk].GetProduktion(-1)), r.solarEnergy);
}

// The explicit form (tooltips, factor preview) gives the same values whatever the own level is.
TEST_P(ProductionByLevel, ExplicitLevelMatchesTable) {
    const LevelRow r = GetParam();
    Economy e;
    // Level 9 is outside the table, so a call that used the own level instead of the argument
    // would miss the expected value.
    for (Unit& u : e.units)
        u.Stufe = 9;
    e.g.MaxTemperatur = 40;
    EXPECT_EQ(val(e[UnitId::MetallMine].GetProduktion(r.level, 1.0f)), r.metal);
    EXPECT_EQ(val(e[UnitId::KristallMine].GetProduktion(r.level, 1.0f)), r.crystal);
    EXPECT_EQ(val(e[UnitId::DeuteriumMine].GetProduktion(r.level, 1.0f)), r.deutAt40);
    e.g.MaxTemperatur = -20;
    EXPECT_EQ(val(e[UnitId::DeuteriumMine].GetProduktion(r.level, 1.0f)), r.deutAtMinus20);
    EXPECT_EQ(e[UnitId::MetallMine].GetEnergieVerbrauch(r.level, 1.0f), r.metalOrCrystalEnergy);
    EXPECT_EQ(e[UnitId::KristallMine].GetEnergieVerbrauch(r.level, 1.0f), r.metalOrCrystalEnergy);
    EXPECT_EQ(e[UnitId::DeuteriumMine].GetEnergieVerbrauch(r.level, 1.0f), r.deutEnergy);
    EXPECT_EQ(val(e[UnitId::SolarKraftWerk].GetProduktion(r.level)), r.solarEnergy);
}

INSTANTIATE_TEST_SUITE_P(Levels0To5, ProductionByLevel, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(Production, SpeedfaktorDoublesTheFlooredValue) {
    Economy e;
    // The factor belongs to the shared state and acts on the base income too: level 0 gives 40 and
    // 20 instead of 20 and 10.
    e.g.Speedfaktor = 2;
    EXPECT_EQ(val(e[UnitId::MetallMine].GetProduktion(2, 1.0f)), 184); // 2 x 92, not floor(2 x 92.6)
    EXPECT_EQ(val(e[UnitId::MetallMine].GetProduktion(0, 1.0f)), 40);
    EXPECT_EQ(val(e[UnitId::KristallMine].GetProduktion(0, 1.0f)), 20);
    // Energy is not sped up.
    EXPECT_EQ(val(e[UnitId::SolarKraftWerk].GetProduktion(2)), 48);
    EXPECT_EQ(e[UnitId::MetallMine].GetEnergieVerbrauch(2, 1.0f), 24);
}

// High levels take the powers from longer tables than the usual ones, or compute them: each is
// the correctly rounded power, on either side of where one table ends and the next begins.
TEST(Production, HighLevelsUseCorrectlyRoundedPowers) {
    Economy e;
    for (const std::int64_t level : {62, 63, 64, 65, 300, 4095, 4096}) {
        const double power = powCorrect(1.1, static_cast<int>(level));
        // Compared for exact equality, so the grouping matters: level times 10 is formed first and
        // then multiplied by the power. Another order could round differently in the last bit and
        // change the result at high levels.
        EXPECT_EQ(e[UnitId::MetallMine].GetEnergieVerbrauch(level, 1.0f),
                  std::trunc(power * (10.0 * static_cast<double>(level))))
            << level;
        if (level < 100) { // beyond, the plant makes more than a resource's number holds
            EXPECT_EQ(val(e[UnitId::SolarKraftWerk].GetProduktion(level)),
                      std::floor(static_cast<double>(20 * level) * power))
                << level;
        }
    }
}

TEST(Production, EnergyLimitedFactor) {
    Economy e;
    // The factor scales only the mine's own part: 119.79 x 0.5 = 59.895, with the base of 20 added
    // in full.
    e.g.Produktionsfaktor = Currency::fromDouble(0.5);
    EXPECT_EQ(val(e[UnitId::MetallMine].GetProduktion(3, 1.0f)), 79); // floor(59.895 + 20)
    e.g.Produktionsfaktor = Currency{};
    // Without energy only the base income is left, 20 metal and 10 crystal; deuterium has no base
    // and stops.
    EXPECT_EQ(val(e[UnitId::MetallMine].GetProduktion(3, 1.0f)), 20);
    EXPECT_EQ(val(e[UnitId::KristallMine].GetProduktion(3, 1.0f)), 10);
    EXPECT_EQ(val(e[UnitId::DeuteriumMine].GetProduktion(3, 1.0f)), 0);
}

TEST(Production, OwnFactorAppliesToOwnLevelOnlyAndRateWaitsForRefresh) {
    Economy e;
    Unit& mine = e[UnitId::MetallMine];
    mine.Stufe = 3;
    // Writes the rate into the shared state, where Passtime takes it from. GetProduktion only
    // computes and stores nothing.
    mine.RefreshProduktion();
    EXPECT_EQ(val(e.g.MetallProStunde), 139);
    // Changes what GetProduktion(-1) answers at once, but not the stored rate. Whoever sets the
    // factor must refresh afterwards, or the mine goes on producing 139 per hour instead of 79.
    mine.SetProdfaktor(0.5f);
    EXPECT_EQ(val(mine.GetProduktion(-1, 1.0f)), 79); // own factor, argument ignored
    EXPECT_EQ(val(mine.GetProduktion(3, 1.0f)), 139); // explicit level uses the argument
    EXPECT_EQ(val(mine.GetProduktion(3, 0.5f)), 79);
    EXPECT_EQ(val(e.g.MetallProStunde), 139); // stored rate unchanged until refreshed
    mine.RefreshProduktion();
    EXPECT_EQ(val(e.g.MetallProStunde), 79);
    EXPECT_EQ(mine.GetEnergieVerbrauch(-1, 1.0f), 19); // Fix(1.331 x 15)
}

TEST(Production, SatelliteFleetIsFlooredOnce) {
    Economy e;
    Unit& sat = e[UnitId::Solarsatellit];
    e.g.MaxTemperatur = 40;
    EXPECT_EQ(val(sat.GetProduktion(1)), 30);
    EXPECT_EQ(val(sat.GetProduktion(3)), 90);
    e.g.MaxTemperatur = -30;
    // One satellite makes 12.5 at -30 degrees, so three make 37.5, floored to 37. Flooring each
    // one first would give 36.
    EXPECT_EQ(val(sat.GetProduktion(3)), 37);
    EXPECT_EQ(val(sat.GetProduktion(7)), 87); // 87.5 floored once
    sat.Stufe = 7;
    EXPECT_EQ(val(sat.GetProduktion(-1)), 87);
    e.g.MaxTemperatur = -100;
    EXPECT_EQ(val(sat.GetProduktion(2)), -10); // below -80 the output is negative and kept
}

TEST(Production, NonProducersGiveNothing) {
    Economy e;
    for (Unit& u : e.units) {
        // Mines, solar plant and satellites do produce and are left out; the last two are checked
        // after the loop for using no energy.
        const UnitGroup group = u.kind().group;
        if (group == UnitGroup::Mine || group == UnitGroup::SolarPlant || group == UnitGroup::Satellite)
            continue;
        u.Stufe = 4;
        EXPECT_EQ(val(u.GetProduktion(-1)), 0) << u.kind().className;
        EXPECT_EQ(val(u.GetProduktion(4)), 0) << u.kind().className;
        EXPECT_EQ(u.GetEnergieVerbrauch(-1), 0) << u.kind().className;
        EXPECT_EQ(u.GetEnergieVerbrauch(4), 0) << u.kind().className;
    }
    EXPECT_EQ(e[UnitId::SolarKraftWerk].GetEnergieVerbrauch(4), 0);
    EXPECT_EQ(e[UnitId::Solarsatellit].GetEnergieVerbrauch(4), 0);
}

// Stocks hold four decimals, and 53 / 3600 = 0.01472 is cut to 0.0147 per call. An hour in 3600
// steps therefore ends at 552.92, in one step at 553, so runs agree exactly only when they advance
// in the same steps.
TEST(Passtime, EachCallRoundsItsOwnIncrement) {
    Economy e;
    e[UnitId::MetallMine].Stufe = 1;
    e[UnitId::MetallMine].RefreshProduktion(); // 53 per hour
    e[UnitId::MetallMine].Passtime(1);
    EXPECT_EQ(e.g.Metall.raw, 5000147); // 500 + 53/3600 rounded to 0.0147
    // Starts at 1 because one second has already passed above, which makes 3600 calls in total.
    for (int i = 1; i < 3600; ++i)
        e[UnitId::MetallMine].Passtime(1);
    EXPECT_EQ(e.g.Metall.raw, 5529200); // 3600 x 0.0147 = 52.92

    Economy once;
    once[UnitId::MetallMine].Stufe = 1;
    once[UnitId::MetallMine].RefreshProduktion();
    once[UnitId::MetallMine].Passtime(3600);
    EXPECT_EQ(val(once.g.Metall), 553);
}

// Setting Stufe alone changes no income: the first hour adds 10 (500 to 510), and only after the
// refresh does the second add 58 (510 to 568).
TEST(Passtime, ProducesAtTheRateLastRefreshed) {
    Economy e;
    e[UnitId::KristallMine].Stufe = 2; // 58 per hour once refreshed; the rate still holds 10
    e[UnitId::KristallMine].Passtime(3600);
    EXPECT_EQ(val(e.g.Kristall), 510);
    e[UnitId::KristallMine].RefreshProduktion();
    e[UnitId::KristallMine].Passtime(3600);
    EXPECT_EQ(val(e.g.Kristall), 568);
}

TEST(Passtime, OnlyMinesChangeStocks) {
    Economy e;
    for (Unit& u : e.units) {
        // Mines get level 5 too but are not advanced, so the stocks must stay at their starting
        // 500, 500 and 0.
        u.Stufe = 5;
        if (u.kind().group != UnitGroup::Mine) u.Passtime(3600);
    }
    EXPECT_EQ(val(e.g.Metall), 500);
    EXPECT_EQ(val(e.g.Kristall), 500);
    EXPECT_EQ(val(e.g.Deuterium), 0);
}

TEST(DeuteriumMine, TemperatureBracketCanReachZeroAndBelow) {
    Economy e;
    Unit& mine = e[UnitId::DeuteriumMine];
    // At 640 degrees the temperature term is exactly 0, so the level no longer matters.
    e.g.MaxTemperatur = 640;
    EXPECT_EQ(val(mine.GetProduktion(5, 1.0f)), 0);
    EXPECT_EQ(val(mine.GetProduktion(10, 1.0f)), 0);
    e.g.MaxTemperatur = 1000;
    // Negative values are floored as well, away from zero: 100 x 2.5937 x -0.72 = -186.7 becomes
    // -187.
    EXPECT_EQ(val(mine.GetProduktion(10, 1.0f)), -187);
    mine.Stufe = 10;
    mine.RefreshProduktion();
    mine.Passtime(3600);
    EXPECT_EQ(val(e.g.Deuterium), -187); // nothing clamps it
}

} // namespace
} // namespace pw::test
