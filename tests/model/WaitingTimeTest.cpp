// How long a run must wait before it can start a unit: readiness, resources, sleep periods.
#include "Economy.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace pw::test {
namespace {

// Sets up an Economy, calls GetTimeUntilUpgradeIsPossible on a unit and checks the returned
// seconds, often together with the delay reason the call leaves in that unit. Readiness is decided
// first, then the longest resource wait, then the sleep periods, which can push the start further
// back. A unit that is not ready, or a shortage without income, gives a fixed answer that ends the
// calculation early. Stocks, rates and levels must therefore be set before the call, and the
// reason read after it.
constexpr const char* kNoDelay = "Keine Verzögerung wegen der Ressourcen!";

struct ResourceRow {
    const char* name;
    UnitId unit;
    double metal, crystal, deut;
    std::int64_t rateM, rateK, rateD;
    std::int64_t wait;
    const char* reason;
};

// The wait is the shortage divided by the income per second, plus one, cut to whole seconds. The
// reason shows the shortage cut to a whole number, plus one. In CrystalShort the mine needs 15
// crystal and has 8: 7 x 3600 / 30 + 1 = 841 s, and the text names 8.
const ResourceRow kResources[] = {
    {"EnoughOfEverything", UnitId::MetallMine, 500, 500, 0, 20, 10, 0, 0, kNoDelay},
    // 14.5 / (53 / 3600) + 1 = 985.905...
    {"MetalShort", UnitId::MetallMine, 45.5, 500, 0, 53, 10, 0, 985, "Es fehlten: 15 Metall"},
    // 53 / (53 / 3600) is exactly 3600.
    {"ExactQuotientWaitsOneMore", UnitId::MetallMine, 7, 500, 0, 53, 10, 0, 3601, "Es fehlten: 54 Metall"},
    {"CrystalShort", UnitId::MetallMine, 500, 8, 0, 53, 30, 0, 841, "Es fehlten: 8 Kristall"},
    // 10 / (36 / 3600) + 1 for both: the earlier resource keeps the text.
    {"TieNamesMetal", UnitId::MetallMine, 50, 5, 0, 36, 36, 0, 1001, "Es fehlten: 11 Metall"},
    // Metal 1001 s, crystal 10 x 3600 / 17 + 1 = 2118.6...
    {"LongerCrystalWins", UnitId::MetallMine, 50, 5, 0, 36, 17, 0, 2118, "Es fehlten: 11 Kristall"},
    // Lab level 0: metal 10 short at 20/h (1801 s), deuterium 50 short at 7/h (25715.28... s).
    {"LongestDeuteriumWins", UnitId::Forschungslabor, 190, 500, 150, 20, 10, 7, 25715,
     "Es fehlten: 51 Deuterium"},
};

class ResourceWait : public ::testing::TestWithParam<ResourceRow> {};

TEST_P(ResourceWait, WaitAndReason) {
    const ResourceRow r = GetParam();
    Economy e;
    e[UnitId::SolarKraftWerk].Stufe = 1;
    e.g.Metall = Currency::fromDouble(r.metal);
    e.g.Kristall = Currency::fromDouble(r.crystal);
    e.g.Deuterium = Currency::fromDouble(r.deut);
    e.g.MetallProStunde = whole(r.rateM);
    e.g.KristallProStunde = whole(r.rateK);
    e.g.DeuteriumProStunde = whole(r.rateD);
    // The old reason must be replaced in each row, even in the one where nothing is short and the
    // text becomes kNoDelay.
    e[r.unit].VerzoegerungsGrund = DelayReason{DelayResource::Kristall, 99}; // any earlier reason
    EXPECT_EQ(e[r.unit].GetTimeUntilUpgradeIsPossible(), r.wait);
    EXPECT_EQ(reasonText(e[r.unit]), r.reason);
}

// gtest builds the test names from the row names, so these must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ResourceWait, ::testing::ValuesIn(kResources),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaitingTime, BeyondThirtyTwoBitsDoesNotWrap) {
    Economy e;
    // The mine costs 60 metal, so 1000000060 are short and the text names one more. At 0.0001 per
    // hour that takes about 1e13 hours, far more seconds than 32 bits can hold.
    e.g.Metall = whole(-1000000000);
    e.g.MetallProStunde = Currency::fromRaw(1); // 0.0001 per hour
    const std::int64_t wait = e[UnitId::MetallMine].GetTimeUntilUpgradeIsPossible();
    EXPECT_GT(wait, 35000000000000000); // about 3.6e16 seconds
    EXPECT_EQ(reasonText(e[UnitId::MetallMine]), "Es fehlten: 1000000061 Metall");
}

