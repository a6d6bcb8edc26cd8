// Init, UpgradeStart and UpgradeFinished of the unit objects.
#include "Economy.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// Follows unit objects through Init, UpgradeStart and UpgradeFinished and watches what each step
// changes in the shared state g. A start takes the price from the stocks and adds it to
// VerbauteRessourcen; the level rises only at the finish. At that point a mine also stores its new
// hourly rate, and the robotics factory, shipyard and lab publish their level in g, where other
// units read it. A further table checks the schedule text for each unit, which needs no Economy.
TEST(Lifecycle, InitResetsLevelFactorReasonAndSharedLevels) {
    Economy e;
    e.g.Speedfaktor = 2;
    for (Unit& u : e.units) {
        u.Stufe = 5;
        u.Prodfaktor = 0.3f;
        u.VerzoegerungsGrund = kThreeMetal;
    }
    e.g.RoboterfabrikStufe = e.g.WerftStufe = e.g.ForschungslaborStufe = 5;
    for (Unit& u : e.units)
        u.Init(0);
    for (Unit& u : e.units) {
        EXPECT_EQ(u.GetStufe(), 0) << u.kind().className;
        EXPECT_EQ(reasonText(u), "Keine Verzögerung wegen der Ressourcen!") << u.kind().className;
    }
    for (UnitId id : {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine})
        EXPECT_EQ(e[id].Prodfaktor, 1.0f);
    // Base income times Speedfaktor.
    EXPECT_EQ(val(e.g.MetallProStunde), 40);
    EXPECT_EQ(val(e.g.KristallProStunde), 20);
    EXPECT_EQ(val(e.g.DeuteriumProStunde), 0);
    EXPECT_EQ(e.g.RoboterfabrikStufe, 0);
    EXPECT_EQ(e.g.WerftStufe, 0);
    EXPECT_EQ(e.g.ForschungslaborStufe, 0);
}

TEST(Lifecycle, InitWithLevelBuysIt) {
    Economy e;
    // Init pays for each level on the way from the starting stocks of 500 metal, 500 crystal and
    // no deuterium: 500 - 285 = 215 and 500 - 70 = 430. It also refreshes the rate, floor(30 x 3 x
    // 1.1^3 + 20) = 139.
    e[UnitId::MetallMine].Init(3);
    EXPECT_EQ(e[UnitId::MetallMine].Stufe, 3);
    // Levels 1 to 3: metal 60 + 90 + 135, crystal 15 + 22 + 33.
    EXPECT_EQ(val(e.g.Metall), 215);
    EXPECT_EQ(val(e.g.Kristall), 430);
    EXPECT_EQ(e.g.VerbauteRessourcen, 355);
    EXPECT_EQ(val(e.g.MetallProStunde), 139);
}

TEST(Lifecycle, MetalMineStartPaysAndFinishRaisesLevel) {
    Economy e;
    Unit& mine = e[UnitId::MetallMine];
    // Writing Stufe directly neither pays nor refreshes the rate, so MetallProStunde keeps the
    // base income of 20 from Init until UpgradeFinished runs.
    mine.Stufe = 4;
    e.g.SecsGone = 3725;
    mine.UpgradeStart();
    EXPECT_EQ(mine.Stufe, 4);
    EXPECT_EQ(val(e.g.Metall), 500 - 303);
    EXPECT_EQ(val(e.g.Kristall), 500 - 75);
    EXPECT_EQ(e.g.VerbauteRessourcen, 378);
    EXPECT_EQ(val(e.g.MetallProStunde), 20); // rate follows only at the finish
    mine.UpgradeFinished();
    EXPECT_EQ(mine.Stufe, 5);
    // Level 5 gives floor(30 x 5 x 1.1^5 + 20) = floor(261.58).
    EXPECT_EQ(val(e.g.MetallProStunde), 261);
}

TEST(Lifecycle, StartKeepsFractionsAndMayGoNegative) {
    Economy e;
    e.g.Metall = Currency::fromDouble(500.0278);
    e[UnitId::RoboterFabrik].UpgradeStart();
    // Currency counts in ten-thousandths: 5000278 less 400 x 10000 leaves 1000278, so the odd
    // 0.0278 survives the payment.
    EXPECT_EQ(e.g.Metall.raw, 1000278);
    EXPECT_EQ(val(e.g.Kristall), 380);
    // UpgradeStart does not check whether the stock covers the price, so a caller that wants to
    // wait for resources must do so before the call.
    EXPECT_EQ(val(e.g.Deuterium), -200);
    // Deuterium counts here too, unlike in the build time: 400 + 120 + 200 = 720.
    EXPECT_EQ(e.g.VerbauteRessourcen, 720);
    e[UnitId::KleineSchildkuppel].UpgradeStart();
    EXPECT_EQ(val(e.g.Kristall), 380 - 10000);
    EXPECT_EQ(e.g.VerbauteRessourcen, 20720);
}

struct LineRow {
    UnitId unit;
    const char* text; // at Stufe 4
};

