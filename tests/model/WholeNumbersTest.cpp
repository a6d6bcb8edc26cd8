// The whole-number forms against the double forms they stand for: equal wherever they are
// taken, and not taken where their exactness is not proven.
#include "model/WholeNumbers.h"
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace pw {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

Currency perHour(std::int64_t r) {
    return Currency::fromWhole(r);
}

TEST(WholeNumbers, ProductionEqualsTheDoubleFormAtTheEdges) {
    const std::int64_t rates[] = {0, 1, -1, 2, 3, 9, 20, 53, 3600, -187, 123456789, 999999999, 27777777777};
    const std::int64_t seconds[] = {0,    1,    -1,   2,     5,          599,        600,
                                    3599, 3600, 3601, 86400, 2147483647, -2147483648};
    for (std::int64_t r : rates)
        for (std::int64_t s : seconds)
            EXPECT_EQ(production(perHour(r), s), productionByDouble(perHour(r), s)) << r << " x " << s;
    // Right at the bound, both ways, and whole quotients there.
    for (std::int64_t rs : {kExactProductionBound, kExactProductionBound - 1, kExactProductionBound - 3600,
                            kExactProductionBound / 9 * 9, -kExactProductionBound})
        for (std::int64_t s : {std::int64_t{1}, std::int64_t{-1}, std::int64_t{5}, std::int64_t{3600}})
            if (rs % s == 0) {
                std::int64_t product = 0;
                ASSERT_TRUE(productionIsExact(perHour(rs / s), s, product));
                EXPECT_EQ(production(perHour(rs / s), s), productionByDouble(perHour(rs / s), s)) << rs;
            }
}

TEST(WholeNumbers, ProductionEqualsTheDoubleFormOnRandomInputs) {
    std::mt19937_64 rng(17);
    for (int i = 0; i < 2000000; ++i) {
        // Rates and steps over many magnitudes, both signs.
        const int rBits = static_cast<int>(rng() % 40), sBits = static_cast<int>(rng() % 32);
        std::int64_t r = static_cast<std::int64_t>(rng() >> (64 - rBits - 1)) >> 1;
        std::int64_t s = static_cast<std::int64_t>(rng() >> (64 - sBits - 1)) >> 1;
        if (rng() & 1) r = -r;
        if (rng() & 1) s = -s;
        ASSERT_EQ(production(perHour(r), s), productionByDouble(perHour(r), s)) << r << " x " << s;
    }
}

// Beyond the proven bound, for a rate that is not whole, and where the product leaves 64 bits,
// the double form is used.
TEST(WholeNumbers, ProductionFallsBackOutsideItsBounds) {
    std::int64_t product = 0;
    EXPECT_TRUE(productionIsExact(perHour(kExactProductionBound), 1, product));
    EXPECT_FALSE(productionIsExact(perHour(kExactProductionBound + 1), 1, product));
    EXPECT_FALSE(productionIsExact(perHour(-kExactProductionBound - 1), 1, product));
    EXPECT_FALSE(productionIsExact(perHour(50000000), 2000001, product));
    EXPECT_FALSE(productionIsExact(Currency::fromRaw(5), 3600, product));
    EXPECT_FALSE(productionIsExact(Currency::fromRaw(kMax), 2, product));
    for (const auto& [rate, s] : {std::pair{perHour(kExactProductionBound + 1), std::int64_t{1}},
                                  std::pair{Currency::fromRaw(5), std::int64_t{3600}},
                                  std::pair{Currency::fromRaw(kMax), std::int64_t{2}},
                                  std::pair{perHour(922337203685477), std::int64_t{2147483647}}})
        EXPECT_EQ(production(rate, s), productionByDouble(rate, s));
}

// ---- the waiting time ----

// The whole-number form where its bounds hold, checked as the unit does (cost once, then each wait).
std::int64_t wait(std::int64_t cost, Currency stock, Currency rate) {
    const Currency costC = Currency::fromWhole(cost);
    return waitFor(cost, costC, waitCostInBound(costC), stock, rate);
}
std::int64_t missing(std::int64_t cost, Currency stock) {
    const Currency costC = Currency::fromWhole(cost);
    return missingFor(cost, costC, waitCostInBound(costC), stock);
}
// Whether the whole-number form decides the wait itself.
bool waitTakenExactly(std::int64_t cost, Currency stock, Currency rate) {
    const Currency costC = Currency::fromWhole(cost);
    std::int64_t w = 0;
    if (!waitCostInBound(costC)) return false;
    const std::int64_t n = deficitInBound(costC, stock);
    return n > 0 && waitIsExact(n, rate, w);
}

void expectWaitAsDouble(std::int64_t cost, Currency stock, Currency rate) {
    ASSERT_EQ(wait(cost, stock, rate), waitByDouble(cost, stock, rate))
        << cost << " - " << stock.raw << " at " << rate.raw;
    ASSERT_EQ(missing(cost, stock), missingByDouble(cost, stock)) << cost << " - " << stock.raw;
}

constexpr std::int64_t kMaxCost = kExactWaitBound / 10000; // the largest cost in bound

TEST(WholeNumbers, WaitEqualsTheDoubleFormAtTheEdges) {
    const std::int64_t costs[] = {0, 1, 53, 60, 9999, 10000, 123456789, kMaxCost - 1, kMaxCost, kMaxCost + 1};
    // Stocks relative to the cost (in ten-thousandths): just short, a whole deficit, the
    // largest deficit in bound and just beyond, and absolute ones far below, negative.
    const std::int64_t below[] = {
        1, 2, 4999, 5000, 10000, 530000, 9999999, kExactWaitBound - 1, kExactWaitBound, kExactWaitBound + 1};
    const std::int64_t absolute[] = {0, -1, -10000, -kExactWaitBound,
                                     std::numeric_limits<std::int64_t>::min()};
    const Currency rates[] = {perHour(0),
                              perHour(-5),
                              Currency::fromRaw(1),
                              Currency::fromRaw(9999),
                              perHour(1),
                              perHour(2),
                              perHour(53),
                              perHour(3600),
                              perHour(7200),
                              perHour(123457),
                              perHour(kExactWaitBound / 10000),
                              Currency::fromRaw(kExactWaitBound + 1),
                              Currency::fromRaw(kMax)};
    for (std::int64_t cost : costs)
        for (const Currency& rate : rates) {
            for (std::int64_t b : below)
                expectWaitAsDouble(cost, Currency::fromRaw(cost * 10000 - b), rate);
            for (std::int64_t s : absolute)
                if (Currency::fromRaw(s) < Currency::fromWhole(cost))
                    expectWaitAsDouble(cost, Currency::fromRaw(s), rate);
        }
    // The worked cases: 14.5 short at 53 an hour, 53 short at 53 (a whole quotient), 7 at 30.
    EXPECT_EQ(wait(60, Currency::fromRaw(455000), perHour(53)), 985);
    EXPECT_EQ(missing(60, Currency::fromRaw(455000)), 15);
    EXPECT_EQ(wait(60, perHour(7), perHour(53)), 3601);
    EXPECT_EQ(missing(60, perHour(7)), 54);
    EXPECT_EQ(wait(15, perHour(8), perHour(30)), 841);
}

TEST(WholeNumbers, WaitEqualsTheDoubleFormOnRandomInputs) {
    std::mt19937_64 rng(29);
    int exact = 0;
    constexpr int kDraws = 2000000;
    for (int i = 0; i < kDraws; ++i) {
        // Costs, deficits and rates over many magnitudes; some deficits and rates beyond the bound,
        // some rates not whole, some stocks negative.
        const std::int64_t cost = static_cast<std::int64_t>(rng() >> (64 - 1 - rng() % 36)) >> 1;
        const std::int64_t deficit = 1 + (static_cast<std::int64_t>(rng() >> (64 - 1 - rng() % 50)) >> 1);
        const std::int64_t rBits = static_cast<std::int64_t>(rng() % 48);
        std::int64_t rate = 1 + (static_cast<std::int64_t>(rng() >> (64 - 1 - rBits)) >> 1);
        if (rng() % 4 != 0) rate = (rate / 10000 + 1) * 10000; // mostly whole per hour
        Currency stock = Currency::fromRaw(Currency::fromWhole(cost).raw - deficit);
        // A whole number of ten-thousandths short of a whole quotient, now and then.
        if (rng() % 8 == 0) stock = Currency::fromWhole(cost - static_cast<std::int64_t>(rng() % 1000));
        if (!(stock < Currency::fromWhole(cost))) continue;
        expectWaitAsDouble(cost, stock, Currency::fromRaw(rate));
        exact += waitTakenExactly(cost, stock, Currency::fromRaw(rate));
    }
    EXPECT_GT(exact, kDraws / 2); // the draws mostly exercise the whole-number form
}

// For a whole rate within the bounds the double form decides exactly the whole quotients, where
// its roundings can land on either side; beyond the bounds it decides everything.
TEST(WholeNumbers, WaitFallsBackExactlyWhereItMust) {
    std::mt19937_64 rng(31);
    for (int i = 0; i < 200000; ++i) {
        const std::int64_t r = 1 + static_cast<std::int64_t>(rng() % 100000);
        const std::int64_t cost = static_cast<std::int64_t>(rng() % 10000000);
        const std::int64_t n = 1 + static_cast<std::int64_t>(rng() % (cost * 10000 + 1000000));
        const Currency stock = Currency::fromRaw(cost * 10000 - n);
        ASSERT_EQ(waitTakenExactly(cost, stock, perHour(r)), (9 * n) % (25 * r) != 0) << n << " at " << r;
    }
    // Whole quotients where the double form lands below the exact value: the fallback matters.
    int below = 0;
    for (std::int64_t r = 1; r <= 400; ++r)
        for (std::int64_t d = 1; d <= 400; ++d) {
            // d / (r / 3600) is whole for a whole d and r dividing 3600 d.
            if ((3600 * d) % r != 0) continue;
            EXPECT_FALSE(waitTakenExactly(d, Currency{}, perHour(r)));
            below += waitByDouble(d, Currency{}, perHour(r)) == 3600 * d / r;
            EXPECT_EQ(wait(d, Currency{}, perHour(r)), waitByDouble(d, Currency{}, perHour(r)));
        }
    EXPECT_GT(below, 0);
    // At and beyond the bounds.
    const Currency rate = perHour(7);
    EXPECT_TRUE(waitTakenExactly(kMaxCost, Currency::fromRaw(1), rate));
    EXPECT_FALSE(waitTakenExactly(kMaxCost + 1, Currency::fromRaw(1), rate));
    EXPECT_TRUE(waitTakenExactly(0, Currency::fromRaw(-kExactWaitBound + 3), rate));
    EXPECT_FALSE(waitTakenExactly(0, Currency::fromRaw(-kExactWaitBound - 3), rate));
    EXPECT_FALSE(waitTakenExactly(0, Currency::fromRaw(std::numeric_limits<std::int64_t>::min()), rate));
    EXPECT_TRUE(waitTakenExactly(10, Currency::fromRaw(3), Currency::fromRaw(kExactWaitBound)));
    EXPECT_FALSE(waitTakenExactly(10, Currency::fromRaw(3), Currency::fromRaw(kExactWaitBound + 1)));
    EXPECT_FALSE(waitTakenExactly(10, Currency::fromRaw(3), perHour(0)));
    EXPECT_FALSE(waitTakenExactly(10, Currency::fromRaw(3), perHour(-1)));
    // A rate that is not whole: the quotient's fraction must stay more than the slack from a whole number.
    const std::int64_t odd = 123457; // 12.3457 an hour
    const std::int64_t n = odd;      // 3600 n mod r = 0
    EXPECT_FALSE(waitTakenExactly(1, Currency::fromRaw(10000 - n), Currency::fromRaw(odd)));
    std::int64_t inverse = 1; // of 3600 modulo odd (they share no factor)
    while ((3600 * inverse) % odd != 1)
        ++inverse;
    std::int64_t w = 0;
    for (std::int64_t m :
         {std::int64_t{1}, kWaitSlack, kWaitSlack + 1, odd - kWaitSlack - 1, odd - kWaitSlack}) {
        const std::int64_t x = m * inverse % odd; // a deficit whose 3600-fold leaves the remainder m
        EXPECT_EQ(waitIsExact(x, Currency::fromRaw(odd), w), m > kWaitSlack && odd - m > kWaitSlack) << m;
    }
}

} // namespace
} // namespace pw
