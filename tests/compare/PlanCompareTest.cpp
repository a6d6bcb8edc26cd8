// Matching two plans' entries by unit and occurrence, and the differences of their finishes.
#include "compare/PlanCompare.h"
#include <gtest/gtest.h>

using namespace pw;

namespace {

constexpr PlanEntry M = PlanEntry::ofUnit(UnitId::MetallMine);
constexpr PlanEntry S = PlanEntry::ofUnit(UnitId::SolarKraftWerk);
constexpr PlanEntry K = PlanEntry::ofUnit(UnitId::KristallMine);
constexpr PlanEntry R = PlanEntry::ofUnit(UnitId::Raketenwerfer);
// Two events with different steps, so that a test can pair one with the other and show that the
// steps play no part in matching.
constexpr PlanEntry E1 = PlanEntry::factorChange(10, 5, 0);
constexpr PlanEntry E2 = PlanEntry::factorChange(0, 0, 10);

struct Plan {
    // Entry i finishes at second finish[i], so both lists must have the same length.
    std::vector<PlanEntry> entries;
    std::vector<std::int64_t> finish;
    std::int64_t duration = 0, spent = 0;
    UnitCounters start{};
    ComparedPlan view() const { return {entries, finish, duration, spent, start}; }
};

} // namespace

TEST(PlanCompare, MatchesByUnitAndOccurrence) {
    // The current plan builds its second mine before the power plant, the other after it; the
    // other plan has one event more and no crystal mine. Events are matched by occurrence,
    // whatever their steps.
    const Plan current{{M, M, S, E1, K}, {100, 250, 400, 400, 900}, 900, 600};
    const Plan other{{M, S, M, E2, E1}, {100, 300, 460, 460, 470}, 470, 450};
    // Differences are the current plan's value minus the other's; a negative one means that the
    // current plan is earlier.
    const PlanComparison c = comparePlans(current.view(), other.view());

    struct Row {
        std::size_t current, other;
        std::int64_t occurrence, difference;
        const char* label;
    };
    // Rows follow the current plan's order. Its second mine finishes at 250 against 460, which
    // gives -210. The other plan's first event is E2 at 460, so E1 at 400 pairs with it and gives
    // -60. The crystal mine and the other plan's second event have no partner and drop out.
    const Row expected[] = {{0, 0, 1, 0, "Metallmine: 1"},
                            {1, 2, 2, -210, "Metallmine: 2"},
                            {2, 1, 1, 100, "Solarkraftwerk: 1"},
                            {3, 3, 1, -60, "Produktionsänderung (1.)"}};
    ASSERT_EQ(c.shared.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.shared[i].current, expected[i].current);
        EXPECT_EQ(c.shared[i].other, expected[i].other);
        EXPECT_EQ(c.shared[i].occurrence, expected[i].occurrence);
        EXPECT_EQ(c.shared[i].difference(), expected[i].difference);
        EXPECT_EQ(sharedEntryLabel(c.shared[i]), expected[i].label);
    }
    EXPECT_EQ(c.shared[3].entry, E1); // the current plan's own entry
    // 900 - 470 = 430 for the duration and 600 - 450 = 150 for what was spent; both cover the
    // whole plans, entries without a partner included.
    EXPECT_EQ(c.durationDifference, 430);
    EXPECT_EQ(c.pointsDifference, 150);
    EXPECT_FALSE(c.sharesNothing());
}

TEST(PlanCompare, PlansOfOtherEntriesShareNothing) {
    const Plan current{{M, M, S}, {10, 20, 30}, 30, 200};
    const Plan other{{K, R, E1}, {10, 20, 20}, 20, 100};
    const PlanComparison c = comparePlans(current.view(), other.view());
    EXPECT_TRUE(c.sharesNothing());
    EXPECT_EQ(c.durationDifference, 10);
    // An empty plan shares nothing either. The temporary lives until the end of the full
    // expression, so its lists are still there while the comparison runs.
    EXPECT_TRUE(comparePlans(current.view(), Plan{}.view()).sharesNothing());
}

// The sign is part of the text, with ± for no difference, and hours run on past a day: 26 * 3600 +
// 5 seconds read 26:00:05. The smallest 64-bit value checks that its magnitude, which a signed
// 64-bit integer cannot hold, is still split correctly.
TEST(PlanCompare, DifferenceTexts) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {2470, "+00:41:10"},
        {-3720, "\u221201:02:00"},
        {0, "\u00b100:00:00"},
        {26 * 3600 + 5, "+26:00:05"},
        {std::numeric_limits<std::int64_t>::min(), "\u22122562047788015215:30:08"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(differenceText(seconds), text) << seconds;
}

// A shield dome has no level, so its label shows the occurrence in brackets; a launcher is
// numbered by its level field, not by its occurrence.
TEST(PlanCompare, LabelsOfUnnumberedUnits) {
    SharedEntry e;
    e.entry = PlanEntry::ofUnit(UnitId::KleineSchildkuppel);
    e.occurrence = 2;
    EXPECT_EQ(sharedEntryLabel(e), "Kleine Schildkuppel (2.)");
    e.entry = R;
    e.occurrence = 5;
    e.level = 5;
    EXPECT_EQ(sharedEntryLabel(e), "Raketenwerfer Nr: 5");
}

// The table numbers an entry as the current plan's schedule does: from the planet's start state.
TEST(PlanCompare, LabelsCountFromTheStartState) {
    Plan current{{M, S, M, R}, {10, 20, 30, 40}, 40, 0};
    // The counters start at 10 metal mines and 4 launchers, so the first mine of the list is 10 +
    // 1 = 11, the second 12, and the launcher 4 + 1 = 5. The power plant starts from 0 and is
    // number 1.
    current.start[static_cast<std::size_t>(UnitId::MetallMine)] = 10;
    current.start[static_cast<std::size_t>(UnitId::Raketenwerfer)] = 4;
    Plan other{{M, M, R, S}, {10, 20, 30, 40}, 40, 0}; // from the empty planet
    const PlanComparison c = comparePlans(current.view(), other.view());
    const char* expected[] = {"Metallmine: 11", "Solarkraftwerk: 1", "Metallmine: 12", "Raketenwerfer Nr: 5"};
    ASSERT_EQ(c.shared.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(sharedEntryLabel(c.shared[i]), expected[i]) << i;
    // Occurrence and level are separate: matching uses the place within the list. Matched by
    // level, mine 11 of this plan would find no partner in a plan that starts from an empty
    // planet.
    EXPECT_EQ(c.shared[0].occurrence, 1);
    EXPECT_EQ(c.shared[0].level, 11);
}
