// Loading and saving plans through the session: the replay, the title, the damaged files that
// leave the current plan alone, and the menu's dialogs.
#include "support/SessionFixture.h"
#include <gtest/gtest.h>

#include <chrono>

namespace pw {
namespace {

using test::planBytes;

// Drives a real session with plan files written to a temporary folder and reads the effect back
// from the build list, settings, schedule, title and recorded message boxes. Tests of refused
// loads start from a plan built by hand and compare the session with its values. A file with a bad
// number or a missing section changes nothing, whereas an unknown entry code is met after the
// file's settings and earlier entries have replaced the old plan. Recorded calls pile up during a
// test, so they are cleared before a step whose boxes are counted.
class SessionFiles : public ::testing::Test, public test::SessionFixture {
  protected:
    // A plan in the session that a refused load must leave exactly as it is.
    void buildCurrentPlan() {
        Session& s = session();
        s.LV_Bauliste_DragDrop(UnitId::MetallMine);
        s.LV_Bauliste_DragDrop(UnitId::SolarKraftWerk);
        // Later checks compare this 9, the 25 and the year 2010 literally, here and in the menu
        // and new-plan tests, so a change must be made there too.
        s.setKlickPuffer(9);
        s.setTempMax("25");
        s.setDateBox(0, "01");
        s.setDateBox(1, "02");
        s.setDateBox(2, "2010");
        // A failed ASSERT leaves only this helper, not the calling test, and the macro needs the
        // void return type.
        ASSERT_TRUE(s.Simulate(false));
        // Drops what the set-up recorded, so that messages() afterwards holds just the boxes of
        // the load under test.
        platform.calls.clear();
    }
    void expectCurrentPlanUntouched() {
        const Session& s = session();
        // Asserted before the next line, which indexes entry 1 and would run past a shorter list.
        ASSERT_EQ(s.buildList().size(), 2u);
        EXPECT_EQ(s.buildList().entries()[1].Tag, "GS");
        EXPECT_EQ(s.settings().klickPuffer, 9);
        EXPECT_EQ(s.settings().txt_TempMax, "25");
        EXPECT_EQ(s.schedule().lines.size(), 2u);
        // The plan was put together by hand, so a file name in the title could only come from the
        // refused load.
        EXPECT_EQ(s.title(), Session::kBaseTitle);
    }
};

// The file holds bare codes; descriptions and levels come from replaying them in order, so the
// second GM reads level 2. GX counts in steps of ten percent: 5:10:0 becomes 50%, 100% and 0%.
TEST_F(SessionFiles, LoadReplaysTheEntriesAndRuns) {
    write("saves/p.pwf", planBytes({"GM", "GX:5:10:0", "GM"}, "3", {}, {.tag = "5", .monat = "3"}));
    Session& s = session();
    EXPECT_TRUE(s.LoadBauliste(path("saves/p.pwf"), false));
    ASSERT_EQ(s.buildList().size(), 3u);
    EXPECT_EQ(s.buildList().entries()[1].Desc, "M:50% K:100% D:0%");
    EXPECT_EQ(s.buildList().entries()[2].Desc, "MetallMine Stufe: 2");
    EXPECT_EQ(s.buildList().eventFactors(), (std::array<std::string, 3>{"5", "10", "0"}));
    EXPECT_EQ(s.levelText(UnitId::MetallMine), "2");
    // The day and month boxes are filled to two digits by the run.
    EXPECT_EQ(s.settings().dateBoxes.Tag, "05");
    EXPECT_EQ(s.settings().dateBoxes.Monat, "03");
    EXPECT_EQ(s.settings().txt_TempMin, "0");
    EXPECT_EQ(s.title(), "PlanWerk  |  Sternreich Aufbau-Simulator      ( p.pwf )");
    // The production change takes a schedule line of its own beside the two mines.
    EXPECT_EQ(s.schedule().lines.size(), 3u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SessionFiles, ShowDescZeroLoadsWithTheNamesHidden) {
    std::string text = planBytes({"GM"});
    // The 10 is the length of "ShowDesc=1". If the text were absent, find() would give npos and
    // replace() would throw, so the test cannot pass on an unchanged file.
    text.replace(text.find("ShowDesc=1"), 10, "ShowDesc=0");
    write("saves/p.pwf", text);
    Session& s = session();
    s.LoadBauliste(path("saves/p.pwf"), false);
    EXPECT_FALSE(s.settings().namesVisible);
    EXPECT_EQ(s.settings().showDescCaption, "ein/AUS");
    EXPECT_EQ(s.settings().showDescTag, "0");
}

TEST_F(SessionFiles, EmptyListIsReportedUnlessSilent) {
    write("saves/empty.pwf", planBytes({}));
    Session& s = session();
    EXPECT_FALSE(s.LoadBauliste(path("saves/empty.pwf"), false));
    EXPECT_EQ(messages(), std::vector<std::string>{"Die Bauliste ist leer..."});
    platform.calls.clear();
    // The second argument silences the box alone; the result is still false.
    EXPECT_FALSE(s.LoadBauliste(path("saves/empty.pwf"), true));
    EXPECT_TRUE(messages().empty());
}

// Codes are matched with their case, so gm is unknown and the load stops there: GK before it
// stays, GS after it is not added.
TEST_F(SessionFiles, UnknownCodeKeepsWhatWasLoadedButDoesNotRun) {
    buildCurrentPlan();
    write("saves/p.pwf", planBytes({"GK", "gm", "GS"}, "3", {}, {.klick = "7"}));
    Session& s = session();
    EXPECT_FALSE(s.LoadBauliste(path("saves/p.pwf"), false));
    EXPECT_EQ(messages(), std::vector<std::string>{"Die Bauliste konnte nicht geladen werden..."});
    // The box's details name the entry and its line.
    EXPECT_EQ(platform.of("message").at(0).details,
              "Datei: " + path("saves/p.pwf") +
                  "\n[Bauliste] Item_002 ist kein bekannter Eintrag: gm\nZeile 14, Schlüssel \"Item_002\"");
    ASSERT_EQ(s.buildList().size(), 1u);
    EXPECT_EQ(s.buildList().entries()[0].Tag, "GK");
    // The file's 7 has replaced the old plan's 9, although its list was given up halfway.
    EXPECT_EQ(s.settings().klickPuffer, 7);
    EXPECT_EQ(s.title(), Session::kBaseTitle);
    // No run, and nothing of the plan before.
    EXPECT_TRUE(s.schedule().lines.empty());
    EXPECT_EQ(s.lastOutcome(), nullptr);
}

TEST_F(SessionFiles, DamagedFilesLeaveTheCurrentPlanPromptly) {
    buildCurrentPlan();
    std::string garbage;
    // 131 is odd, so each stretch of 256 bytes runs through all byte values once, NUL and line
    // ends included. The formula gives the same bytes on each run, which keeps a failure
    // repeatable.
    for (int i = 0; i < 300000; ++i)
        garbage += static_cast<char>((i * 131 + 7) & 0xFF);
    // Entry i belongs to causes[i] below, so a new file needs its cause at the same position. The
    // explicit length 26 keeps the embedded NULs, which would otherwise end the string: 10 + 2 +
    // 10 + 1 + 2 characters plus the literal's own terminator.
    const std::vector<std::string> damaged = {
        planBytes({"GM"}, "2147483647"),
        planBytes({"GM"}, "1", {}, {.klick = "abc"}),
        planBytes({"GX:10:11:0"}),
        "[Einstellungen]\r\nKlickPuffer=" + std::string(1 << 20, '5') + "\r\n",
        std::string("[Bauliste]\0\0ItemCount=\0\r\n", 26),
        garbage,
    };
    const std::string klick = "[Einstellungen] KlickPuffer fehlt oder ist keine Zahl von 0 bis 600.\n";
    // Expected for the last two files. One of them does have a [Bauliste] section, but the click
    // buffer is reported first.
    const std::string noSection =
        R"(Schlüssel "KlickPuffer" fehlt, es gibt keinen Abschnitt [Einstellungen])";
    // The cause and where it stands in the file.
    const std::vector<std::string> causes = {
        "[Bauliste] ItemCount fehlt oder ist keine Zahl von 0 bis 9999.\nZeile 12, Schlüssel \"ItemCount\"",
        klick + R"(Zeile 2, Schlüssel "KlickPuffer")",
        "[Bauliste] Item_001 ist keine Produktionsänderung mit drei Stufen von 0 bis 10: GX:10:11:0\n"
        "Zeile 13, Schlüssel \"Item_001\"",
        klick + R"(Zeile 2, Schlüssel "KlickPuffer")", // longer than a value can be, and so no number
        klick + noSection,
        klick + noSection,
    };
    // The limit of five seconds covers the six files and the missing one, so a load that worked
    // through 2147483647 claimed entries would fail here.
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        write("saves/bad.pwf", damaged[i]);
        // Without this, at(0) below would keep returning the first file's box.
        platform.calls.clear();
        EXPECT_FALSE(session().LoadBauliste(path("saves/bad.pwf"), false)) << i;
        EXPECT_EQ(messages(), std::vector<std::string>{"Die Bauliste konnte nicht geladen werden..."}) << i;
        // The box's details name the file and the cause.
        EXPECT_EQ(platform.of("message").at(0).details, "Datei: " + path("saves/bad.pwf") + "\n" + causes[i]);
        expectCurrentPlanUntouched();
    }
    platform.calls.clear();
    EXPECT_FALSE(session().LoadBauliste(path("saves/missing.pwf"), false));
    expectCurrentPlanUntouched();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(SessionFiles, MenuSaveAndLoadGoThroughTheDialogs) {
    buildCurrentPlan();
    Session& s = session();
    s.mnu_Datei_Speichern_Click(); // cancelled: nothing written
    EXPECT_FALSE(std::filesystem::exists(path("saves/mine.pwf")));
    platform.fileNames = {path("saves/mine.pwf")};
    s.mnu_Datei_Speichern_Click();
    const auto saves = platform.of("save");
    // Two, because the cancelled dialog is recorded as well; saves[1] is the answered one.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[1].text, s.savesFolder());
    EXPECT_EQ(saves[1].title, "(*.pwf) PlanWerk Save-Files|*.pwf");
    ASSERT_TRUE(std::filesystem::exists(path("saves/mine.pwf")));

    // With the list emptied first, the two entries below can only come from the file.
    s.Cmd_Clear_Click();
    platform.fileNames = {path("saves/mine.pwf")};
    s.mnu_DateiLaden_Click();
    EXPECT_EQ(s.buildList().size(), 2u);
    EXPECT_EQ(s.settings().klickPuffer, 9);
    EXPECT_EQ(s.settings().dateBoxes.Jahr, "2010");
    EXPECT_EQ(s.title(), "PlanWerk  |  Sternreich Aufbau-Simulator      ( mine.pwf )");
}

TEST_F(SessionFiles, FailedSaveIsReported) {
    buildCurrentPlan();
    session().SaveBauliste(path("no/such/folder/p.pwf"));
    EXPECT_EQ(messages(), std::vector<std::string>{"Die Bauliste konnte nicht gespeichert werden..."});
}

TEST_F(SessionFiles, CommandsDuringARunDoNothing) {
    // The run's negative-stock message box lets events through; nothing may reach the plan then.
    write("saves/p.pwf", planBytes({"WR", "GM"}));
    Session& s = session();
    int reentered = 0;
    // Runs inside the message box, while the LoadBauliste call below is still under way, so it has
    // to be set before that call.
    platform.onMessage = [&](const RecordedCall&) {
        EXPECT_TRUE(s.running());
        EXPECT_FALSE(s.LV_Bauliste_DragDrop(UnitId::SolarKraftWerk));
        s.Cmd_Clear_Click();
        s.setKlickPuffer(100);
        if (s.Simulate(false)) ++reentered;
        EXPECT_FALSE(s.LoadBauliste(path("saves/p.pwf"), false));
    };
    EXPECT_TRUE(s.LoadBauliste(path("saves/p.pwf"), false));
    EXPECT_EQ(reentered, 0);
    // One box in total: the refused nested load adds none. It also proves that the handler ran,
    // without which its checks would be skipped unnoticed.
    EXPECT_EQ(platform.of("message").size(), 1u);
    EXPECT_EQ(s.buildList().size(), 2u);
    EXPECT_EQ(s.settings().klickPuffer, 5);
    EXPECT_EQ(s.schedule().lines.size(), 2u);
    EXPECT_FALSE(s.running());
}

TEST_F(SessionFiles, NewPlanKeepsTimeOfDayAndSetsToday) {
    buildCurrentPlan();
    Session& s = session();
    // The date boxes and the weekday follow this clock, a Friday, while the hour stays at 12
    // instead of becoming 09.
    platform.clock = *makeDateTime(2026, 12, 18, 9, 15);
    s.togglePanel(Panel::Sleep);
    s.mnu_DateiNeu_Click();
    EXPECT_TRUE(s.buildList().empty());
    EXPECT_TRUE(s.schedule().lines.empty());
    EXPECT_EQ(s.results().Punkte, "0");
    EXPECT_EQ(s.results().Timegone2, "Dauer: dd:hh:mm:ss");
    EXPECT_EQ(s.settings().dateBoxes.Tag, "18");
    EXPECT_EQ(s.settings().dateBoxes.Monat, "12");
    EXPECT_EQ(s.settings().dateBoxes.Jahr, "2026");
    EXPECT_EQ(s.settings().dateBoxes.Stunden, "12");
    EXPECT_EQ(s.settings().weekday.caption, "Fr.");
    EXPECT_EQ(s.settings().klickPuffer, 9);
    EXPECT_TRUE(s.panels().isVisible(Panel::Einstellungen));
    EXPECT_FALSE(s.panels().isVisible(Panel::Sleep));
}

} // namespace
} // namespace pw
