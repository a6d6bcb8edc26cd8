/*
 * Compares two plans by pairing the entries they have in common and measuring the differences in
 * duration and points. The n-th entry of a kind in one list is paired with the n-th of that kind
 * in the other, wherever the two stand. The text functions then turn a pair or a difference in
 * seconds into what is displayed.
 */
#include "compare/PlanCompare.h"
#include <array>
#include <limits>
#include <unordered_map>

namespace pw {
namespace {

// Occurrences are counted per unit kind, with the production-factor changes as one more kind.
constexpr std::size_t kKinds = kUnitCount + 1;

std::size_t kindOf(const PlanEntry& e) {
    // Entries that are not units share the last index, kUnitCount, just past the unit kinds.
    return e.isUnit() ? static_cast<std::size_t>(e.unit) : kUnitCount;
}

// Positions of every kind's occurrences, in list order.
std::array<std::vector<std::size_t>, kKinds> occurrences(std::span<const PlanEntry> entries) {
    std::array<std::vector<std::size_t>, kKinds> out;
    for (std::size_t i = 0; i < entries.size(); ++i)
        out[kindOf(entries[i])].push_back(i);
    return out;
}

std::int64_t finishAt(const ComparedPlan& plan, std::size_t i) {
    // An entry without a recorded finish counts as 0.
    return i < plan.finishSecond.size() ? plan.finishSecond[i] : 0;
}

std::int64_t saturatedDifference(std::int64_t a, std::int64_t b) {
    std::int64_t d = 0;
    // Subtracting a negative b can only overflow upwards and a positive b only downwards, so the
    // sign of b picks the limit.
    if (__builtin_sub_overflow(a, b, &d))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return d;
}

std::string twoDigits(std::int64_t v) {
    return v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}

} // namespace

PlanComparison comparePlans(const ComparedPlan& current, const ComparedPlan& other) {
    PlanComparison out;
    const auto theirs = occurrences(other.entries);
    std::array<std::size_t, kKinds> seen{};
    for (std::size_t i = 0; i < current.entries.size(); ++i) {
        const std::size_t kind = kindOf(current.entries[i]);
        // For the lists A B A and A A B, the second A has k = 1 and pairs index 2 with index 1.
        const std::size_t k = seen[kind]++;
        // A surplus occurrence has no partner and is left out.
        if (k >= theirs[kind].size()) continue;
        SharedEntry e;
        e.current = i;
        e.other = theirs[kind][k];
        e.entry = current.entries[i];
        e.occurrence = static_cast<std::int64_t>(k) + 1;
        // The level counts from the current plan's start state, also for the other plan's half of
        // the pair.
        if (e.entry.isUnit()) e.level = entryLevel(current.start, e.entry.unit, e.occurrence);
        e.finishCurrent = finishAt(current, i);
        e.finishOther = finishAt(other, e.other);
        out.shared.push_back(e);
    }
    out.durationDifference = saturatedDifference(current.duration, other.duration);
    out.pointsDifference = saturatedDifference(current.verbauteRessourcen, other.verbauteRessourcen);
    return out;
}

std::string differenceText(std::int64_t seconds) {
    std::string sign = seconds > 0 ? "+" : seconds < 0 ? "\u2212" : "\u00b1";
    // The magnitude as unsigned, so that the most negative value has one too.
    const std::uint64_t m =
        seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    // Hours are not split into days: -3725 seconds gives 1, 2 and 5, shown as 01:02:05 after the
    // minus sign.
    const auto h = static_cast<std::int64_t>(m / 3600);
    const auto min = static_cast<std::int64_t>(m / 60 % 60);
    const auto s = static_cast<std::int64_t>(m % 60);
    return sign + twoDigits(h) + ":" + twoDigits(min) + ":" + twoDigits(s);
}

std::string sharedEntryLabel(const SharedEntry& e) {
    const std::string k = std::to_string(e.occurrence);
    if (!e.entry.isUnit()) return "Produktionsänderung (" + k + ".)";
    // Numbered units are told apart by their level; the others need the occurrence added.
    if (unitKind(e.entry.unit).numbered) return scheduleText(e.entry.unit, e.level);
    return scheduleText(e.entry.unit, e.level) + " (" + k + ".)";
}

} // namespace pw
