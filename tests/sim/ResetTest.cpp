// The reset at the start of every run, the checks before it, and repeatability.
#include "Engine.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

const std::vector<std::string> kPlan = {"GM", "GS", "GK", "GM"};

TEST(Reset, RestoresTheStartState) {
    Engine e;
    ASSERT_TRUE(e.run(kPlan));
    const std::string duration = e.labels.Timegone;
    const std::string metal = e.labels.Met;
    e.sim.ResetSimulation("11");
    EXPECT_EQ(val(e.g.Metall), 500);
    EXPECT_EQ(val(e.g.Kristall), 500);
    EXPECT_EQ(val(e.g.Deuterium), 0);
    EXPECT_EQ(e.g.SecsGone, 0);
    EXPECT_EQ(e.g.GebaeudeFertigBei, 0);
    EXPECT_EQ(e.g.ForschungFertigBei, 0);
    EXPECT_EQ(e.g.WerftFertigBei, 0);
    EXPECT_EQ(e.g.Produktionsfaktor.raw, 0);
    EXPECT_EQ(e.g.EnergieProduktion, 0);
    EXPECT_EQ(e.g.EnergieVerbrauch, 0);
    EXPECT_EQ(e.g.VerbauteRessourcen, 0);
    for (const Unit& u : e.units)
        EXPECT_EQ(u.GetStufe(), 0) << u.kind().className;
    EXPECT_EQ(val(e.g.MetallProStunde), 20);
    EXPECT_EQ(val(e.g.KristallProStunde), 10);
    ASSERT_EQ(e.sim.events().size(), 5u);
    for (std::size_t i = 1; i <= 5; ++i)
        EXPECT_EQ(e.sim.events().timeText(i), "NONE");
    EXPECT_TRUE(e.sim.events().NoStartEvent());
    EXPECT_TRUE(e.schedule.lines.empty());
    EXPECT_EQ(e.labels.Punkte, "0");
    EXPECT_EQ(e.labels.Timegone2, "Dauer: dd:hh:mm:ss");
    // The other result labels keep the last run's texts.
    EXPECT_EQ(e.labels.Timegone, duration);
    EXPECT_EQ(e.labels.Met, metal);
}

TEST(Reset, KeepsSpeedStartDateAndSleepPeriods) {
    Engine e;
    e.g.Speedfaktor = 2;
    e.g.StartDate = makeDateTime(2010, 1, 1).value();
    e.g.Schlafzeiten.resize(2);
    e.sim.ResetSimulation("11");
    EXPECT_EQ(e.g.Speedfaktor, 2);
    EXPECT_EQ(e.g.StartDate, makeDateTime(2010, 1, 1).value());
    EXPECT_EQ(e.g.Schlafzeiten.size(), 2u);
    EXPECT_EQ(val(e.g.MetallProStunde), 40); // base income at the kept speed
}

struct TempRow {
    const char* text;
    std::int16_t expected;
};

class ResetTemperature : public ::testing::TestWithParam<TempRow> {};

