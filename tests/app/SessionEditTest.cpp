// Editing the plan through the session: each change one step of the history, named in the
// menu, and the results of the plan as it now is after every one of them.
#include "support/SessionFixture.h"
#include "util/AtomicFile.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// Drives a Session through edits, undo and redo, and compares three things after them: the order
// of the entries, the text the menu shows for the next step, and the results of the run that
// follows an edit. The entry codes from tags() make the order easy to read, while
// expectResultsOfThePlan ties the last run to the plan on screen. Each test builds its own
// SessionFixture, so no history carries over from one test to the next.
std::vector<std::string> tags(const Session& s) {
    return s.buildList().tags();
}

// The results belong to the plan on screen: one schedule line per entry, run from its entries.
void expectResultsOfThePlan(const Session& s) {
    // lastOutcome() is null while no run belongs to the plan, so this has to hold before
    // lastPlan() is dereferenced below.
    ASSERT_NE(s.lastOutcome(), nullptr);
    // Compares the entries the run was given with those of the plan now; a run left over from
    // before the edit would differ here even if the line count happened to match.
    EXPECT_EQ(s.lastPlan()->entries, s.plan().entries());
    EXPECT_EQ(s.schedule().lines.size(), s.plan().size());
}

TEST(SessionEdit, EveryEditIsAStepTheMenuNamesAndTheResultsFollowIt) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine, UnitId::MetallMine, UnitId::SolarKraftWerk, UnitId::KristallMine});
    Session& s = h.session();
    expectResultsOfThePlan(s);

    ASSERT_TRUE(s.removeEntries({0}));
    // The former second mine moves up and its level is worked out anew, so its text says level 1
    // instead of 2.
    EXPECT_EQ(tags(s), (std::vector<std::string>{"GM", "GS", "GK"}));
    EXPECT_EQ(s.buildList().entries()[0].Desc, "MetallMine Stufe: 1");
    EXPECT_EQ(s.undoText(), "Rückgängig: Metallmine entfernen");
    expectResultsOfThePlan(s);

    // Takes the entry at index 2 and puts it at index 0: GM GS GK becomes GK GM GS.
    ASSERT_TRUE(s.moveEntry(2, 0));
    EXPECT_EQ(tags(s), (std::vector<std::string>{"GK", "GM", "GS"}));
    EXPECT_EQ(s.undoText(), "Rückgängig: Kristallmine verschieben");
    expectResultsOfThePlan(s);

    ASSERT_TRUE(s.insertUnit(1, UnitId::SolarKraftWerk));
    // The list is GK GS GM GS after the insertion, so GM GS remain. One call is one step however
    // many entries it removes, and with more than one the menu gives the count instead of a name.
    ASSERT_TRUE(s.removeEntries({0, 1}));
    EXPECT_EQ(s.undoText(), "Rückgängig: 2 Einträge entfernen");
    // The button removes the last entry, here the solar plant, and this is a new step of its own
    // rather than a step back in the history.
    s.Cmd_Undo_Click();
    EXPECT_EQ(s.undoText(), "Rückgängig: Solarkraftwerk entfernen");
    expectResultsOfThePlan(s);

    // Takes back four steps: the button's removal, the removal of two, the insertion and the move.
    // That leads to the list as it stood after the first removal.
    for (int i = 0; i < 4; ++i)
        s.undo();
    EXPECT_EQ(tags(s), (std::vector<std::string>{"GM", "GS", "GK"}));
    EXPECT_EQ(s.redoText(), "Wiederholen: Kristallmine verschieben");
    expectResultsOfThePlan(s);
    s.redo();
    EXPECT_EQ(tags(s), (std::vector<std::string>{"GK", "GM", "GS"}));
    expectResultsOfThePlan(s);
    EXPECT_TRUE(h.messages().empty()); // silent runs: no boxes
    EXPECT_TRUE(h.platform.of("beep").empty());
}