// Ample stocks and income, a solar plant and a deuterium mine: only readiness can hold a unit up.
struct Ready : Economy {
    // The tests start from this state and take away or block single conditions, so a nonzero
    // answer can be traced to what they changed.
    Ready() {
        g.Metall = g.Kristall = g.Deuterium = whole(1000000);
        g.MetallProStunde = g.KristallProStunde = g.DeuteriumProStunde = whole(100);
        units[UnitId::SolarKraftWerk].Stufe = 1;
        units[UnitId::DeuteriumMine].Stufe = 1;
    }
};

// One way to hold a unit up: setup changes a Ready economy, and answer is the exact value expected
// back, not a computed wait.
struct FixedRow {
    const char* name;
    UnitId unit;
    std::function<void(Ready&)> setup;
    std::int64_t answer;
};

// The fixed answers are not interchangeable: without deuterium income the lab gives 100000000, but
// RoboterFabrik gives 1000000000.
const FixedRow kFixed[] = {
    {"LabWhileResearchRuns", UnitId::Forschungslabor,
     [](Ready& e) {
         // One second is left in the queue. At SecsGone 11 it would be free, as
         // QueueIsFreeAtItsSecond shows.
         e.g.SecsGone = 10;
         e.g.ForschungFertigBei = 11;
     },
     100000000},
    {"ShipyardWhileItBuilds", UnitId::RaumschiffWerft,
     [](Ready& e) {
         e.g.SecsGone = 10;
         e.g.WerftFertigBei = 11;
     },
     100000000},
    {"LabWithoutDeuteriumIncome", UnitId::Forschungslabor,
     [](Ready& e) { e.g.DeuteriumProStunde = Currency{}; }, 100000000},
    {"RoboWithoutDeuteriumIncome", UnitId::RoboterFabrik,
     [](Ready& e) { e.g.DeuteriumProStunde = Currency{}; }, 1000000000},
    {"EnergyTechWithoutPlantOrMine", UnitId::Energietechnik,
     [](Ready& e) {
         // The lab level must be met here, or the lab check would answer 1000000000 before the
         // check for a plant or mine could give -1.
         e[UnitId::Forschungslabor].Stufe = 1;
         e[UnitId::SolarKraftWerk].Stufe = 0;
         e[UnitId::DeuteriumMine].Stufe = 0;
     },
     -1},
    {"EnergyTechWithoutLab", UnitId::Energietechnik,
     [](Ready& e) {
         // Plant and mine are missing here as well, yet the answer is 1000000000 and not -1, so
         // the lab is checked first.
         e[UnitId::SolarKraftWerk].Stufe = 0;
         e[UnitId::DeuteriumMine].Stufe = 0;
     },
     1000000000},
    {"EnergyTechWhileLabUpgrades", UnitId::Energietechnik,
     [](Ready& e) {
         e[UnitId::Forschungslabor].Stufe = 1;
         e[UnitId::Forschungslabor].Upgrading = true;
     },
     1000000000},
    {"HeavyLaserWhileShipyardUpgrades", UnitId::SchwererLaser,
     [](Ready& e) {
         // These levels just meet the prerequisites of SchwererLaser, which leaves the running
         // shipyard upgrade as the only obstacle.
         e[UnitId::RaumschiffWerft].Stufe = 4;
         e[UnitId::Energietechnik].Stufe = 3;
         e[UnitId::Lasertechnik].Stufe = 6;
         e[UnitId::RaumschiffWerft].Upgrading = true;
     },
     1000000000},
    // A short resource that nothing produces: the fourth fixed answer.
    {"SatelliteDeuteriumWithoutIncome", UnitId::Solarsatellit,
     [](Ready& e) {
         // The shipyard level gets the satellite past the readiness check, so that the missing
         // deuterium decides the answer.
         e[UnitId::RaumschiffWerft].Stufe = 1;
         e[UnitId::DeuteriumMine].Stufe = 0;
         e.g.Deuterium = Currency{};
         e.g.DeuteriumProStunde = Currency{};
     },
     1000000000},
    {"MetalWithFallingIncome", UnitId::MetallMine,
     [](Ready& e) {
         // 10 of the 60 metal are there and the stock shrinks, so dividing by the rate would give
         // a negative wait. Falling income is answered like no income.
         e.g.Metall = whole(10);
         e.g.MetallProStunde = whole(-5);
     },
     1000000000},
    // Readiness comes first: busy and short without income.
    {"BusyBeforeNoIncome", UnitId::Forschungslabor,
     [](Ready& e) {
         e.g.SecsGone = 10;
         e.g.ForschungFertigBei = 11;
         // On its own this shortage without income would give 1000000000. The busy queue's
         // 100000000 shows which check answers first.
         e.g.Metall = Currency{};
         e.g.MetallProStunde = Currency{};
     },
     100000000},
    // Fixed answers skip the sleep step.
    {"BusyInsideSleepPeriod", UnitId::Forschungslabor,
     [](Ready& e) {
         e.g.SecsGone = 10;
         e.g.ForschungFertigBei = 11;
         cSchlafzeit night;
         // With SecsGone at 10, now lies ten seconds inside this period.
         night.Init(e.g.StartDate, e.g.StartDate.plusSeconds(3600));
         e.addSleep(night);
     },
     100000000},
    {"NoIncomeInsideSleepPeriod", UnitId::MetallMine,
     [](Ready& e) {
         e.g.Metall = Currency{};
         e.g.MetallProStunde = Currency{};
         cSchlafzeit night;
         // The period starts a minute early because SecsGone is 0 here, and a time equal to a
         // period's beginning does not count as inside.
         night.Init(e.g.StartDate.plusSeconds(-60), e.g.StartDate.plusSeconds(3600));
         e.addSleep(night);
     },
     1000000000},
};

