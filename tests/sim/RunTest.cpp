// Whole runs through the session: drop tiles, set the inputs, simulate, read schedule and labels.
// Expected seconds are worked out by hand from the formulas; k is the click buffer. The first
// entry is due at 0 and starts at k. A building that finishes at f frees its queue at f + 1 + k,
// and a start waiting for it is carried out k later, at f + 1 + 2k.
#include "support/SessionFixture.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

using V = std::vector<std::int64_t>;
constexpr const char* kNoDelay = "Keine Verzögerung wegen der Ressourcen!";

class OneMetalMine : public ::testing::TestWithParam<int> {};

// Start at k; build time 75 / 2500 x 3600 = 108 s, so the finish and the duration are k + 108.
TEST_P(OneMetalMine, StartsAtClickBufferAndLastsBuildTime) {
    const int k = GetParam();
    SessionFixture h;
    h.startOnMonday2230();
    h.session().setKlickPuffer(k);
    h.drop({UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.lineSeconds(), V{k});
    EXPECT_EQ(h.session().runState().SecsGone, k + 108);
    EXPECT_EQ(h.session().schedule().lines[0].text, "Metallmine: 1");
    EXPECT_EQ(h.session().results().Punkte, "0,075 P"); // (60 + 15) / 1000
    EXPECT_TRUE(h.messageCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(ClickBuffers, OneMetalMine, ::testing::Values(0, 5, 600));

// k = 5. Step 1 passes 5 s at Produktionsfaktor 0 (base income only): metal 20 x 5 / 3600 =
// 0.0278, crystal 0.0139; then the mine costs 60 / 15. Step 2 passes 108 s at factor 1 (no
// consumption yet): +0.6 metal, +0.3 crystal. At the end the level-1 mine uses 11 energy and
// nothing produces any.
TEST(Run, OneMetalMineResultsAndLine) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(false));
    const ScheduleLine& line = h.session().schedule().lines.at(0);
    EXPECT_EQ(line.weekday, "Mo");
    EXPECT_EQ(line.time, "22:30:05");
    EXPECT_EQ(line.tag, std::string("Montag 05.03.2007 22:30:05 | ") + kNoDelay);
    const ResultLabels& r = h.session().results();
    EXPECT_EQ(r.Timegone, "Dauer: 00 Tage 00:01:53");
    EXPECT_EQ(r.Timegone2, r.Timegone);
    EXPECT_EQ(r.Met, "440");
    EXPECT_EQ(r.Kris, "485");
    EXPECT_EQ(r.Deut, "0");
    EXPECT_EQ(r.ENergie, "-11 / 0");
    EXPECT_EQ(r.PunkteToolTip, "Inkl. Res.: 1,001 Punkte"); // (75 + 440.6278 + 485.3139) / 1000
    EXPECT_EQ(h.session().runState().Metall.raw, 4406278);
    EXPECT_EQ(h.session().runState().Kristall.raw, 4853139);
}

TEST(Run, EmptyListShowsNoResultOfTheListBefore) {
    for (const bool silent : {false, true}) {
        SessionFixture h;
        h.startOnMonday2230();
        h.drop({UnitId::MetallMine});
        ASSERT_TRUE(h.session().Simulate(false));
        h.session().Cmd_Clear_Click();
        const ResultLabels before = h.session().results();
        EXPECT_FALSE(h.session().Simulate(silent));
        const auto messages = h.messageCalls();
        if (silent) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, "Die Bauliste ist leer...");
            EXPECT_EQ(messages[0].title, "Schwerer Ausnahmefehler 1337 !");
            EXPECT_EQ(messages[0].icon, MsgIcon::Critical);
        }
        EXPECT_TRUE(h.lineSeconds().empty());
        EXPECT_EQ(h.session().results().Punkte, "0");
        EXPECT_EQ(h.session().results().Timegone, ResultLabels::kNoDuration);
        EXPECT_EQ(h.session().results().Timegone2, ResultLabels::kNoDuration);
        EXPECT_EQ(h.session().results().PunkteToolTip, before.PunkteToolTip.substr(0, 0));
    }
}