TEST_P(ResetTemperature, RoundsHalfToEvenOrKeepsPrevious) {
    Engine e;
    e.g.MaxTemperatur = 77;
    e.sim.ResetSimulation(GetParam().text);
    EXPECT_EQ(e.g.MaxTemperatur, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ResetTemperature,
                         ::testing::Values(TempRow{"-40", -40}, TempRow{"12,5", 12}, TempRow{"13,5", 14},
                                           TempRow{"-0,5", 0}, TempRow{"abc", 77}, TempRow{"", 77},
                                           TempRow{"40000", 77}));

TEST(Reset, TwoRunsGiveTheSameResult) {
    Engine e;
    ASSERT_TRUE(e.run(kPlan));
    const GlobaleVariablen first = e.g;
    const std::vector<ScheduleLine> lines = e.schedule.lines;
    const ResultLabels labels = e.labels;
    ASSERT_TRUE(e.run(kPlan));
    EXPECT_EQ(e.g.Metall, first.Metall);
    EXPECT_EQ(e.g.Kristall, first.Kristall);
    EXPECT_EQ(e.g.Deuterium, first.Deuterium);
    EXPECT_EQ(e.g.SecsGone, first.SecsGone);
    EXPECT_EQ(e.g.GebaeudeFertigBei, first.GebaeudeFertigBei);
    EXPECT_EQ(e.g.VerbauteRessourcen, first.VerbauteRessourcen);
    EXPECT_EQ(e.g.Produktionsfaktor, first.Produktionsfaktor);
    ASSERT_EQ(e.schedule.lines.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(e.schedule.lines[i].tag, lines[i].tag);
        EXPECT_EQ(e.schedule.lines[i].text, lines[i].text);
    }
    EXPECT_EQ(e.labels.Timegone, labels.Timegone);
    EXPECT_EQ(e.labels.Met, labels.Met);
    EXPECT_EQ(e.labels.PunkteToolTip, labels.PunkteToolTip);
}

struct StopRow {
    const char* name;
    bool emptyList;
    bool silent;
    const char* temp;
    const char* day;
    const char* month;
    const char* message; // empty: no message
};

const StopRow kStops[] = {
    {"EmptyList", true, false, "11", "5", "3", "Die Bauliste ist leer..."},
    {"EmptyListSilent", true, true, "11", "5", "3", ""},
    {"TemperatureNotNumeric", false, true, "warm", "5", "3", "Keine gültige Temperatur eingegeben..."},
    {"TemperatureOutOfRange", false, false, "-40000", "5", "3", "Keine gültige Temperatur eingegeben..."},
    {"ImpossibleDate", false, true, "11", "30", "2", "Kein gültiges Datum eingegeben..."},
};

class StopBeforeReset : public ::testing::TestWithParam<StopRow> {};

TEST_P(StopBeforeReset, LeavesScheduleAndLabels) {
    const StopRow& r = GetParam();
    Engine e;
    ASSERT_TRUE(e.run({"GM"}));
    const ResultLabels before = e.labels;
    const std::size_t messagesBefore = e.platform.of("message").size();
    e.in.tempMax = r.temp;
    e.in.dateBoxes.Tag = r.day;
    e.in.dateBoxes.Monat = r.month;
    e.in.speedfaktorChecked = true;
    e.in.sleepRows = {{"06.03.2007 01:00", "06.03.2007 02:00"}};
    const auto tags = r.emptyList ? std::vector<std::string>{} : std::vector<std::string>{"GM", "GM"};
    EXPECT_FALSE(e.run(tags, r.silent));
    const auto messages = e.platform.of("message");
    if (*r.message) {
        ASSERT_EQ(messages.size(), messagesBefore + 1);
        EXPECT_EQ(messages.back().text, r.message);
        EXPECT_EQ(messages.back().title, "Schwerer Ausnahmefehler 1337 !");
        EXPECT_EQ(messages.back().icon, MsgIcon::Critical);
    } else {
        EXPECT_EQ(messages.size(), messagesBefore);
    }
    EXPECT_EQ(e.schedule.lines.size(), 1u);
    EXPECT_EQ(e.labels.Timegone, before.Timegone);
    EXPECT_EQ(e.labels.Timegone2, before.Timegone2);
    EXPECT_EQ(e.labels.Punkte, before.Punkte);
    EXPECT_EQ(e.labels.Met, before.Met);
    EXPECT_EQ(e.g.SecsGone, 113);  // the state of the last run
    EXPECT_EQ(e.g.Speedfaktor, 2); // taken over before the checks
    EXPECT_EQ(e.g.Schlafzeiten.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Checks, StopBeforeReset, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadStartDate, PadsDayAndMonthAndSetsWeekday) {
    Engine e;
    ASSERT_TRUE(e.run({"GM"}));
    EXPECT_EQ(e.in.dateBoxes.Tag, "05");
    EXPECT_EQ(e.in.dateBoxes.Monat, "03");
    EXPECT_EQ(e.in.weekday.caption, "Mo.");
    EXPECT_EQ(e.in.weekday.tooltip, "Montag");
    EXPECT_EQ(e.g.StartDate, makeDateTime(2007, 3, 5, 22, 30, 0).value());
}

TEST(ReadStartDate, InvalidDateIsPaddedButNotTaken) {
    Engine e;
    ASSERT_TRUE(e.run({"GM"}));
    e.in.dateBoxes.Tag = "30";
    e.in.dateBoxes.Monat = "2";
    e.in.weekday = {"Xx.", "tip"};
    EXPECT_FALSE(e.sim.ReadStartDate(e.in.dateBoxes, e.in.weekday));
    EXPECT_EQ(e.in.dateBoxes.Monat, "02");
    EXPECT_EQ(e.in.weekday.caption, "Xx.");
    EXPECT_EQ(e.g.StartDate, makeDateTime(2007, 3, 5, 22, 30, 0).value());
    ASSERT_EQ(e.platform.of("message").size(), 1u);
    EXPECT_EQ(e.platform.of("message")[0].text, "Kein gültiges Datum eingegeben...");
}

} // namespace
} // namespace pw::test
