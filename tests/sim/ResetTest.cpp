// Every run starts from the empty planet, the checks before a run, and repeatability.
#include "Engine.h"
#include "support/SessionFixture.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

const std::vector<std::string> kPlan = {"GM", "GS", "GK", "GM"};

// State 0 is recorded before any event, so the entries of the plan do not affect it: the stocks
// are the starting ones and the rates the base income without mines.
TEST(Reset, EveryRunStartsFromTheEmptyPlanet) {
    Engine e;
    e.run(kPlan);
    const StateFacts& start = e.facts.states.at(0);
    EXPECT_EQ(start.second, 0);
    EXPECT_EQ(val(start.metall), 500);
    EXPECT_EQ(val(start.kristall), 500);
    EXPECT_EQ(val(start.deuterium), 0);
    EXPECT_EQ(val(start.metallProStunde), 20);
    EXPECT_EQ(val(start.kristallProStunde), 10);
    EXPECT_EQ(val(start.deuteriumProStunde), 0);
    EXPECT_EQ(start.energieProduktion, 0);
    EXPECT_EQ(start.energieVerbrauch, 0);
}

TEST(Reset, SpeedDoublesTheBaseIncome) {
    Engine e;
    e.plan.speedX2 = true;
    e.run(kPlan);
    EXPECT_EQ(val(e.facts.states.at(0).metallProStunde), 40);
}

// The texts use a decimal comma. A half goes to the even neighbour: 12,5 to 12, 13,5 to 14 and
// -0,5 to 0. 40000 is numeric but above 32767, so it gives no value, just like text that is no
// number.
TEST(Reset, TemperatureTextsRoundHalfToEvenWithin16Bits) {
    const std::pair<const char*, std::optional<std::int16_t>> rows[] = {
        {"-40", -40},          {"12,5", 12},       {"13,5", 14},           {"-0,5", 0},
        {"abc", std::nullopt}, {"", std::nullopt}, {"40000", std::nullopt}};
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(Simulation::readTemperature(text), expected) << text;
}

// One workspace, used twice: nothing of the first run leaks into the second.
TEST(Reset, TwoRunsOfOneSimulationGiveTheSameOutcome) {
    Engine e;
    e.run(kPlan);
    Simulation sim;
    // Two outcomes, so the second run cannot overwrite what the first one is compared by. The
    // totals are also checked against the Engine's run, which used a workspace of its own.
    RunOutcome first, second;
    sim.run(e.plan.input(), first);
    sim.run(e.plan.input(), second);
    ASSERT_EQ(first.schedule.size(), second.schedule.size());
    for (std::size_t i = 0; i < first.schedule.size(); ++i) {
        EXPECT_EQ(first.schedule[i].second, second.schedule[i].second);
        EXPECT_EQ(first.schedule[i].reason, second.schedule[i].reason);
    }
    EXPECT_EQ(first.finishSecond, second.finishSecond);
    EXPECT_EQ(first.totals.secsGone, e.out.totals.secsGone);
    EXPECT_EQ(second.totals.metall, e.out.totals.metall);
    EXPECT_EQ(second.totals.verbauteRessourcen, e.out.totals.verbauteRessourcen);
}

TEST(Reset, NewClearsScheduleAndPointsButKeepsAValidTemperature) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine});
    h.session().setTempMax("40");
    ASSERT_TRUE(h.session().Simulate(false));
    // The text is invalid when the plan is reset, so the 40 taken by the run before has to survive
    // both the bad input and the reset.
    h.session().setTempMax("warm");
    h.session().mnu_DateiNeu_Click();
    EXPECT_TRUE(h.session().schedule().lines.empty());
    EXPECT_EQ(h.session().results().Punkte, "0");
    EXPECT_EQ(h.session().results().Timegone2, "Dauer: dd:hh:mm:ss");
    EXPECT_EQ(h.session().state().MaxTemperatur, 40);
}