// Second metal mine: resources suffice, it waits only for the queue. First finish at k + 108,
// second start at (k + 108) + 1 + 2k; level 1 takes 112 / 2500 x 3600 = 161.28 s.
struct TwoRow {
    int k;
    V lines;
    std::int64_t duration;
};

class TwoBuildings : public ::testing::TestWithParam<TwoRow> {};

TEST_P(TwoBuildings, SecondWaitsForTheQueue) {
    const TwoRow& r = GetParam();
    SessionFixture h;
    h.startOnMonday2230();
    h.session().setKlickPuffer(r.k);
    h.drop({UnitId::MetallMine, UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.lineSeconds(), r.lines);
    EXPECT_EQ(h.session().runState().SecsGone, r.duration);
    EXPECT_EQ(h.session().schedule().lines.at(1).text, "Metallmine: 2");
    EXPECT_EQ(h.session().runState().GebaeudeFertigBei, r.duration + 1 + r.k);
}

INSTANTIATE_TEST_SUITE_P(ClickBuffers, TwoBuildings,
                         ::testing::Values(TwoRow{0, {0, 109}, 270},   // 109 + 161.28
                                           TwoRow{5, {5, 124}, 285},   // 124 + 161.28
                                           TwoRow{10, {10, 139}, 300}) // 139 + 161.28
);

// The small shield dome (10000 / 10000) starts at 5 anyway; stocks then are -9499.9722 metal and
// -9499.9861 crystal. Its shipyard job lasts 20000 / 5000 x 2 x 3600 = 28800 s (finish 28805).
// The metal mine after it waits for 15 + 9499.9861 crystal at 10 per hour: trunc(9514.9861 x 360
// + 1) = 3425395 s from second 5, due at 3425400; recomputed at 28805 it is still due then
// (3396595 s). It starts at 3425405 and finishes 108 s later.
TEST(Run, FirstEntryDearerThanStocks) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::KleineSchildkuppel, UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(false));
    const auto messages = h.messageCalls();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Negative Ressourcen: Metall: -9499,9722    Kristall:-9499,9861    Deuterium: 0");
    EXPECT_EQ(messages[0].title, "Simulations-Fehler, bitte melden");
    EXPECT_EQ(messages[0].icon, MsgIcon::Critical);
    // The details say after which entry, and which stocks fell below zero.
    EXPECT_EQ(messages[0].details, "Nach dem Start von Eintrag Nr. 1 unter null: Metall, Kristall");
    EXPECT_EQ(h.lineSeconds(), (V{5, 3425405}));
    const ScheduleLine& second = h.session().schedule().lines.at(1);
    EXPECT_EQ(second.weekday, "Sa");
    EXPECT_EQ(second.time, "14:00:05");
    EXPECT_EQ(second.tag, "Samstag 14.04.2007 14:00:05 | Es fehlten: 9435 Kristall");
    EXPECT_EQ(h.session().runState().SecsGone, 3425513);
    EXPECT_EQ(h.session().results().Timegone, "Dauer: 39 Tage 15:31:53");
    EXPECT_EQ(h.session().runState().Kristall.raw, 3139); // 15.0139 - 15, then 108 s at 10 per hour
}

// Sleep periods on the start day, plan of two metal mines, k = 5 (lines at 5 and 124 without).
// After the first finish (113) the second is recomputed from 113 + wait 0.
struct SleepRow {
    const char* name;
    const char* hour;
    const char* minute;
    const char* minutes;
    V lines;
};

const SleepRow kSleep[] = {
    // 22:31-22:40: second 113 lies inside, the start moves to the end (600) and is taken at 605.
    {"FinishInsideMovesToEnd", "22", "31", "9", {5, 605}},
    // 22:32-22:41: the queue's job ends at 113, before the period; the start lands inside it.
    {"FinishBeforeStartsInside", "22", "32", "9", {5, 124}},
    // 22:00-23:00: the first entry is never moved; the second waits for 23:00 (1800) + 5.
    {"FirstEntryNeverMoved", "22", "00", "60", {5, 1805}},
};

