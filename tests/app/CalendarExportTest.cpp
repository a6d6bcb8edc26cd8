// The calendar export through the real session: the menu command with the save dialog's answer,
// the alarm box, the sleep periods, the UIDs after the list was re-planned, and the message for
// clicks no calendar can hold.
#include "support/IcalEvents.h"
#include "support/SessionFixture.h"
#include "util/AtomicFile.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace pw::test {
namespace {

IcalFile exported(SessionFixture& h, const std::string& name) {
    const std::string path = h.path(name);
    h.platform.fileNames = {path};
    h.session().mnu_KalenderExport_Click();
    return readIcal(readWholeFile(path).value_or(""));
}

std::map<std::string, std::string> uidToSummary(const IcalFile& cal) {
    std::map<std::string, std::string> out;
    for (const auto& e : cal.events)
        out[e.uid] = e.summary;
    return out;
}

// The export writes the run of the plan as it stands; a plan that cannot run has none.
TEST(CalendarExport, NeedsAPlanThatRuns) {
    SessionFixture h;
    h.drop({UnitId::MetallMine}); // the date boxes still read "DD.MM.YYYY"
    h.session().mnu_KalenderExport_Click();
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0], "Es gibt noch keinen Zeitplan: bitte zuerst die Simulation starten...");
    EXPECT_TRUE(h.platform.of("save").empty());
}

TEST(CalendarExport, MenuWritesTheScheduleWithTheAlarmBoxLeadTime) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine, UnitId::KristallMine, UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(true));
    h.session().setLeadTime("45");
    // An unticked "Baustart-Alarm" writes no alarm, whatever its lead time.
    for (const auto& e : exported(h, "plan.ics").events)
        EXPECT_EQ(e.alarms, 0);
    h.session().setBauWeckfunktion(true);
    const IcalFile cal = exported(h, "plan.ics");
    // It says what it wrote, and where.
    EXPECT_EQ(h.messages().back(), "3 Termine in den Kalender geschrieben:\n" + h.path("plan.ics"));
    ASSERT_EQ(h.platform.of("save").size(), 2u);
    EXPECT_EQ(h.platform.of("save")[1].title, Session::kCalendarFilter);
    ASSERT_EQ(cal.events.size(), 3u);
    EXPECT_EQ(cal.errors, 0);
    EXPECT_EQ(cal.events[2].summary, "Klicken: " + h.session().schedule().lines[2].text);
    EXPECT_EQ(cal.events[2].summary, "Klicken: Metallmine: 2");
    for (const auto& e : cal.events)
        EXPECT_EQ(e.triggerSeconds, -45);
    h.session().setLeadTime("");
    for (const auto& e : exported(h, "plan.ics").events)
        EXPECT_EQ(e.alarms, 0);
}

TEST(CalendarExport, UidsStayWhenTheListIsReplanned) {
    SessionFixture h;
    h.startOnMonday2230();
    const std::string plan = h.path("aufbau.pwf");
    h.drop({UnitId::MetallMine, UnitId::KristallMine, UnitId::MetallMine, UnitId::SolarKraftWerk});
    h.session().SaveBauliste(plan);
    h.platform.utcClock = makeDateTime(2026, 12, 18, 19, 0, 0).value();
    ASSERT_TRUE(h.session().Simulate(true));
    const IcalFile first = exported(h, "a.ics");
    // Re-planned: the solar plant first, the crystal mine last.
    h.session().Cmd_Clear_Click();
    h.drop({UnitId::SolarKraftWerk, UnitId::MetallMine, UnitId::MetallMine, UnitId::KristallMine});
    ASSERT_TRUE(h.session().Simulate(true));
    h.platform.utcClock = h.platform.utcClock.plusSeconds(60);
    const IcalFile second = exported(h, "b.ics");
    ASSERT_EQ(first.events.size(), 4u);
    EXPECT_EQ(uidToSummary(first), uidToSummary(second));
    EXPECT_EQ(first.events[0].uid, "aufbau.pwf-GM-1@planwerk");
    EXPECT_EQ(second.events[0].sequence, first.events[0].sequence + 60);
}

