/*
 * Numbers the entries of a build list and words them for display, all from the unit's table row.
 * startCounters gives what the planet has at the start, entryLevel adds the entry's occurrence,
 * and the entry texts attach the resulting level unless the row says that the unit carries no
 * number.
 */
#include "model/UnitFacts.h"
#include "util/Numeric.h"
#include <algorithm>
#include <charconv>

namespace pw {

UnitCounters startCounters(const StartState& start) {
    UnitCounters base{};
    for (std::size_t i = 0; i < kUnitCount; ++i)
        base[i] = start.levels[i];
    for (const auto* job : {&start.gebaeude, &start.forschung, &start.werft})
        if (*job) {
            std::int64_t& b = base[static_cast<std::size_t>((*job)->unit)];
            // A unit at level 3 with a running job counts as 4, so its first list entry reaches
            // level 5.
            b = satAdd(b, 1);
        }
    return base;
}

std::int64_t entryLevel(const UnitCounters& start, UnitId id, std::int64_t occurrence) {
    return satAdd(std::max<std::int64_t>(0, start[static_cast<std::size_t>(id)]), occurrence);
}

bool isCounted(UnitId id) {
    const UnitGroup g = unitKind(id).group;
    return g == UnitGroup::ShipOrDefence || g == UnitGroup::Satellite;
}

std::string unitDisplayName(UnitId id) {
    return std::string(unitKind(id).fullName);
}

std::string entryDisplayName(UnitId id, std::int64_t level) {
    const std::string name = unitDisplayName(id);
    if (!unitKind(id).numbered) return name;
    return name + (isCounted(id) ? " Nr. " : " Stufe ") + std::to_string(level);
}

std::string listEntryText(UnitId id, std::int64_t level) {
    const UnitKind& kind = unitKind(id);
    std::string text(kind.descPrefix);
    if (kind.numbered) text += std::to_string(level);
    return text;
}

void appendScheduleText(std::string& out, UnitId id, std::int64_t level) {
    const UnitKind& kind = unitKind(id);
    out.append(kind.linePrefix);
    if (!kind.numbered) return;
    // Enough for the longest 64-bit number, 20 characters with its sign, so the conversion cannot
    // run out of room.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, level);
    out.append(buf, res.ptr);
}

std::string scheduleText(UnitId id, std::int64_t level) {
    std::string text;
    appendScheduleText(text, id, level);
    return text;
}

} // namespace pw
