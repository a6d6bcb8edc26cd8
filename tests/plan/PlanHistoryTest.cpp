/*
 * Drives a Plan and a PlanHistory side by side, the way an editor would. The history is first
 * given a base snapshot with reset; after each edit the plan's new snapshot is recorded under a
 * name. Undo and redo hand back a snapshot, and the plan changes only when that is passed to
 * restore. The tests cover the names, the merging of typed input, the depth and the sharing of
 * unchanged parts between snapshots.
 */
#include "plan/PlanHistory.h"
#include "plan/PlanTestSupport.h"
#include <gtest/gtest.h>

namespace pw::test {
namespace {

TEST(PlanHistory, UndoesAndRedoesEachStepByName) {
    Plan plan;
    PlanHistory h;
    h.reset(plan.snapshot());
    appendTags(plan, {"GM", "GS", "GM"});
    // Handing over the current snapshot lets the new one share whatever this edit left alone.
    h.record("Metallmine hinzufügen", plan.snapshot(&h.current()));
    const std::vector<std::string> three = rows(plan);
    ASSERT_TRUE(plan.remove({0}).done);
    h.record("Metallmine entfernen", plan.snapshot(&h.current()));
    EXPECT_EQ(h.undoName(), "Metallmine entfernen");

    plan.restore(h.undo());
    EXPECT_EQ(rows(plan), three);
    EXPECT_EQ(h.redoName(), "Metallmine entfernen");
    EXPECT_EQ(h.undoName(), "Metallmine hinzufügen");
    plan.restore(h.redo());
    EXPECT_EQ(rows(plan), freshRows({"GS", "GM"}));
    EXPECT_FALSE(h.canRedo());

    plan.restore(h.undo());
    plan.setKlickPuffer(9); // a new step forgets the redo
    h.record("Klick-Puffer ändern", plan.snapshot(&h.current()));
    EXPECT_FALSE(h.canRedo());
    plan.restore(h.undo());
    EXPECT_EQ(plan.settings().klickPuffer, 5);
    EXPECT_EQ(rows(plan), three);
}

TEST(PlanHistory, TypingInOneFieldIsOneStep) {
    Plan plan;
    PlanHistory h;
    h.reset(plan.snapshot());
    // The third argument of record is the merge key. Three records in a row under "tempMax" become
    // one step, so a single undo goes from "125" past "1" to the initial "11".
    for (const char* text : {"1", "12", "125"}) {
        plan.setTempMax(text);
        h.record("Temperatur ändern", plan.snapshot(&h.current()), "tempMax");
    }
    EXPECT_EQ(h.steps(), 1u);
    plan.restore(h.undo());
    EXPECT_EQ(plan.settings().tempMax, "11");
    EXPECT_FALSE(h.canUndo());
    // After an undo the same field starts a new step.
    plan.restore(h.redo());
    plan.setTempMax("30");
    h.record("Temperatur ändern", plan.snapshot(&h.current()), "tempMax");
    EXPECT_EQ(h.steps(), 2u);
}

TEST(PlanHistory, HoldsTwoHundredStepsAndSharesWhatAStepDidNotChange) {
    Plan plan;
    PlanHistory h;
    h.reset(plan.snapshot());
    for (int i = 0; i < 250; ++i) {
        if (i % 2 == 0)
            ASSERT_TRUE(plan.append(UnitId::MetallMine).done);
        else
            plan.setKlickPuffer(i);
        h.record("Schritt", plan.snapshot(&h.current()));
    }
    const std::size_t before = h.memoryBytes();
    EXPECT_GE(h.steps(), 200u);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(h.canUndo());
        plan.restore(h.undo());
    }
    // Of 250 steps, 200 are undone and those for i = 0 to 49 remain. Half of them, the even ones,
    // appended a mine, which gives 25.
    EXPECT_EQ(plan.size(), 25u);
    EXPECT_EQ(rows(plan), freshRows(std::vector<std::string>(25, "GM")));
    EXPECT_EQ(h.memoryBytes(), before);
    // A settings step shares the list of the step before it.
    PlanHistory two;
    two.reset(plan.snapshot());
    plan.setSpeedX2(true);
    two.record("Speedfaktor ändern", plan.snapshot(&two.current()));
    const PlanSnapshot after = two.current();
    const PlanSnapshot first = two.undo();
    // Compares the pointers, not the contents: equal lists in separate copies would fail here.
    EXPECT_EQ(after.tags.get(), first.tags.get());
    EXPECT_NE(after.settings.get(), first.settings.get());
}

TEST(PlanHistory, RestoringTheStartStateNumbersTheListAgain) {
    Plan plan;
    PlanHistory h;
    appendTags(plan, {"GM", "GM"});
    h.reset(plan.snapshot());
    StartState start;
    start.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 10;
    plan.setStartState(start);
    h.record("Startzustand ändern", plan.snapshot(&h.current()));
    // Counting starts at the planet's level 10, so the second mine in the list is level 12.
    EXPECT_EQ(plan.list().entries()[1].Desc, "MetallMine Stufe: 12");
    plan.restore(h.undo());
    EXPECT_EQ(rows(plan), freshRows({"GM", "GM"}));
    plan.restore(h.redo());
    EXPECT_EQ(rows(plan), freshRows({"GM", "GM"}, start));
}

} // namespace
} // namespace pw::test