class SleepRun : public ::testing::TestWithParam<SleepRow> {};

TEST_P(SleepRun, SecondStart) {
    const SleepRow& r = GetParam();
    SessionFixture h;
    h.startOnMonday2230();
    h.sleep(r.hour, r.minute, r.minutes);
    ASSERT_EQ(h.session().sleep().rows().size(), 1u);
    h.drop({UnitId::MetallMine, UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.lineSeconds(), r.lines);
    EXPECT_EQ(
        h.session().schedule().lines.at(1).tag.substr(h.session().schedule().lines.at(1).tag.find(" | ")),
        std::string(" | ") + kNoDelay);
}

INSTANTIATE_TEST_SUITE_P(Periods, SleepRun, ::testing::ValuesIn(kSleep),
                         [](const auto& info) { return std::string(info.param.name); });

// k = 5. Solar plant at 5 (105 / 2500 x 3600 = 151.2 s, finish 156, queue free at 162.2 -> 162);
// crystal mine at 162 + 5 = 167 (72 / 2500 x 3600 = 103.68 s, finish 271, queue free 277);
// the event waits for the building queue like a building: 277 + 5 = 282, and finishes there.
TEST(Run, ProductionFactorEvent) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::SolarKraftWerk, UnitId::KristallMine});
    h.addEvent(10, 5, 0);
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.lineSeconds(), (V{5, 167, 282}));
    const ScheduleLine& ev = h.session().schedule().lines.at(2);
    EXPECT_EQ(ev.text, "100% 50% 0%");
    EXPECT_EQ(ev.tag, "Montag 05.03.2007 22:34:42"); // no delay reason
    EXPECT_EQ(h.session().runState().SecsGone, 282);
    EXPECT_EQ(h.session().results().Timegone, "Dauer: 00 Tage 00:04:42");
    // Crystal mine 1 at half factor: Int(22 x 0.5 + 10) = 21 instead of 32; it uses
    // Fix(5 x 1.1) = 5 energy of the plant's 22.
    EXPECT_EQ(h.session().runState().KristallProStunde.toDouble(), 21);
    EXPECT_EQ(h.session().results().ENergie, "17 / 22");
    EXPECT_EQ(h.session().runUnits()[UnitId::DeuteriumMine].Prodfaktor, 0.0f);
    EXPECT_EQ(h.session().runUnits()[UnitId::KristallMine].Prodfaktor, 0.5f);
    EXPECT_TRUE(h.messageCalls().empty());
}

// An event as the only entry: due at 0, carried out at k, finished in the same second. Each step
// is divided by 10 in single precision.
TEST(Run, EventAsFirstEntry) {
    SessionFixture h;
    h.startOnMonday2230();
    h.addEvent(3, 7, 10);
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.lineSeconds(), V{5});
    EXPECT_EQ(h.session().schedule().lines[0].text, "30% 70% 100%");
    EXPECT_EQ(h.session().runState().SecsGone, 5);
    EXPECT_EQ(h.session().runUnits()[UnitId::MetallMine].Prodfaktor, 3.0f / 10.0f);
    EXPECT_EQ(h.session().runUnits()[UnitId::KristallMine].Prodfaktor, 7.0f / 10.0f);
    EXPECT_EQ(h.session().runUnits()[UnitId::DeuteriumMine].Prodfaktor, 1.0f);
    EXPECT_EQ(h.session().results().Punkte, "0 P");
}

