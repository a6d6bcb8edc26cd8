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

} // namespace
} // namespace pw
