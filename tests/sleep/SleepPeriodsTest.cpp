// The index over the sleep periods gives exactly the walk's answer: each period looked at once,
// in list order, against the wait as already moved.
#include "sleep/SleepPeriods.h"
#include <gtest/gtest.h>
#include <random>

namespace pw {
namespace {

cSchlafzeit period(std::int64_t from, std::int64_t to) {
    cSchlafzeit p;
    p.Init(DateTime{from}, DateTime{to});
    return p;
}

TEST(SleepPeriods, ChainedPeriodsPushTheWaitOnInListOrder) {
    // The second period overlaps the first: a wait into the first lands in the second.
    const SleepPeriods s({period(100, 200), period(150, 300), period(50, 60)});
    EXPECT_EQ(s.applyTo(DateTime{0}, 150), 300);
    EXPECT_EQ(s.applyTo(DateTime{0}, 55), 60);   // the third, looked at last
    EXPECT_EQ(s.applyTo(DateTime{0}, 100), 100); // the start belongs to the free time
    EXPECT_EQ(s.applyTo(DateTime{0}, 200), 300); // the end belongs to the period
    // Listed the other way round, the earlier period is passed before the wait reaches it.
    const SleepPeriods reversed({period(150, 300), period(100, 200)});
    EXPECT_EQ(reversed.applyTo(DateTime{0}, 150), 200);
}

TEST(SleepPeriods, EmptyAndDamagedRows) {
    EXPECT_EQ(SleepPeriods().applyTo(DateTime{5}, 7), 7);
    const SleepPeriods s = SleepPeriods::fromRows(
        {{"kein Datum", "05.03.2007 23:30"}, {"05.03.2007 22:00", "05.03.2007 23:00"}});
    ASSERT_EQ(s.periods().size(), 1u);
}

// Random lists with overlaps, nested and unsorted periods, and waits that step through several.
TEST(SleepPeriods, IndexGivesTheWalksAnswer) {
    std::mt19937_64 rng(12345);
    for (int round = 0; round < 300; ++round) {
        std::vector<cSchlafzeit> list;
        const int n = static_cast<int>(rng() % 40);
        const std::int64_t span = 1 + static_cast<std::int64_t>(rng() % 5000);
        for (int i = 0; i < n; ++i) {
            const std::int64_t a = static_cast<std::int64_t>(rng() % span);
            const std::int64_t len =
                static_cast<std::int64_t>(rng() % (span / 4 + 2)) - 2; // some end before they start
            list.push_back(period(a, a + len));
        }
        const SleepPeriods s(list);
        for (int q = 0; q < 50; ++q) {
            const DateTime now{static_cast<std::int64_t>(rng() % span) - span / 4};
            const std::int64_t wait = static_cast<std::int64_t>(rng() % span) - 5;
            ASSERT_EQ(s.applyTo(now, wait), s.applyByWalk(now, wait)) << round << " " << q;
        }
    }
}

} // namespace
} // namespace pw