TEST(SessionEdit, ARefusedEditSaysWhyWithoutABoxAndChangesNothing) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::DeuteriumMine, UnitId::SolarKraftWerk, UnitId::RoboterFabrik});
    Session& s = h.session();
    const std::size_t steps = s.history().steps();
    // Would put the robot factory ahead of the mine and the plant it needs. The refusal counts
    // entries from 1 and names the place the entry would have had after the move.
    EXPECT_FALSE(s.moveEntry(2, 0));
    EXPECT_EQ(s.editRefusal(),
              "Eintrag 1 (Roboterfabrik) verletzt eine Bauregel: Noch keine Deuteriummine oder "
              "kein Solarkraftwerk in der Bauliste, bauen wäre unmöglich!");
    EXPECT_EQ(tags(s), (std::vector<std::string>{"GD", "GS", "GR"}));
    EXPECT_EQ(s.history().steps(), steps);
    EXPECT_TRUE(h.messages().empty());
    // GS GD GR still has both requirements ahead of the factory, so the move is accepted, and an
    // accepted edit clears the earlier refusal.
    ASSERT_TRUE(s.moveEntry(1, 0));
    EXPECT_TRUE(s.editRefusal().empty());
}

TEST(SessionEdit, UndoingNewBringsBackListStartStateAndDateBoxes) {
    SessionFixture h;
    h.startOnMonday2230();
    Session& s = h.session();
    StartState start;
    // With ten levels at the start, the first mine in the list is level 11. The text checked after
    // the undo therefore shows that the start state came back along with the entries.
    start.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 10;
    s.setStartState(start);
    h.drop({UnitId::MetallMine, UnitId::KristallMine});
    s.mnu_DateiNeu_Click();
    EXPECT_TRUE(s.buildList().empty());
    EXPECT_EQ(s.undoText(), "Rückgängig: Neu");
    s.undo();
    EXPECT_EQ(tags(s), (std::vector<std::string>{"GM", "GK"}));
    EXPECT_EQ(s.buildList().entries()[0].Desc, "MetallMine Stufe: 11");
    EXPECT_EQ(s.startState(), start);
    // "Neu" writes today's date into the boxes, so the old day and year show that the same single
    // step restores them as well.
    EXPECT_EQ(s.settings().dateBoxes.Tag, "5");
    EXPECT_EQ(s.settings().dateBoxes.Jahr, "2007");
    EXPECT_EQ(s.settings().weekday.caption, "Mo.");
    expectResultsOfThePlan(s);
}

TEST(SessionEdit, TypingInOneFieldIsOneStep) {
    SessionFixture h;
    Session& s = h.session();
    s.setTempMax("4");
    s.setTempMax("40");
    // The two temperatures stay 40 apart, so a minimum of -5 pulls the maximum from 40 to 35. Both
    // boxes count as one field for the history, which makes the three calls one step.
    s.setTempMin("-5");
    EXPECT_EQ(s.settings().txt_TempMax, "35");
    EXPECT_EQ(s.history().steps(), 1u);
    EXPECT_EQ(s.undoText(), "Rückgängig: Temperatur ändern");
    s.undo();
    EXPECT_EQ(s.settings().txt_TempMax, "11");
    EXPECT_EQ(s.settings().txt_TempMin, "-29");
    // The value the simulation works with has to follow the undo, not just the text in the box.
    EXPECT_EQ(s.state().MaxTemperatur, 11);
}