TEST(CalendarExport, SleepPeriodsOnRequest) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine});
    h.sleep("23", "00", "60");
    ASSERT_TRUE(h.session().Simulate(true));
    EXPECT_EQ(exported(h, "plan.ics").events.size(), 1u); // the question is answered No
    h.platform.answers = {true};
    const IcalFile cal = exported(h, "plan.ics");
    ASSERT_EQ(cal.events.size(), 2u);
    EXPECT_EQ(cal.events[1].summary, "Schlafzeit");
    EXPECT_EQ(cal.events[1].start.hour, 23);
}

TEST(CalendarExport, ClicksAfterTheYear9999AreLeftOutWithAMessage) {
    SessionFixture h;
    h.startOnMonday2230();
    const char* boxes[] = {"31", "12", "9999", "23", "58"};
    for (int i = 0; i < 5; ++i)
        h.session().setDateBox(i, boxes[i]);
    h.drop({UnitId::MetallMine, UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(true));
    const IcalFile cal = exported(h, "plan.ics");
    ASSERT_EQ(cal.events.size(), 1u);
    ASSERT_FALSE(h.messages().empty());
    EXPECT_EQ(h.messages().back(),
              "Ein Kalender reicht nur bis zum 31.12.9999: 1 Termin danach wurde ausgelassen.");
}

TEST(CalendarExport, NoFileWhenEveryClickIsAfterTheYear9999) {
    SessionFixture h;
    h.startOnMonday2230();
    const char* boxes[] = {"31", "12", "9999", "23", "59"};
    for (int i = 0; i < 5; ++i)
        h.session().setDateBox(i, boxes[i]);
    h.session().setKlickPuffer(60); // the first click at 00:00:00 on 01.01.10000
    h.drop({UnitId::MetallMine, UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(true));
    EXPECT_EQ(h.session().exportCalendar(h.path("plan.ics"), 10, false, DateTime{}),
              Session::CalendarExport::NothingToWrite);
    EXPECT_FALSE(std::filesystem::exists(h.path("plan.ics")));
    ASSERT_FALSE(h.messages().empty());
    EXPECT_EQ(h.messages().back(),
              "Ein Kalender reicht nur bis zum 31.12.9999: alle Termine liegen danach, es "
              "wurde keine Datei geschrieben.");
}

TEST(CalendarExport, UnwritableTargetIsReported) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine});
    ASSERT_TRUE(h.session().Simulate(true));
    EXPECT_EQ(h.session().exportCalendar(h.path("none/plan.ics"), 10, false, DateTime{}),
              Session::CalendarExport::Failed);
    EXPECT_EQ(h.messages().back(), "Der Kalender konnte nicht gespeichert werden...");
}

// The save dialog's answer is the plan file itself (or a link to it): the calendar would replace
// the plan, so it is refused with a message and the plan kept. Saving the plan there again stays.
TEST(CalendarExport, NotOntoTheLoadedPlan) {
    SessionFixture h;
    h.startOnMonday2230();
    const std::string plan = h.path("aufbau.pwf");
    h.drop({UnitId::MetallMine, UnitId::KristallMine});
    h.session().SaveBauliste(plan);
    ASSERT_TRUE(h.session().LoadBauliste(plan, true));
    const std::optional<std::string> bytes = readWholeFile(plan);
    ASSERT_TRUE(bytes);
    std::filesystem::create_symlink(plan, h.path("verweis.pwf"));
    for (const std::string& target : {plan, h.path("verweis.pwf")}) {
        h.platform.calls.clear();
        h.platform.fileNames = {target};
        h.session().mnu_KalenderExport_Click();
        EXPECT_EQ(h.messages(),
                  std::vector<std::string>{"Der Kalender kann nicht in die Datei der Bauliste "
                                           "geschrieben werden, die Bauliste ginge verloren..."});
        EXPECT_EQ(readWholeFile(plan), bytes) << target;
    }
    h.platform.calls.clear();
    h.session().SaveBauliste(plan);
    EXPECT_TRUE(h.messages().empty());
}

} // namespace
} // namespace pw::test
