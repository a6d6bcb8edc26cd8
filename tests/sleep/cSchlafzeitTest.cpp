/*
 * Pins down a sleep period's borders to the second, the signed distance from a moment to its end,
 * and the order test IsAfter. The distance and IsAfter are also tried near the limits of 64-bit
 * seconds, where plain subtraction would overflow.
 */
#include "sleep/cSchlafzeit.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

DateTime at(int h, int mi, int s = 0) {
    return *makeDateTime(2007, 3, 5, h, mi, s);
}

cSchlafzeit period(DateTime start, DateTime end) {
    cSchlafzeit p;
    p.Init(start, end);
    return p;
}

TEST(cSchlafzeit, InsideExcludesTheStartAndIncludesTheEnd) {
    const cSchlafzeit night = period(at(22, 30), at(23, 30));
    struct Case {
        DateTime check;
        bool inside;
    };
    const Case cases[] = {
        {at(22, 29, 59), false}, {at(22, 30), false}, {at(22, 30, 1), true},
        {at(23, 0), true},       {at(23, 30), true},  {at(23, 30, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(night.CheckifInside(c.check), c.inside) << formatTime(c.check);
}

TEST(cSchlafzeit, EmptyOrReversedPeriodContainsNothing) {
    // No moment can be after 10:00 and also not after 10:00 or 9:00. For the reversed period 9:30
    // matters most: it lies between the borders and must still be outside.
    for (const cSchlafzeit& p : {period(at(10, 0), at(10, 0)), period(at(10, 0), at(9, 0))})
        for (const DateTime t : {at(8, 0), at(9, 0), at(9, 30), at(10, 0), at(10, 0, 1)})
            EXPECT_FALSE(p.CheckifInside(t)) << formatTime(t);
}

TEST(cSchlafzeit, SecondsToTheEnd) {
    const cSchlafzeit night = period(at(22, 30), at(23, 30));
    // The moment need not lie inside the period: from 22:00 it is 90 × 60 = 5400 s, and past the
    // end the result turns negative.
    EXPECT_EQ(night.SecondsFrom_Insert_ToEnd(at(22, 0)), 5400);
    EXPECT_EQ(night.SecondsFrom_Insert_ToEnd(at(23, 30)), 0);
    EXPECT_EQ(night.SecondsFrom_Insert_ToEnd(at(23, 31)), -60);
    // A check time at the end waits for the distance to the end: the start stays there.
    const DateTime now = at(23, 0);
    EXPECT_EQ(now.plusSeconds(night.SecondsFrom_Insert_ToEnd(now)), night.Endzeit);
    // Far-apart moments saturate instead of wrapping.
    EXPECT_EQ(period(DateTime{0}, DateTime{INT64_MAX}).SecondsFrom_Insert_ToEnd(DateTime{-10}), INT64_MAX);
}

// The second argument is the one tested for being later.
TEST(cSchlafzeit, IsAfterNeedsAWholeSecond) {
    EXPECT_TRUE(IsAfter(at(1, 0), at(1, 0, 1)));
    EXPECT_FALSE(IsAfter(at(1, 0), at(1, 0)));
    EXPECT_FALSE(IsAfter(at(1, 0, 1), at(1, 0)));
    // INT64_MIN minus INT64_MAX would wrap to 1 and look like a later moment.
    EXPECT_FALSE(IsAfter(DateTime{INT64_MAX}, DateTime{INT64_MIN}));
    EXPECT_TRUE(IsAfter(DateTime{INT64_MIN}, DateTime{INT64_MAX}));
}

} // namespace
} // namespace pw
