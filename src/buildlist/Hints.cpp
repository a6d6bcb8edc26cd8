/*
 * Judges whether a unit may be added at given counters and builds the tooltip for its icon.
 * CheckIcon asks dragRefusal at the list's current end; firstRuleBreak asks it before each unit
 * entry while counting through a whole plan, so both apply the same rules.
 */
#include "buildlist/Hints.h"
#include "util/Currency.h"
#include <limits>

namespace pw {
namespace {

constexpr std::string_view kDomeThere = " Bereits eine kleine Schildkuppel in der Bauliste vorhanden! ";

std::int64_t count(const UnitCounters& counters, UnitId id) {
    return counters[static_cast<std::size_t>(id)];
}

std::string energyPart(const Unit& u, std::int64_t n, const Units& units) {
    switch (u.kind().energyHint) {
    case EnergyHint::None:
        return {};
    case EnergyHint::MineUse: {
        // Extra use of the next level at full output, with the fraction cut off: 10.9 shows as 10.
        const double diff = u.GetEnergieVerbrauch(n + 1, 1.0f) - u.GetEnergieVerbrauch(n, 1.0f);
        return "  |  Energie: -" + std::to_string(static_cast<std::int64_t>(diff));
    }
    case EnergyHint::PlantGain:
        return "  |  Energie: +" + currencyText(u.GetProduktion(n + 1) - u.GetProduktion(n));
    case EnergyHint::SatelliteGain:
        return "  |  Energie: +" + currencyText(units[UnitId::Solarsatellit].GetProduktion(1));
    }
    return {};
}

} // namespace

IconHint CheckIcon(UnitId id, const BuildList& list, const Units& units) {
    const UnitKind& kind = unitKind(id);
    const Unit& u = units[id];
    const std::int64_t n = list.counter(id);
    IconHint hint;
    // Set before the refusal check, so a refused unit reports it too.
    hint.setsCursor = kind.hint.reqCount > 0;
    const std::string_view refused = dragRefusal(id, list.counters());
    if (!refused.empty()) {
        hint.tooltip = std::string(refused);
        hint.allowed = false;
        return hint;
    }
    hint.tooltip = std::string(kind.tooltipName) + u.GetUpgradecostString(n) + energyPart(u, n, units);
    return hint;
}

std::string_view dragRefusal(UnitId id, const UnitCounters& counters) {
    // A second dome is refused; a counter of 2 or more (only a loaded file brings one) is not.
    if (id == UnitId::KleineSchildkuppel && count(counters, id) == 1) return kDomeThere;
    const HintRule& rule = unitKind(id).hint;
    bool missing[3] = {false, false, false};
    bool any = false;
    for (std::uint8_t i = 0; i < rule.reqCount; ++i) {
        missing[i] = count(counters, rule.reqs[i].unit) < rule.reqs[i].level;
        any = any || missing[i];
    }
    if (!any) return {};
    // Without pair messages one text serves whichever requirement is missing; otherwise the first
    // two are told apart.
    if (!rule.pairMessages) return rule.single;
    if (missing[0] && missing[1]) return rule.both;
    return missing[0] ? rule.onlyA : rule.onlyB;
}

// The counters are a private copy that is played forward. Each unit is checked before it is
// counted, so it cannot meet its own requirement: with no dome at the start, the first passes and
// the second, seeing 1, is the break.
std::optional<RuleBreak> firstRuleBreak(std::span<const PlanEntry> entries, UnitCounters counters) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PlanEntry& e = entries[i];
        if (!e.isUnit()) continue;
        const std::string_view refused = dragRefusal(e.unit, counters);
        if (!refused.empty()) return RuleBreak{i, e.unit, refused};
        std::int64_t& c = counters[static_cast<std::size_t>(e.unit)];
        // Stops at the largest value, since signed overflow is undefined.
        if (c < std::numeric_limits<std::int64_t>::max()) ++c;
    }
    return std::nullopt;
}

} // namespace pw