struct StopRow {
    const char* name;
    bool emptyList;
    // Passed to Simulate. In the rows below it suppresses the message for an empty list, while a
    // bad temperature or date is still reported in a silent run.
    bool silent;
    // Temperature, day and month are the raw texts put into the input boxes, so a row can hold
    // text that is no number, a value below -32768 such as -40000, or 30 February.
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

class StopBeforeRun : public ::testing::TestWithParam<StopRow> {};

// The results follow the plan: a plan that cannot run shows none of the run before.
TEST_P(StopBeforeRun, ShowsNoResultOfThePlanBefore) {
    const StopRow& r = GetParam();
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine});
    // A successful run has to come first; without it there would be no old results that could
    // wrongly stay visible.
    ASSERT_TRUE(h.session().Simulate(false));
    // A copy, taken before the plan changes, because the session's own labels are reset later.
    const ResultLabels before = h.session().results();
    const std::size_t messagesBefore = h.messageCalls().size();
    h.session().Cmd_Clear_Click();
    // Two mines instead of one, so the plan that gets stopped also differs from the one that ran.
    if (!r.emptyList) h.drop({UnitId::MetallMine, UnitId::MetallMine});
    h.session().setTempMax(r.temp);
    h.session().setDateBox(0, r.day);
    h.session().setDateBox(1, r.month);
    h.session().setSpeedfaktor(true);
    EXPECT_FALSE(h.session().Simulate(r.silent));
    const auto messages = h.messageCalls();
    // Tests the first character: an empty text means that the number of messages must not have
    // changed.
    if (*r.message) {
        ASSERT_EQ(messages.size(), messagesBefore + 1);
        EXPECT_EQ(messages.back().text, r.message);
        EXPECT_EQ(messages.back().title, "Schwerer Ausnahmefehler 1337 !");
        EXPECT_EQ(messages.back().icon, MsgIcon::Critical);
    } else {
        EXPECT_EQ(messages.size(), messagesBefore);
    }
    EXPECT_TRUE(h.session().schedule().lines.empty());
    // Shows that the first run did earn points; otherwise the 0 expected below would prove nothing
    // about clearing.
    EXPECT_NE(before.Punkte, "0");
    EXPECT_EQ(h.session().results().Timegone2, ResultLabels::kNoDuration);
    EXPECT_EQ(h.session().results().Punkte, "0");
    EXPECT_EQ(h.session().lastOutcome(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Checks, StopBeforeRun, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartDate, PadsDayAndMonthAndSetsWeekday) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.session().settings().dateBoxes.Tag, "05");
    EXPECT_EQ(h.session().settings().dateBoxes.Monat, "03");
    EXPECT_EQ(h.session().settings().weekday.caption, "Mo.");
    EXPECT_EQ(h.session().settings().weekday.tooltip, "Montag");
    // lastPlan is a pointer and is null when no run is current, so it may be dereferenced here
    // just because Simulate was asserted to succeed above.
    EXPECT_EQ(h.session().lastPlan()->start, makeDateTime(2007, 3, 5, 22, 30, 0).value());
}

TEST(StartDate, InvalidDateIsPaddedButNotTaken) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(false));
    h.session().setDateBox(3, "7"); // the hour box does not refresh the weekday
    // The month goes first: 5 February is still a valid date, and the day 30 then makes it an
    // impossible one.
    h.session().setDateBox(1, "2");
    h.session().setDateBox(0, "30");
    // Read after all the edits, so the comparison below shows whether the failed Simulate itself
    // touched the weekday.
    const std::string caption = h.session().settings().weekday.caption;
    EXPECT_FALSE(h.session().Simulate(false));
    EXPECT_EQ(h.session().settings().dateBoxes.Monat, "02");
    EXPECT_EQ(h.session().settings().weekday.caption, caption);
    EXPECT_EQ(h.session().lastPlan(), nullptr); // nothing of the run before the date changed
    // The successful run and the edits raise no message, so the single one comes from the failed
    // run. Asserting the count also guards the access to element 0.
    ASSERT_EQ(h.messageCalls().size(), 1u);
    EXPECT_EQ(h.messageCalls()[0].text, "Kein gültiges Datum eingegeben...");
}

} // namespace
} // namespace pw::test