// Buildings and research show a level after the colon, while ships, satellites and most defences
// show a running number after Nr. The small shield dome shows neither.
constexpr LineRow kLines[] = {
    {UnitId::DeuteriumMine, "Deuteriummine: 5"},
    {UnitId::KristallMine, "Kristallmine: 5"},
    {UnitId::MetallMine, "Metallmine: 5"},
    {UnitId::SolarKraftWerk, "Solarkraftwerk: 5"},
    {UnitId::RoboterFabrik, "Roboterfabrik: 5"},
    {UnitId::RaumschiffWerft, "Raumschiffwerft: 5"},
    {UnitId::Forschungslabor, "Forschungslabor: 5"},
    {UnitId::Solarsatellit, "Solarsatellit Nr: 5"},
    {UnitId::Raketenwerfer, "Raketenwerfer Nr: 5"},
    {UnitId::LeichterLaser, "Leichter Laser Nr: 5"},
    {UnitId::SchwererLaser, "Schwerer Laser Nr: 5"},
    {UnitId::Energietechnik, "Energietechnik: 5"},
    {UnitId::Verbrennungstriebwerktechnik, "Verb.Triebwerk: 5"},
    {UnitId::Lasertechnik, "Lasertechnik: 5"},
    {UnitId::Spionagesonde, "Spionagesonde Nr: 5"},
    {UnitId::LeichterJaeger, "Leichter Jäger Nr: 5"},
    {UnitId::SpionageTechnik, "Spionagetechnik: 5"},
    {UnitId::KleinerTransporter, "Kl. Transporter Nr: 5"},
    {UnitId::Schildtechnik, "SchildTechnik: 5"},
    {UnitId::KleineSchildkuppel, "Kleine Schildkuppel"},
};

class LineText : public ::testing::TestWithParam<LineRow> {};

TEST_P(LineText, NamesTheNextLevelOrNumber) {
    ScheduleRecord line;
    // The record holds the level being built, so the text prints it as it is and adds nothing.
    line.level = 5; // a start at Stufe 4
    EXPECT_EQ(scheduleLineText(PlanEntry::ofUnit(GetParam().unit), line), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(AllUnits, LineText, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(unitKind(info.param.unit).code); });

TEST(Lifecycle, StartOfASolarPlantPays) {
    Economy e;
    e[UnitId::SolarKraftWerk].UpgradeStart();
    EXPECT_EQ(val(e.g.Metall), 425);
}

TEST(Lifecycle, ShipyardUpgradingAndLevel) {
    Economy e;
    Unit& yard = e[UnitId::RaumschiffWerft];
    yard.UpgradeStart();
    EXPECT_TRUE(yard.IsUpgrading());
    // WerftStufe stays at the old level during the upgrade, so build times that depend on it do
    // not gain from a yard still under construction.
    EXPECT_EQ(e.g.WerftStufe, 0);
    yard.UpgradeFinished();
    EXPECT_FALSE(yard.IsUpgrading());
    EXPECT_EQ(e.g.WerftStufe, 1);
}

TEST(Lifecycle, LabAndRoboKeepTheirSharedLevels) {
    Economy e;
    Unit& lab = e[UnitId::Forschungslabor];
    lab.UpgradeStart();
    EXPECT_TRUE(lab.IsUpgrading());
    EXPECT_EQ(e.g.ForschungslaborStufe, 0);
    lab.UpgradeFinished();
    EXPECT_FALSE(lab.IsUpgrading());
    EXPECT_EQ(e.g.ForschungslaborStufe, 1);

    Unit& robo = e[UnitId::RoboterFabrik];
    robo.UpgradeStart();
    // The robotics factory does not report an upgrade even between start and finish, so
    // IsUpgrading cannot be used to tell whether it is being built.
    EXPECT_FALSE(robo.IsUpgrading());
    EXPECT_EQ(e.g.RoboterfabrikStufe, 0);
    robo.UpgradeFinished();
    EXPECT_EQ(e.g.RoboterfabrikStufe, 1);
}

TEST(Lifecycle, InitDoesNotClearUpgrading) {
    Economy e;
    e[UnitId::RaumschiffWerft].UpgradeStart();
    e[UnitId::Forschungslabor].UpgradeStart();
    // Init resets the level but leaves the upgrading flag set. Reusing units after an unfinished
    // upgrade therefore keeps the yard or lab marked as busy; UpgradeFinished is what clears it.
    e[UnitId::RaumschiffWerft].Init(0);
    e[UnitId::Forschungslabor].Init(0);
    EXPECT_TRUE(e[UnitId::RaumschiffWerft].IsUpgrading());
    EXPECT_TRUE(e[UnitId::Forschungslabor].IsUpgrading());
}

TEST(Lifecycle, OnlyMinesRefreshRatesAtFinish) {
    Economy e;
    // Finishing without a start is allowed and pays nothing; it raises the level, which is all
    // this case needs.
    e[UnitId::SolarKraftWerk].UpgradeFinished();
    e[UnitId::Solarsatellit].UpgradeFinished();
    e[UnitId::KristallMine].Stufe = 2; // not yet refreshed
    EXPECT_EQ(val(e.g.KristallProStunde), 10);
    // The finish first raises the level to 3 and then refreshes: floor(20 x 3 x 1.1^3 + 10) = 89.
    // In the opposite order it would store 58, the rate of level 2.
    e[UnitId::KristallMine].UpgradeFinished();
    EXPECT_EQ(val(e.g.KristallProStunde), 89);
}

} // namespace
} // namespace pw::test
