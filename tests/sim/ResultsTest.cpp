// The result labels after a run: duration, stocks, energy balance and points.
#include "sim/RunText.h"
#include <gtest/gtest.h>
#include <limits>

namespace pw {
namespace {

TEST(Results, DurationInDaysAndClock) {
    RunTotals e;
    e.secsGone = 93784;
    const ResultLabels labels = formatResults(e);
    EXPECT_EQ(labels.Timegone, "Dauer: 01 Tage 02:03:04");
    EXPECT_EQ(labels.Timegone2, "Dauer: 01 Tage 02:03:04");
}

TEST(Results, StocksAreCutTowardZero) {
    RunTotals e;
    e.metall = Currency::fromDouble(-12.5);
    e.kristall = Currency::fromDouble(485.9999);
    e.deuterium = Currency::fromDouble(-0.5);
    const ResultLabels labels = formatResults(e);
    EXPECT_EQ(labels.Met, "-12");
    EXPECT_EQ(labels.Kris, "485");
    EXPECT_EQ(labels.Deut, "0");
}

TEST(Results, EnergyShowsSurplusThenProduction) {
    RunTotals e;
    e.energieProduktion = 22;
    e.energieVerbrauch = 35;
    EXPECT_EQ(formatResults(e).ENergie, "-13 / 22");
    e.energieVerbrauch = 0;
    EXPECT_EQ(formatResults(e).ENergie, "22 / 22");
}

struct PointsRow {
    std::int64_t spent;
    double metal, crystal, deut;
    const char* caption;
    const char* tooltip;
};

const PointsRow kPoints[] = {
    {0, 500, 500, 0, "0 P", "Inkl. Res.: 1 Punkte"},
    {750, 0, 0, 0, "0,75 P", "Inkl. Res.: 0,75 Punkte"},
    {12500, 0, 0, 0, "12,5 P", "Inkl. Res.: 12,5 Punkte"},
    {12345, 0, 0, 0, "12,345 P", "Inkl. Res.: 12,345 Punkte"},
    // 12.3455 as a double lies just below the half: rounds down.
    {12000, 345.5, 0, 0, "12 P", "Inkl. Res.: 12,345 Punkte"},
    // The sum is exact in fixed point: 0.0001 + 0.0002 + 999.9997 = 1000.
    {0, 0.0001, 0.0002, 999.9997, "0 P", "Inkl. Res.: 1 Punkte"},
    {75, 440.6278, 485.3139, 0, "0,075 P", "Inkl. Res.: 1,001 Punkte"},
    {1000, -1500, 0, 0, "1 P", "Inkl. Res.: -0,5 Punkte"},
};

class Points : public ::testing::TestWithParam<PointsRow> {};

TEST_P(Points, CaptionAndTooltip) {
    const PointsRow& r = GetParam();
    RunTotals e;
    e.verbauteRessourcen = r.spent;
    e.metall = Currency::fromDouble(r.metal);
    e.kristall = Currency::fromDouble(r.crystal);
    e.deuterium = Currency::fromDouble(r.deut);
    const ResultLabels labels = formatResults(e);
    EXPECT_EQ(labels.Punkte, r.caption);
    EXPECT_EQ(labels.PunkteToolTip, r.tooltip);
}

INSTANTIATE_TEST_SUITE_P(Sums, Points, ::testing::ValuesIn(kPoints));

// The tooltip's sum beyond the fixed-point range: formed exactly, and only the sum saturates.
TEST(Results, PointsSumIsExactBeyondTheRange) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Row {
        std::int64_t spent, metallRaw, kristallRaw, deuteriumRaw;
        const char* tooltip;
    };
    const Row rows[] = {
        // spent x 10000 leaves the range; the negative stock brings the sum back to 118 112,658.
        {922337203686477, -9223372035683643420, 0, 0, "Inkl. Res.: 118,113 Punkte"},
        {kMax, 5000000, 5000000, 0, "Inkl. Res.: 922337203685,478 Punkte"},
        {0, kMin, kMin, kMin, "Inkl. Res.: -922337203685,478 Punkte"},
        {0, kMin, kMax, 10000000, "Inkl. Res.: 1 Punkte"}, // deuterium + crystal alone would saturate
    };
    for (const Row& r : rows) {
        RunTotals e;
        e.verbauteRessourcen = r.spent;
        e.metall = Currency::fromRaw(r.metallRaw);
        e.kristall = Currency::fromRaw(r.kristallRaw);
        e.deuterium = Currency::fromRaw(r.deuteriumRaw);
        EXPECT_EQ(formatResults(e).PunkteToolTip, r.tooltip) << r.spent;
    }
}

} // namespace
} // namespace pw
