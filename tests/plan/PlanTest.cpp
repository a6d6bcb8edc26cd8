/*
 * Exercises a Plan through edits, file round trips and runs. The edit tests are mostly tables
 * whose rows hold a lambda: a plan is filled with appendTags, the lambda changes it, and the
 * resulting texts are compared with those of a plan built anew or with a snapshot taken before.
 * The file tests write PlanData into a TempDir, load it into a Plan and read it back through
 * toData. The run test takes one plan from stop to stop until it runs.
 */
#include "plan/Plan.h"
#include "plan/PlanTestSupport.h"
#include "support/TempDir.h"
#include "util/AtomicFile.h"
#include <functional>
#include <gtest/gtest.h>

namespace pw::test {
namespace {

// Ten entries with the event at index 3. The robotics factory at index 8 needs a deuterium mine
// and a solar plant ahead of it, and the edits in the table below keep both there, so none is
// refused.
const std::vector<std::string> kBase = {"GM", "GM", "GS", "GX:10:5:0", "GM", "GK", "GD", "GS", "GR", "GM"};

struct EditCase {
    const char* name;
    std::function<EditResult(Plan&)> edit;
    std::vector<std::string> expectedTags;
};

// Every edit leaves the list exactly as appending its new order from scratch would: numbers
// without gaps, descriptions, factor column and colours, event factors.
TEST(PlanEdits, LeaveTheListAsAFreshBuildOfTheNewOrder) {
    // Indices count from zero. An insert index past the end appends: 99 lands at index 10. The
    // target of a move is the index the entry has afterwards: move(3, 6) leaves the event at index
    // 6.
    const std::vector<EditCase> cases = {
        {"insert solar plant between the mines",
         [](Plan& p) { return p.insert(1, PlanEntry::ofUnit(UnitId::SolarKraftWerk)); },
         {"GM", "GS", "GM", "GS", "GX:10:5:0", "GM", "GK", "GD", "GS", "GR", "GM"}},
        {"insert at the end",
         [](Plan& p) { return p.insert(99, PlanEntry::ofUnit(UnitId::KristallMine)); },
         {"GM", "GM", "GS", "GX:10:5:0", "GM", "GK", "GD", "GS", "GR", "GM", "GK"}},
        {"remove the second metal mine",
         [](Plan& p) { return p.remove({1}); },
         {"GM", "GS", "GX:10:5:0", "GM", "GK", "GD", "GS", "GR", "GM"}},
        {"remove a set, the event among it",
         [](Plan& p) {
             // Unsorted and with a duplicate on purpose: the indices mean the list before the
             // edit, and 3 counts once. Entries 0, 3 and 9 go, seven of ten stay.
             return p.remove({9, 3, 0, 3});
         },
         {"GM", "GS", "GM", "GK", "GD", "GS", "GR"}},
        {"move a mine two places up",
         [](Plan& p) { return p.move(4, 2); },
         {"GM", "GM", "GM", "GS", "GX:10:5:0", "GK", "GD", "GS", "GR", "GM"}},
        {"move the event down",
         [](Plan& p) { return p.move(3, 6); },
         {"GM", "GM", "GS", "GM", "GK", "GD", "GX:10:5:0", "GS", "GR", "GM"}},
        {"replace the order",
         [](Plan& p) {
             // A copy, so the swap does not touch the plan until replaceOrder takes it. Swapping
             // two entries keeps the same set, which replaceOrder demands.
             std::vector<PlanEntry> order = p.entries();
             std::swap(order[0], order[2]);
             return p.replaceOrder(order);
         },
         {"GS", "GM", "GM", "GX:10:5:0", "GM", "GK", "GD", "GS", "GR", "GM"}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan;
        appendTags(plan, kBase);
        const EditResult r = c.edit(plan);
        EXPECT_TRUE(r.done) << r.refusal;
        EXPECT_EQ(plan.list().tags(), c.expectedTags);
        EXPECT_EQ(rows(plan), freshRows(c.expectedTags));
        // The rows hold neither counters nor event factors, so these are compared on a second plan
        // built from the expected tags.
        Plan fresh;
        appendTags(fresh, c.expectedTags);
        EXPECT_EQ(plan.list().counters(), fresh.list().counters());
        EXPECT_EQ(plan.list().eventFactors(), fresh.list().eventFactors());
        EXPECT_EQ(plan.entries(), fresh.entries());
    }
}

// The last mine starts as the third mine at position 4. Without index 1 it is the second mine at
// position 3, so its position and its level must both be renumbered.
TEST(PlanEdits, RemovingAMineCountsTheLaterOnesDown) {
    Plan plan;
    appendTags(plan, {"GM", "GM", "GS", "GM"});
    ASSERT_TRUE(plan.remove({1}).done);
    // Two mines on one solar plant: the energy falls short, and the factor says by how much.
    EXPECT_EQ(rows(plan)[2], "3|GM|MetallMine Stufe: 2|0,92|rot");
    EXPECT_EQ(plan.list().counter(UnitId::MetallMine), 2);
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> tags;
    StartState start;
    std::function<EditResult(Plan&)> edit;
    std::string refusal; // empty: the edit is allowed
};

// The levels are indexed by the UnitId value. Two cases below differ only in this start state: the
// same removal is refused without the lab and allowed with it.
StartState withLab() {
    StartState s;
    s.levels[static_cast<std::size_t>(UnitId::Forschungslabor)] = 1;
    return s;
}

TEST(PlanEdits, ThatBreakARequirementAreRefusedAndChangeNothing) {
    // A requirement counts only what stands ahead of the entry, and the message numbers entries
    // from one in the order the edit would produce. Inserting at index 3 leaves one robotics
    // factory level ahead of the shipyard instead of two, and is reported as entry 4.
    const std::vector<RefusalCase> cases = {
        {"robotics factory above the only deuterium mine",
         {"GD", "GS", "GR"},
         {},
         [](Plan& p) { return p.move(2, 0); },
         "Eintrag 1 (Roboterfabrik) verletzt eine Bauregel: Noch keine Deuteriummine oder kein "
         "Solarkraftwerk in "
         "der Bauliste, bauen wäre unmöglich!"},
        {"removing the only research lab before research",
         {"GD", "GS", "GF", "FE"},
         {},
         [](Plan& p) { return p.remove({2}); },
         "Eintrag 3 (Energietechnik) verletzt eine Bauregel: Noch keine Forschungslabor in der Bauliste, "
         "bauen wäre "
         "unmöglich!"},
        {"the start state's lab counts",
         {"GD", "GS", "GF", "FE"},
         withLab(),
         [](Plan& p) { return p.remove({2}); },
         ""},
        {"inserting a shipyard too early",
         {"GD", "GS", "GR", "GR"},
         {},
         [](Plan& p) { return p.insert(3, PlanEntry::ofUnit(UnitId::RaumschiffWerft)); },
         "Eintrag 4 (Raumschiffwerft) verletzt eine Bauregel: Noch keine Roboterfabrik (Stufe:2) in der "
         "Bauliste, "
         "bauen wäre unmöglich!"},
        {"a second small shield dome",
         {"GD", "GS", "GR", "GR", "GW", "GF", "GF", "GF", "GF", "GF", "GF", "FE", "FE", "FE", "FSCH", "FSCH",
          "WKSK"},
         {},
         [](Plan& p) { return p.insert(17, PlanEntry::ofUnit(UnitId::KleineSchildkuppel)); },
         "Eintrag 18 (Kleine Schildkuppel) verletzt eine Bauregel: Bereits eine kleine Schildkuppel in der "
         "Bauliste "
         "vorhanden!"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan;
        // Set before the tags, as in freshRows, so that they are appended on top of these levels.
        plan.setStartState(c.start);
        appendTags(plan, c.tags);
        const std::vector<std::string> before = rows(plan);
        const EditResult r = c.edit(plan);
        EXPECT_EQ(r.done, c.refusal.empty());
        EXPECT_EQ(r.refusal, c.refusal);
        // An allowed edit does change the rows, so only a refused one is held to the snapshot.
        if (!r.done) {
            EXPECT_EQ(rows(plan), before);
        }
    }
}

// The new order has the right length but three metal mines instead of two and a crystal mine, so
// comparing sizes alone would not catch it.
TEST(PlanEdits, ReplaceOrderTakesOnlyTheSameEntries) {
    Plan plan;
    appendTags(plan, {"GM", "GK", "GM"});
    EXPECT_FALSE(
        plan.replaceOrder({PlanEntry::ofUnit(UnitId::MetallMine), PlanEntry::ofUnit(UnitId::MetallMine),
                           PlanEntry::ofUnit(UnitId::MetallMine)})
            .done);
    EXPECT_EQ(plan.list().tags(), (std::vector<std::string>{"GM", "GK", "GM"}));
}

TEST(PlanEdits, AFullListRefusesToGrow) {
    Plan plan;
    // Fills the list to its limit with events. A metal mine has no requirement to break here, so
    // the refusals below can only come from the limit.
    for (std::size_t i = 0; i < BuildList::kMaxEntries; ++i)
        ASSERT_TRUE(plan.appendEvent("GX:10:10:10").done);
    EXPECT_EQ(plan.append(UnitId::MetallMine).refusal, Plan::kListFull);
    EXPECT_EQ(plan.insert(0, PlanEntry::ofUnit(UnitId::MetallMine)).refusal, Plan::kListFull);
    EXPECT_EQ(plan.size(), BuildList::kMaxEntries);
}

TEST(PlanFile, LoadsAndSavesEveryText) {
    TempDir dir;
    PlanData data;
    // Differs from the 5 seconds a new plan runs with, so a value that was not loaded would show.
    data.klickPuffer = 17;
    data.uniStartZeitTag = "5";
    data.uniStartZeitMonat = "3";
    data.uniStartZeitJahr = "2007";
    data.uniStartZeitStunden = "22";
    data.uniStartZeitMinuten = "30";
    // The sign would be lost if the text went through a number; the leading zero in the event's
    // "05" below is there for the same reason.
    data.tempMax = "+7";
    data.showDesc = "0";
    data.speedfaktorX2 = true;
    data.items = {"GS", "GM", "GX:05:10:0", "GD"};
    data.sleepRows = {{"06.03.2007 01:00", "06.03.2007 07:00"}};
    // The list's first mine builds on this level, hence "Stufe: 5" further down.
    data.startState.levels[static_cast<std::size_t>(UnitId::MetallMine)] = 4;
    data.startState.metall = 1234;
    ASSERT_TRUE(writePlanFile(dir.file("a.pwf"), data));

    Plan plan;
    ASSERT_EQ(loadPlanFile(dir.file("a.pwf"), plan), LoadStop::None);
    const PlanData back = plan.toData();
    EXPECT_EQ(back.klickPuffer, 17);
    EXPECT_EQ(back.uniStartZeitTag, "5");
    EXPECT_EQ(back.tempMax, "+7");
    EXPECT_EQ(back.showDesc, "0");
    EXPECT_TRUE(back.speedfaktorX2);
    EXPECT_EQ(back.items, data.items); // an event's text as the file had it
    ASSERT_EQ(back.sleepRows.size(), 1u);
    EXPECT_EQ(back.sleepRows[0].end, "06.03.2007 07:00");
    EXPECT_EQ(back.startState, data.startState);
    EXPECT_EQ(plan.list().entries()[1].Desc, "MetallMine Stufe: 5");
    ASSERT_TRUE(writePlanFile(dir.file("b.pwf"), back));
    // Byte equality also covers what has no check of its own above, such as the start month and
    // year, as far as the file holds it.
    EXPECT_EQ(readWholeFile(dir.file("a.pwf")), readWholeFile(dir.file("b.pwf")));
}

TEST(PlanFile, ADamagedFileLeavesThePlanAndAnUnknownItemStopsTheReplay) {
    TempDir dir;
    Plan plan;
    appendTags(plan, {"GK"});
    // The click buffer is no number, so loading stops before the old plan is replaced.
    dir.write("damaged.pwf", "[Einstellungen]\r\nKlickPuffer=viel\r\n");
    EXPECT_EQ(loadPlanFile(dir.file("damaged.pwf"), plan), LoadStop::Damaged);
    EXPECT_EQ(plan.list().tags(), std::vector<std::string>{"GK"});
    PlanData data;
    // Codes are case-sensitive, so "gm" is unknown. By then the old "GK" is gone and "GM" is in;
    // "GS" is never reached.
    data.items = {"GM", "gm", "GS"};
    ASSERT_TRUE(writePlanFile(dir.file("unknown.pwf"), data));
    EXPECT_EQ(loadPlanFile(dir.file("unknown.pwf"), plan), LoadStop::UnknownEntry);
    EXPECT_EQ(plan.list().tags(), std::vector<std::string>{"GM"});
}

TEST(PlanRun, StopsAtTheButtonsChecksInTheirOrder) {
    Plan plan;
    EXPECT_EQ(plan.run().stop, RunStop::EmptyList);
    appendTags(plan, {"GM"});
    // The date boxes are still unfilled here, so getting Temperature shows that it is checked
    // before the date.
    plan.setTempMax("warm");
    EXPECT_EQ(plan.run().stop, RunStop::Temperature);
    plan.setTempMax("11");
    EXPECT_EQ(plan.run().stop, RunStop::Date); // the boxes still read "DD.MM.YYYY"
    // Boxes 0, 1 and 2 are day, month and year.
    for (int i = 0; i < 3; ++i)
        plan.setDateBox(i, std::vector<std::string>{"05", "03", "2007"}[i]);
    const PlanOutcome out = plan.run();
    ASSERT_TRUE(out.ran());
    EXPECT_EQ(out.outcome.schedule.size(), 1u);
    EXPECT_EQ(out.outcome.schedule[0].second, 5); // the click buffer
    EXPECT_EQ(runFacts(out.plan.entries, out.outcome).entries.size(), 1u);
    EXPECT_STREQ(runStopMessage(RunStop::Date), "Kein gültiges Datum eingegeben...");
}

} // namespace
} // namespace pw::test
