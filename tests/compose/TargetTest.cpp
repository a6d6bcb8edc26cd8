// Targets as the runner and the file give them, what they ask, and the plain requirement list.
#include "compose/Target.h"
#include "buildlist/Hints.h"
#include <gtest/gtest.h>

namespace pw {
namespace {

// Follows targets from text to build list: parseTargets turns code and count pairs into Target
// values or an error naming the faulty part, requiredCounters works out what those targets pull in
// given a start state, requirementList puts it into plan entries, and targetRefusal says why a
// target cannot be reached. The cases share no state, as each builds its own targets and start
// state.
TEST(Targets, ParseCodesAndCounts) {
    const TargetParse t = parseTargets(" WKT:5 , FL:3");
    ASSERT_TRUE(t.targets) << t.error;
    EXPECT_EQ(*t.targets, (std::vector<Target>{{UnitId::KleinerTransporter, 5}, {UnitId::Lasertechnik, 3}}));
    EXPECT_EQ(targetsText(*t.targets), "WKT:5,FL:3");
}

TEST(Targets, MalformedPartsAreNamed) {
    // Each pair holds an input and the text its error must contain. For a repeated code the second
    // part is named, and a trailing comma leaves an empty part, shown as two quotation marks.
    for (const auto& [text, named] :
         std::vector<std::pair<std::string, std::string>>{{"GQ:3", "GQ:3"},
                                                          {"GM", "GM"},
                                                          {"GM:0", "GM:0"},
                                                          {"GM:x", "GM:x"},
                                                          {"gm:3", "gm:3"},
                                                          {"GM:3,", "\"\""},
                                                          {"GM:3,GM:4", "GM:4"},
                                                          {"GM:-2", "GM:-2"},
                                                          {"GM:10000000", "GM:10000000"},
                                                          {"", "Kein Ziel"}}) {
        const TargetParse t = parseTargets(text);
        EXPECT_FALSE(t.targets) << text;
        EXPECT_NE(t.error.find(named), std::string::npos) << text << ": " << t.error;
    }
}

TEST(Targets, RequirementsFollowTheDraggingRulesFromTheStartState) {
    const std::vector<Target> cargo{{UnitId::KleinerTransporter, 5}};
    const UnitCounters need = requiredCounters(cargo, UnitCounters{});
    EXPECT_EQ(need[static_cast<std::size_t>(UnitId::RaumschiffWerft)], 2);
    EXPECT_EQ(need[static_cast<std::size_t>(UnitId::Verbrennungstriebwerktechnik)], 2);
    // Only the shipyard asks for these robotics levels, so the need drops to 0 below once the
    // start state already has the yard.
    EXPECT_EQ(need[static_cast<std::size_t>(UnitId::RoboterFabrik)], 2);
    EXPECT_EQ(need[static_cast<std::size_t>(UnitId::Energietechnik)], 1);
    // A planet with a shipyard of 2 needs no robotics factory for it.
    StartState st;
    st.levels[static_cast<std::size_t>(UnitId::RaumschiffWerft)] = 2;
    const UnitCounters base = startCounters(st);
    EXPECT_EQ(requiredCounters(cargo, base)[static_cast<std::size_t>(UnitId::RoboterFabrik)], 0);
}

TEST(Targets, TheRequirementListIsValidAndEndsWithTheTargets) {
    const std::vector<Target> t{{UnitId::KleinerTransporter, 2}, {UnitId::Lasertechnik, 3}};
    const std::vector<PlanEntry> list = requirementList(t, StartState{});
    EXPECT_FALSE(firstRuleBreak(list));
    UnitCounters c{};
    // Each entry stands for one level or one unit, so counting them gives the state after the list
    // has run from an empty start.
    for (const PlanEntry& e : list)
        ++c[static_cast<std::size_t>(e.unit)];
    EXPECT_TRUE(targetsMet(t, c));
    // The last five entries are the targets themselves.
    ASSERT_GE(list.size(), 5u);
    // Two transporters and three laser levels make five entries. The size check above keeps the
    // unsigned size() - 5 from wrapping around.
    for (std::size_t i = list.size() - 5; i < list.size(); ++i)
        EXPECT_TRUE(list[i].unit == UnitId::Lasertechnik || list[i].unit == UnitId::KleinerTransporter) << i;
    EXPECT_EQ(c[static_cast<std::size_t>(UnitId::MetallMine)], 0); // no economy of its own
}

TEST(Targets, UnreachableTargetsAreNamed) {
    StartState one;
    one.levels[static_cast<std::size_t>(UnitId::KleineSchildkuppel)] = 1;
    EXPECT_NE(targetRefusal({{UnitId::KleineSchildkuppel, 2}}, StartState{}).find("Kleine Schildkuppel"),
              std::string::npos);
    // A dome that already stands does not make a second one reachable, while a single dome is
    // accepted.
    EXPECT_FALSE(targetRefusal({{UnitId::KleineSchildkuppel, 2}}, one).empty());
    EXPECT_TRUE(targetRefusal({{UnitId::KleineSchildkuppel, 1}}, StartState{}).empty());
    EXPECT_NE(targetRefusal({{UnitId::MetallMine, 100}}, StartState{}).find("Metallmine"), std::string::npos);
    EXPECT_FALSE(targetRefusal({{UnitId::Raketenwerfer, 20000}}, StartState{}).empty());
}

} // namespace
} // namespace pw
