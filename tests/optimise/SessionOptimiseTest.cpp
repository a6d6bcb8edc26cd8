// Accepting an optimised order in the session, and "Optimierung rückgängig", without a window.
#include "optimise/Optimiser.h"
#include "sim/RunText.h"
#include "support/PlanText.h"
#include "support/SessionFixture.h"
#include <gtest/gtest.h>

#include <functional>

namespace pw::test {
namespace {

using U = UnitId;

// Gives each test the same eight entries: four units, a factor event at index 4, then three more
// units. kBefore spells this list as tags, so the drops here and kBefore have to change together.
struct Planned : SessionFixture {
    Planned() {
        startOnMonday2230();
        drop({U::SolarKraftWerk, U::MetallMine, U::MetallMine, U::DeuteriumMine});
        addEvent(5, 10, 0);
        drop({U::KristallMine, U::RoboterFabrik, U::MetallMine});
    }
    std::vector<std::string> tags() const { return session().buildList().tags(); }
};

// Each tag must parse, because value() is taken without a check.
std::vector<PlanEntry> entriesOf(const std::vector<std::string>& tags) {
    std::vector<PlanEntry> out;
    for (const std::string& t : tags)
        out.push_back(planEntryOfTag(t).value());
    return out;
}

const std::vector<std::string> kBefore = {"GS", "GM", "GM", "GD", "GX:5:10:0", "GK", "GR", "GM"};
// The same eight entries as kBefore. The event keeps index 4 and every other index holds a
// different tag, which the expected list of moved positions below relies on.
const std::vector<std::string> kAfter = {"GM", "GS", "GD", "GM", "GX:5:10:0", "GM", "GK", "GR"};

TEST(SessionOptimise, AcceptingReplaysTheListAsLoadingThatOrderWould) {
    Planned p;
    ASSERT_EQ(p.tags(), kBefore);
    EXPECT_FALSE(p.session().canUndoOptimisation());
    // Only a new order of the same entries.
    EXPECT_FALSE(p.session().acceptOptimisedOrder(entriesOf({"GM", "GS"})));
    // Two entries cannot replace eight: the refused order has to leave the list as it was.
    EXPECT_EQ(p.tags(), kBefore);
    ASSERT_TRUE(p.session().acceptOptimisedOrder(entriesOf(kAfter)));
    EXPECT_EQ(p.tags(), kAfter);
    EXPECT_TRUE(p.session().canUndoOptimisation());

    // The same order loaded from a file in a second session.
    SessionFixture loaded;
    // Start and temperature have to match the fixture's, or texts and times would differ for a
    // reason other than the order.
    PlanSettings settings;
    settings.tag = "5";
    settings.monat = "3";
    settings.stunden = "22";
    settings.tempMax = "11";
    ASSERT_TRUE(loaded.load(planBytes(kAfter, std::to_string(kAfter.size()), {}, settings)));
    const auto& a = p.session().buildList().entries();
    const auto& b = loaded.session().buildList().entries();
    // Has to stop the test on a mismatch, since the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Text, b[i].Text);
        EXPECT_EQ(a[i].Desc, b[i].Desc);
        EXPECT_EQ(a[i].Factor, b[i].Factor);
        EXPECT_EQ(a[i].factorRed, b[i].factorRed);
    }
    EXPECT_EQ(p.session().buildList().counters(), loaded.session().buildList().counters());
    EXPECT_EQ(p.session().results().Timegone, loaded.session().results().Timegone);
    EXPECT_EQ(p.session().schedule().lines.size(), loaded.session().schedule().lines.size());

    ASSERT_TRUE(p.session().undoOptimisation());
    EXPECT_EQ(p.tags(), kBefore);
    EXPECT_FALSE(p.session().canUndoOptimisation());
    // The undo holds one step: once used, a second call is refused.
    EXPECT_FALSE(p.session().undoOptimisation());
}

TEST(SessionOptimise, AnyOtherChangeOfTheListEndsTheUndo) {
    // Each change runs on a new Planned with a freshly accepted order, so none of them sees the
    // effect of another. The names only label failures.
    const std::pair<const char*, std::function<void(Planned&)>> changes[] = {
        {"append", [](Planned& p) { p.drop({U::MetallMine}); }},
        {"event", [](Planned& p) { p.addEvent(10, 10, 10); }},
        {"Undo", [](Planned& p) { p.session().Cmd_Undo_Click(); }},
        {"Clear", [](Planned& p) { p.session().Cmd_Clear_Click(); }},
        {"Neu", [](Planned& p) { p.session().mnu_DateiNeu_Click(); }},
        {"load", [](Planned& p) { p.load(planBytes({"GM"}, "1")); }},
    };
    for (const auto& [name, change] : changes) {
        Planned p;
        ASSERT_TRUE(p.session().acceptOptimisedOrder(entriesOf(kAfter)));
        // Every unit entry of this order stands elsewhere; the event stays.
        EXPECT_EQ(p.session().movedByOptimiser(), (std::vector<std::size_t>{0, 1, 2, 3, 5, 6, 7}));
        change(p);
        EXPECT_TRUE(p.session().movedByOptimiser().empty()) << name; // marked until the next edit
        EXPECT_FALSE(p.session().canUndoOptimisation()) << name;
        // Taken after the change, which may itself alter the list. The refused undo must keep
        // exactly this state.
        const auto tags = p.tags();
        EXPECT_FALSE(p.session().undoOptimisation()) << name;
        EXPECT_EQ(p.tags(), tags) << name;
    }
    // A simulation run alone changes nothing in the list.
    Planned p;
    ASSERT_TRUE(p.session().acceptOptimisedOrder(entriesOf(kAfter)));
    // The run is repeated over an unchanged list, so both the undo and the seven marks survive it.
    p.session().Cmd_Simulate_Click();
    EXPECT_TRUE(p.session().canUndoOptimisation());
    EXPECT_EQ(p.session().movedByOptimiser().size(), 7u);
}

TEST(SessionOptimise, TheSessionsPlanGoesThroughTheOptimiser) {
    Planned p;
    const std::optional<RunPlan> plan = p.session().runPlan();
    ASSERT_TRUE(plan.has_value());
    OptimiseOptions o;
    o.maxEvaluations = 100000;
    const OptimiseResult r = optimise(*plan, OptimiseGoal::duration(), o);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_TRUE(p.session().acceptOptimisedOrder(r.entries));
    // The optimiser's own total, formatted like the session's, must equal what the session shows
    // after replaying the order. This ties the two calculations together.
    EXPECT_EQ(p.session().results().Timegone, formatResults(r.best.totals).Timegone);
}

} // namespace
} // namespace pw::test