// Spy technology needs deuterium while neither a solar plant nor a deuterium mine is built:
// its waiting time is -1. After the metal mine's start at 5 it is due at 5 - 1 = 4 (research
// queue free at 0), so the next step has a time step of -1 + k and the research starts at 9,
// while the metal mine is still under way (finish 113). It takes (1000 + 200) x 3600 s with no
// lab, finishing at 4320009; the stocks then are 240.05 / -514.975 / -200.
TEST(Run, ResearchBesideBuildingWithoutDeuteriumSource) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine, UnitId::SpionageTechnik});
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.lineSeconds(), (V{5, 9}));
    EXPECT_EQ(h.session().schedule().lines.at(1).text, "Spionagetechnik: 1");
    const auto messages = h.messageCalls();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Negative Ressourcen: Metall: 240,05    Kristall:-514,975    Deuterium: -200");
    EXPECT_EQ(messages[0].details, "Nach dem Start von Eintrag Nr. 2 unter null: Kristall, Deuterium");
    EXPECT_EQ(h.session().runState().SecsGone, 4320009);
    EXPECT_EQ(h.session().results().Timegone, "Dauer: 50 Tage 00:00:09");
    EXPECT_EQ(h.session().runState().ForschungFertigBei, 4320015);
}

// Energy technology without a lab answers 1000000000 after every event: due at 5 + 10^9, then
// recomputed at the metal mine's finish (113) to 113 + 10^9, and carried out 5 s later.
// It costs 800 crystal and 400 deuterium, which nothing produces.
TEST(Run, ImpossibleEntryStartsTheFixedAnswerLater) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine, UnitId::Energietechnik});
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.lineSeconds(), (V{5, 1000000118}));
    EXPECT_EQ(h.session().runState().SecsGone, 1000000118 + 2880000);
    const auto messages = h.messageCalls();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.ends_with("    Deuterium: -400")) << messages[0].text;
}

// Shipyard and research busy, then three events in a row, k = 5. Satellite at 5 (finish 2885);
// spy technology due at 5 - 1, started at 9 (finish 4320009); event 1 at 9 + 5 = 14 with its
// finish at 14. Event 2's start, due at 14 too, is sorted before that finish and taken at 19;
// event 3's start then finds position 4 taken by the research finish. Every pending event is
// kept, so event 1's finish comes back with a time step of -5 and the research still ends.
TEST(Run, EveryPendingEventIsKept) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::Solarsatellit, UnitId::SpionageTechnik});
    h.addEvent(10, 10, 10);
    h.addEvent(10, 10, 10);
    h.addEvent(10, 10, 10);
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.lineSeconds(), (V{5, 9, 14, 19, 19}));
    EXPECT_EQ(h.session().runState().SecsGone, 4320009);
    EXPECT_EQ(h.session().runUnits()[UnitId::Solarsatellit].Stufe, 1);
    EXPECT_EQ(h.session().runUnits()[UnitId::SpionageTechnik].Stufe, 1);
    EXPECT_TRUE(h.platform.of("beep").empty());
    // Stocks stay negative after every start: five messages of one title make one box.
    ASSERT_EQ(h.messageCalls().size(), 1u);
    EXPECT_EQ(h.messageCalls()[0].title, "Simulations-Fehler, bitte melden");
    const std::string text = h.messageCalls()[0].text;
    EXPECT_EQ(text.rfind("Negative Ressourcen: Metall: ", 0), 0u) << text;
    EXPECT_NE(text.find("\n\n… und 4 weitere Meldungen dieser Art."), std::string::npos) << text;
}

// The runner's report keeps every message of the run, as it came.
TEST(Run, UnfoldedMessagesAreEveryMessage) {
    SessionFixture h;
    h.startOnMonday2230();
    h.session().setFoldRunMessages(false);
    h.drop({UnitId::Solarsatellit, UnitId::SpionageTechnik});
    h.addEvent(10, 10, 10);
    h.addEvent(10, 10, 10);
    h.addEvent(10, 10, 10);
    ASSERT_TRUE(h.session().Simulate(false));
    EXPECT_EQ(h.messageCalls().size(), 5u);
}

} // namespace
} // namespace pw::test
