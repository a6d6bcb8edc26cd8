// The schedule's texts and the result labels, written digit by digit over the previous run's
// strings, read as the plain formatting writes them.
#include "model/Unit.h"
#include "model/UnitFacts.h"
#include "sim/RunText.h"
#include "util/Nuetzliches.h"
#include "util/Numeric.h"
#include <gtest/gtest.h>
#include <limits>

namespace pw {
namespace {

// Compares the schedule and result texts with reference versions built from std::to_string and
// string concatenation. The plain helpers build the expected strings, and the tests feed the same
// records or totals to both sides and compare field by field. Output objects are reused between
// calls, so characters or lines left over from a longer earlier text would show up as a mismatch.
// The inputs gather where digit writing is delicate: powers of ten, sign changes and the ends of
// the 64-bit range.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// Its magnitude is one more than kMax, so it has no positive counterpart in 64 bits. Code that
// writes digits by negating first would overflow here, which is why it appears in the number lists
// below.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::string plainReason(const DelayReason& r) {
    switch (r.resource) {
    case DelayResource::None:
        return Unit::kNoDelay;
    case DelayResource::Metall:
        return "Es fehlten: " + std::to_string(r.missing) + " Metall";
    case DelayResource::Kristall:
        return "Es fehlten: " + std::to_string(r.missing) + " Kristall";
    case DelayResource::Deuterium:
        return "Es fehlten: " + std::to_string(r.missing) + " Deuterium";
    }
    // Reached only if the resource holds a value outside the four cases above; the expected text
    // is then empty.
    return {};
}

// A factor change stores tenths, so steps 10, 5, 0 read "100% 50% 0%" and the level is ignored. A
// unit's text is its prefix, followed by the level only when its kind is numbered.
std::string plainLineText(const PlanEntry& e, std::int64_t level) {
    if (!e.isUnit())
        return std::to_string(e.steps[0] * 10) + "% " + std::to_string(e.steps[1] * 10) + "% " +
               std::to_string(e.steps[2] * 10) + "%";
    const UnitKind& kind = unitKind(e.unit);
    return std::string(kind.linePrefix) + (kind.numbered ? std::to_string(level) : "");
}

TEST(ScheduleText, LinesReadAsThePlainTexts) {
    const PlanEntry entries[] = {PlanEntry::ofUnit(UnitId::MetallMine),
                                 PlanEntry::ofUnit(UnitId::Solarsatellit), PlanEntry::factorChange(10, 5, 0),
                                 PlanEntry::ofUnit(UnitId::Forschungslabor),
                                 PlanEntry::ofUnit(UnitId::KleineSchildkuppel)};
    RunInput in;
    in.entries = entries;
    // Two seconds before midnight in a leap year: second 2 lands on 29 February 00:00:00, and day
    // + 2 on 1 March 00:00:00.
    in.start = *makeDateTime(2008, 2, 28, 23, 59, 58);
    // Seconds with small and large gaps (the next day, a month, years, the clock's end) and
    // levels and shortfalls of every size and sign.
    const std::int64_t day = 86400;
    const std::int64_t seconds[] = {0, 1, 2, day + 2, 3 * day, 40 * day, 4000 * day, 3000000 * day, kMax};
    // Must keep at least as many values as the seconds above, because the loop reads numbers[i]
    // for every second.
    const std::int64_t numbers[] = {0, 9, 10, 99, 100, 12345, -1, kMax, kMin};
    RunOutcome out;
    for (std::size_t i = 0; i < std::size(seconds); ++i) {
        ScheduleRecord r;
        r.entry = static_cast<std::uint32_t>(i % std::size(entries));
        r.second = seconds[i];
        r.level = numbers[i];
        // The shift by 3 gives a line different numbers for level and shortfall. At i = 5 the
        // level is 12345 and the reason is Metall with kMin; at i = 8 the index wraps to 2, a
        // shortfall of 10.
        r.reason = {static_cast<DelayResource>(i % 4), numbers[(i + 3) % std::size(numbers)]};
        // False for i = 3 and i = 8. At i = 3 a Deuterium shortfall is present but must stay out
        // of the tag.
        r.showsReason = i % 5 != 3;
        out.schedule.push_back(r);
    }
    Schedule schedule;
    // Together with the loop below this leaves 13 lines, more than the 9 records, so the first
    // formatting has to drop lines as well as overwrite longer strings.
    schedule.AddBauzeit(in.start, 0, "a line of an earlier run, longer than any of this one's", "its reason");
    for (int i = 0; i < 12; ++i)
        schedule.AddBauzeit(in.start, 0, "x");
    for (int round = 0; round < 2; ++round) { // over more lines, then over as many
        formatSchedule(in, out, schedule);
        ASSERT_EQ(schedule.lines.size(), out.schedule.size());
        for (std::size_t i = 0; i < out.schedule.size(); ++i) {
            const ScheduleRecord& r = out.schedule[i];
            const ScheduleLine& line = schedule.lines[i];
            // The expected moment comes from plusSeconds too, so the loop checks the texts written
            // for a moment rather than the addition.
            const DateTime moment = in.start.plusSeconds(r.second);
            EXPECT_EQ(line.moment, moment);
            EXPECT_EQ(line.weekday, weekdayShort(moment)) << i;
            EXPECT_EQ(line.time, formatTime(moment)) << i;
            EXPECT_EQ(line.text, plainLineText(entries[r.entry], r.level)) << i;
            EXPECT_EQ(line.text, scheduleLineText(entries[r.entry], r));
            const std::string tag = formatScheduleTag(moment);
            EXPECT_EQ(line.tag, r.showsReason ? tag + " | " + plainReason(r.reason) : tag) << i;
            EXPECT_EQ(delayReasonText(r.reason), plainReason(r.reason));
        }
    }
}

TEST(ScheduleText, NumbersOfEveryLengthReadAsToString) {
    std::vector<std::int64_t> numbers = {kMax, kMin, kMax - 1, kMin + 1};
    for (std::int64_t p = 1;; p *= 10) {
        for (const std::int64_t v : {p - 1, p, p + 1, p + p / 2})
            numbers.insert(numbers.end(), {v, -v});
        // Tested after the values are added, so 10^18 is still covered, and before the next
        // multiplication, which would overflow at 10^19.
        if (p > kMax / 10) break;
    }
    // A numbered kind is needed here; without a number in its text, the level would not be
    // compared at all.
    const PlanEntry mine = PlanEntry::ofUnit(UnitId::MetallMine);
    for (const std::int64_t v : numbers) {
        ScheduleRecord r;
        r.level = v;
        EXPECT_EQ(scheduleLineText(mine, r), plainLineText(mine, v));
        const DelayReason reason{DelayResource::Deuterium, v};
        EXPECT_EQ(delayReasonText(reason), plainReason(reason));
    }
}

// The labels as the plain formatting gives them: the duration through the pattern, the numbers
// through to_string, the points rounded through the double quotient.
ResultLabels plainLabels(const RunTotals& t) {
    ResultLabels l;
    l.Timegone = "Dauer: " + FormatDauer(clampToInt32(t.secsGone), "s", "dd(0)hh:mm:ss", "d");
    l.Timegone2 = l.Timegone;
    l.Met = std::to_string(t.metall.truncated());
    l.Kris = std::to_string(t.kristall.truncated());
    l.Deut = std::to_string(t.deuterium.truncated());
    // The balance saturates because a plain subtraction can leave the 64-bit range, for example
    // kMin produced with 4999 consumed.
    l.ENergie = std::to_string(satSub(t.energieProduktion, t.energieVerbrauch)) + " / " +
                std::to_string(t.energieProduktion);
    l.Punkte = roundedDecimalText(static_cast<double>(t.verbauteRessourcen) / 1000.0, 3) + " P";
    // One spent resource counts as 10000 raw, the scale of Currency's raw value, so all four
    // amounts add up in the same unit. The product needs 128 bits: kMax × 10000 does not fit in
    // 64.
    const Int128 sum =
        static_cast<Int128>(t.verbauteRessourcen) * 10000 + t.deuterium.raw + t.kristall.raw + t.metall.raw;
    // Clamping comes before the narrowing cast, so the cast keeps the value. For 922337203685477
    // spent, the product is 5807 below kMax: another 5000 raw still fits, while 15000 is cut to
    // kMax.
    const Currency all = Currency::fromRaw(static_cast<std::int64_t>(std::clamp<Int128>(sum, kMin, kMax)));
    l.PunkteToolTip = "Inkl. Res.: " + roundedDecimalText(all.toDouble() / 1000.0, 3) + " Punkte";
    return l;
}

TEST(ScheduleText, LabelsReadAsThePlainTexts) {
    // Durations around the day, the hour and the 32-bit ends; amounts around the ends of the
    // short form (10^15), ties of the last decimal and just beside them, signs.
    const std::int64_t durations[] = {0,
                                      59,
                                      3599,
                                      86399,
                                      86400,
                                      93784,
                                      863999999,
                                      -1,
                                      -86400,
                                      -86401,
                                      std::numeric_limits<std::int32_t>::max(),
                                      kMax,
                                      kMin};
    const std::int64_t spent[] = {0,
                                  1,
                                  500,
                                  750,
                                  12345,
                                  999999,
                                  -1,
                                  -750,
                                  -12345,
                                  1'000'000'000'000'000,
                                  1'000'000'000'000'001,
                                  -1'000'000'000'000'001,
                                  922337203685477,
                                  kMax,
                                  kMin};
    const std::int64_t raws[] = {0,
                                 4999,
                                 5000,
                                 5001,
                                 4990,
                                 5010,
                                 15000,
                                 -5000,
                                 -5001,
                                 -4999,
                                 123455000,
                                 123465000,
                                 -9999,
                                 1'000'000'000'000'000,
                                 1'000'000'000'005'000,
                                 kMax,
                                 kMin};
    std::size_t row = 0;
    // Kept across all rows, so writeResults meets texts of other lengths and signs from the row
    // before.
    ResultLabels reused;
    for (const std::int64_t d : durations)
        for (const std::int64_t s : spent)
            for (const std::int64_t raw : raws) {
                ++row;
                RunTotals t;
                t.secsGone = d;
                t.verbauteRessourcen = s;
                t.metall = Currency::fromRaw(raw);
                // There are 17 raw values, and 17 shares no factor with 2, 3 or 5. Over the rows
                // each raw value therefore meets every combination of the row conditions here; a
                // list length divisible by one of them would tie some values to one branch.
                t.kristall = Currency::fromRaw(row % 3 == 0 ? raw : 0);
                t.deuterium = Currency::fromRaw(row % 5 == 0 ? raw / -7 : 1);
                t.energieProduktion = row % 2 ? d : s;
                t.energieVerbrauch = row % 3 ? raw : (s == kMin ? kMax : -s); // -kMin does not exist
                const ResultLabels plain = plainLabels(t);
                writeResults(t, reused);
                // The freshly built labels and the overwritten ones must both match, which
                // separates a wrong text from one spoiled by reuse.
                for (const ResultLabels& l : {formatResults(t), reused}) {
                    ASSERT_EQ(l.Timegone, plain.Timegone) << d;
                    ASSERT_EQ(l.Timegone2, plain.Timegone2);
                    ASSERT_EQ(l.Met, plain.Met) << raw;
                    ASSERT_EQ(l.Kris, plain.Kris);
                    ASSERT_EQ(l.Deut, plain.Deut);
                    ASSERT_EQ(l.ENergie, plain.ENergie) << row;
                    ASSERT_EQ(l.Punkte, plain.Punkte) << s;
                    ASSERT_EQ(l.PunkteToolTip, plain.PunkteToolTip) << s << " " << raw << " " << row;
                }
            }
}

} // namespace
} // namespace pw