TEST(SessionEdit, OptimisationUndoIsTheUndoOfItsStepWhileItIsTheLatest) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine, UnitId::SolarKraftWerk, UnitId::MetallMine});
    Session& s = h.session();
    const std::vector<PlanEntry> swapped = {PlanEntry::ofUnit(UnitId::SolarKraftWerk),
                                            PlanEntry::ofUnit(UnitId::MetallMine),
                                            PlanEntry::ofUnit(UnitId::MetallMine)};
    // The accepted order holds the same three units, with the solar plant moved to the front.
    ASSERT_TRUE(s.acceptOptimisedOrder(swapped));
    EXPECT_TRUE(s.canUndoOptimisation());
    EXPECT_EQ(s.undoText(), "Rückgängig: Optimierung übernehmen");
    s.Cmd_Undo_Click(); // the last entry, as the button always did
    EXPECT_EQ(s.buildList().size(), 2u);
    EXPECT_FALSE(s.canUndoOptimisation());
    s.undo();
    // Undoing the button's removal makes the optimisation the latest step once more, which is the
    // condition for its own undo.
    EXPECT_TRUE(s.canUndoOptimisation()); // the latest step again
    ASSERT_TRUE(s.undoOptimisation());
    EXPECT_EQ(tags(s), (std::vector<std::string>{"GM", "GS", "GM"}));
    EXPECT_FALSE(s.canUndoOptimisation());
    EXPECT_EQ(s.redoText(), "Wiederholen: Optimierung übernehmen");
}

TEST(SessionEdit, AHistoryOfTwoHundredStepsAndALoadStartsAFreshOne) {
    SessionFixture h;
    Session& s = h.session();
    for (int i = 0; i < 220; ++i)
        s.LV_Bauliste_DragDrop(UnitId::MetallMine);
    int undone = 0;
    // The bound of 1000 ends the loop even if canUndo() stayed true for good.
    while (s.canUndo() && undone < 1000) {
        s.undo();
        ++undone;
    }
    // A lower bound: 220 edits were made, and the history has to keep at least the last 200 of
    // them.
    EXPECT_GE(undone, 200);
    s.SaveBauliste(h.path("saves/p.pwf"));
    s.LoadBauliste(h.path("saves/p.pwf"), true);
    // After all that undoing there were steps to redo, so the load has to drop both directions of
    // the history.
    EXPECT_FALSE(s.canUndo());
    EXPECT_FALSE(s.canRedo());
}

TEST(SessionEdit, TheCalendarHoldsEveryEntryOfThePlanAsItNowIs) {
    SessionFixture h;
    h.startOnMonday2230();
    h.drop({UnitId::MetallMine, UnitId::MetallMine, UnitId::SolarKraftWerk});
    Session& s = h.session();
    ASSERT_TRUE(s.Simulate(true));
    // No Simulate call follows these two drops; the export finds five entries because the edits
    // themselves bring the run up to date.
    h.drop({UnitId::KristallMine, UnitId::MetallMine});
    ASSERT_EQ(s.exportCalendar(h.path("plan.ics"), 10, false, DateTime{}), Session::CalendarExport::Written);
    const std::optional<std::string> bytes = readWholeFile(h.path("plan.ics"));
    ASSERT_TRUE(bytes);
    std::size_t events = 0;
    // The step of one past each hit keeps find from returning the same event again.
    for (std::size_t at = 0; (at = bytes->find("BEGIN:VEVENT", at)) != std::string::npos; ++at)
        ++events;
    EXPECT_EQ(events, 5u);
}

TEST(SessionEdit, TheHistoryBeginsWithTheStartUpsPlanAndSkipsWhatChangesNothing) {
    SessionFixture h;
    // Set before startup(), which fills the date boxes from this clock without adding a step to
    // the history.
    h.platform.clock = *makeDateTime(2007, 3, 5, 12, 0, 0);
    Session& s = h.session();
    s.startup();
    EXPECT_FALSE(s.canUndo());
    // Setting a value that is already there adds no step, otherwise the user would have to undo
    // changes that cannot be seen.
    s.setKlickPuffer(5); // as it is
    s.setDateBox(0, s.settings().dateBoxes.Tag);
    EXPECT_FALSE(s.canUndo());
    s.LV_Bauliste_DragDrop(UnitId::MetallMine);
    s.undo();
    EXPECT_EQ(s.settings().dateBoxes.Tag, "05"); // today's, not the design text
    EXPECT_EQ(s.settings().dateBoxes.Jahr, "2007");
}

} // namespace
} // namespace pw::test