class FixedAnswer : public ::testing::TestWithParam<FixedRow> {};

TEST_P(FixedAnswer, KeepsThePreviousReason) {
    const FixedRow& r = GetParam();
    Ready e;
    r.setup(e);
    // Set after setup and before the call: a fixed answer returns without writing a reason, so
    // this one must still be there afterwards. ResourceWait shows the opposite for computed waits.
    e[r.unit].VerzoegerungsGrund = kThreeMetal;
    EXPECT_EQ(e[r.unit].GetTimeUntilUpgradeIsPossible(), r.answer);
    EXPECT_EQ(reasonText(e[r.unit]), "Es fehlten: 3 Metall");
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedAnswer, ::testing::ValuesIn(kFixed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaitingTime, QueueIsFreeAtItsSecond) {
    Ready e;
    // A queue is busy only while its finishing second is greater than SecsGone. At 11 and 11 the
    // next job can start without a wait.
    e.g.SecsGone = 11;
    e.g.ForschungFertigBei = 11;
    e.g.WerftFertigBei = 11;
    EXPECT_EQ(e[UnitId::Forschungslabor].GetTimeUntilUpgradeIsPossible(), 0);
    EXPECT_EQ(e[UnitId::RaumschiffWerft].GetTimeUntilUpgradeIsPossible(), 0);
}

TEST(WaitingTime, MinesIgnoreBusyQueuesAndUpgrades) {
    Ready e;
    e[UnitId::SolarKraftWerk].Stufe = 0;
    e[UnitId::DeuteriumMine].Stufe = 0;
    e.g.SecsGone = 0;
    // The building queue is busy as well, and even that adds no wait to the answer for these four
    // units.
    e.g.ForschungFertigBei = e.g.WerftFertigBei = e.g.GebaeudeFertigBei = 500;
    e[UnitId::RaumschiffWerft].Upgrading = e[UnitId::Forschungslabor].Upgrading = true;
    for (UnitId id :
         {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine, UnitId::SolarKraftWerk})
        EXPECT_EQ(e[id].GetTimeUntilUpgradeIsPossible(), 0) << unitKind(id).code;
}

// Prerequisites, as completed levels of other units.
struct PrereqRow {
    UnitId unit;
    std::vector<std::pair<UnitId, std::int64_t>> needs;
};

// A unit not listed in needs keeps its level from Ready, which for the lab is 0. Lasertechnik is
// thus expected to start without a lab. An empty list means that the unit is ready at once.
const PrereqRow kPrereqs[] = {
    {UnitId::Energietechnik, {{UnitId::Forschungslabor, 1}}},
    {UnitId::Verbrennungstriebwerktechnik, {{UnitId::Forschungslabor, 1}, {UnitId::Energietechnik, 1}}},
    {UnitId::Lasertechnik, {{UnitId::Energietechnik, 2}}},
    {UnitId::SpionageTechnik, {}},
    {UnitId::Schildtechnik, {{UnitId::Forschungslabor, 6}, {UnitId::Energietechnik, 3}}},
    {UnitId::Solarsatellit, {{UnitId::RaumschiffWerft, 1}}},
    {UnitId::Raketenwerfer, {{UnitId::RaumschiffWerft, 1}}},
    {UnitId::LeichterLaser, {{UnitId::RaumschiffWerft, 2}, {UnitId::Lasertechnik, 3}}},
    {UnitId::SchwererLaser,
     {{UnitId::RaumschiffWerft, 4}, {UnitId::Energietechnik, 3}, {UnitId::Lasertechnik, 6}}},
    {UnitId::Spionagesonde,
     {{UnitId::RaumschiffWerft, 3}, {UnitId::Verbrennungstriebwerktechnik, 3}, {UnitId::SpionageTechnik, 2}}},
    {UnitId::LeichterJaeger, {{UnitId::RaumschiffWerft, 1}, {UnitId::Verbrennungstriebwerktechnik, 1}}},
    {UnitId::KleinerTransporter, {{UnitId::RaumschiffWerft, 2}, {UnitId::Verbrennungstriebwerktechnik, 2}}},
    {UnitId::KleineSchildkuppel, {{UnitId::RaumschiffWerft, 1}, {UnitId::Schildtechnik, 2}}},
    {UnitId::RoboterFabrik, {}},
    {UnitId::RaumschiffWerft, {}},
    {UnitId::Forschungslabor, {}},
};

class Prerequisites : public ::testing::TestWithParam<PrereqRow> {};

TEST_P(Prerequisites, EachMissingLevelBlocks) {
    const PrereqRow& r = GetParam();
    {
        // The levels are set exactly to the minimum, so a check that asked for more than the
        // listed level would fail here.
        Ready e;
        for (const auto& [id, level] : r.needs)
            e[id].Stufe = level;
        EXPECT_EQ(e[r.unit].GetTimeUntilUpgradeIsPossible(), 0) << "all prerequisites met";
    }
    // Each pass uses a fresh economy and lowers one need by one level while the others stay met.
    // For SchwererLaser with missing = 1 the levels are 4, 2 and 6. With an empty list the loop
    // does not run.
    for (std::size_t missing = 0; missing < r.needs.size(); ++missing) {
        Ready e;
        for (std::size_t i = 0; i < r.needs.size(); ++i)
            e[r.needs[i].first].Stufe = r.needs[i].second - (i == missing ? 1 : 0);
        EXPECT_EQ(e[r.unit].GetTimeUntilUpgradeIsPossible(), 1000000000)
            << unitKind(r.needs[missing].first).code << " one level short";
    }
}

// The unit's code becomes the test name, so a second row for the same unit would clash.
INSTANTIATE_TEST_SUITE_P(AllUnits, Prerequisites, ::testing::ValuesIn(kPrereqs),
                         [](const auto& info) { return std::string(unitKind(info.param.unit).code); });

TEST(WaitingTime, SatelliteIgnoresShipyardUpgrade) {
    Ready e;
    e[UnitId::RaumschiffWerft].Stufe = 1;
    // The same upgrade blocks Raketenwerfer but not the satellite, although both need shipyard
    // level 1.
    e[UnitId::RaumschiffWerft].Upgrading = true;
    EXPECT_EQ(e[UnitId::Solarsatellit].GetTimeUntilUpgradeIsPossible(), 0);
    EXPECT_EQ(e[UnitId::Raketenwerfer].GetTimeUntilUpgradeIsPossible(), 1000000000);
}

TEST(WaitingTime, SpyTechIgnoresLabLevelButNotLabUpgrade) {
    Ready e;
    // Ready leaves the lab at level 0, so this answer shows that no level is required.
    EXPECT_EQ(e[UnitId::SpionageTechnik].GetTimeUntilUpgradeIsPossible(), 0);
    e[UnitId::Forschungslabor].Upgrading = true;
    EXPECT_EQ(e[UnitId::SpionageTechnik].GetTimeUntilUpgradeIsPossible(), 1000000000);
}

TEST(WaitingTime, SolarPlantAloneSatisfiesDeuteriumSourceCheck) {
    Ready e;
    e[UnitId::DeuteriumMine].Stufe = 0;
    e[UnitId::Forschungslabor].Stufe = 1;
    EXPECT_EQ(e[UnitId::Energietechnik].GetTimeUntilUpgradeIsPossible(), 0);
    // Either source is enough by itself. Only with both at level 0 does the check give -1, as in
    // EnergyTechWithoutPlantOrMine.
    e[UnitId::SolarKraftWerk].Stufe = 0;
    e[UnitId::DeuteriumMine].Stufe = 1;
    EXPECT_EQ(e[UnitId::Energietechnik].GetTimeUntilUpgradeIsPossible(), 0);
}

// Sleep periods: now is 05.03.2007 22:30:00 (SecsGone 0).
class SleepWait : public ::testing::Test {
  protected:
    Economy e;
    // Refers into e, so it must be declared after e: members are initialized in the order of their
    // declaration.
    Unit& mine = e[UnitId::MetallMine];

    DateTime at(int hour, int minute) const { return makeDateTime(2007, 3, 5, hour, minute, 0).value(); }
    // Periods are examined in the order in which they are added, so the order of these calls is
    // part of a test's input.
    void period(DateTime from, DateTime to) {
        cSchlafzeit p;
        p.Init(from, to);
        e.addSleep(p);
    }
    // The mine needs 60 metal, so 14.5 are short, as in the MetalShort row.
    void metalShortBy985Seconds() {
        e.g.Metall = Currency::fromDouble(45.5);
        e.g.MetallProStunde = whole(53);
    }
};

TEST_F(SleepWait, WaitEndingInsideMovesToPeriodEnd) {
    metalShortBy985Seconds(); // planned start 22:46:25, now before the period
    // 22:46:25 lies inside, so the start moves to 23:00, which is 1800 s after 22:30.
    period(at(22, 40), at(23, 0));
    EXPECT_EQ(mine.GetTimeUntilUpgradeIsPossible(), 1800);
    EXPECT_EQ(reasonText(mine), "Es fehlten: 15 Metall");
}

TEST_F(SleepWait, WaitEndingBeforePeriodIsKept) {
    metalShortBy985Seconds();
    period(at(22, 47), at(23, 0));
    EXPECT_EQ(mine.GetTimeUntilUpgradeIsPossible(), 985);
}

TEST_F(SleepWait, NowInsideWithEnoughResourcesWaitsForEnd) {
    // The wait counts from now and not from the start date: from 22:40 to 23:00 it is 1200 s.
    e.g.SecsGone = 600; // 22:40
    period(at(22, 30), at(23, 0));
    EXPECT_EQ(mine.GetTimeUntilUpgradeIsPossible(), 1200);
    EXPECT_EQ(reasonText(mine), kNoDelay);
}

TEST_F(SleepWait, StartAtPeriodBeginningIsNotInside) {
    period(at(22, 30), at(23, 0));
    EXPECT_EQ(mine.GetTimeUntilUpgradeIsPossible(), 0);
}

TEST_F(SleepWait, LaterPeriodSeesTheMovedWait) {
    // The first period moves the start to 22:40. That lies inside the second, which moves it on to
    // 23:00, 1800 s from now.
    period(at(22, 20), at(22, 40));
    period(at(22, 35), at(23, 0));
    EXPECT_EQ(mine.GetTimeUntilUpgradeIsPossible(), 1800);
}

TEST_F(SleepWait, EarlierPeriodIsNotExaminedAgain) {
    // At 22:30 this period does not apply yet. The next one moves the start to 22:45, but the list
    // is passed through only once.
    period(at(22, 40), at(23, 0));
    period(at(22, 20), at(22, 45));
    EXPECT_EQ(mine.GetTimeUntilUpgradeIsPossible(), 900); // 22:45 lies in the first period, kept
}

TEST_F(SleepWait, ReversedPeriodContainsNothing) {
    // 22:30 lies between the two times, but a time counts as inside only if it is after the
    // beginning and before the end.
    period(at(23, 0), at(22, 0));
    EXPECT_EQ(mine.GetTimeUntilUpgradeIsPossible(), 0);
}

} // namespace
} // namespace pw::test
