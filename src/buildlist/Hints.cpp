#include "buildlist/Hints.h"
#include "util/Currency.h"

namespace pw {
namespace {

std::string refusal(const HintRule& rule, const BuildList& list) {
    bool missing[3] = {false, false, false};
    bool any = false;
    for (std::uint8_t i = 0; i < rule.reqCount; ++i) {
        missing[i] = list.counter(rule.reqs[i].unit) < rule.reqs[i].level;
        any = any || missing[i];
    }
    if (!any) return {};
    if (!rule.pairMessages) return std::string(rule.single);
    if (missing[0] && missing[1]) return std::string(rule.both);
    return std::string(missing[0] ? rule.onlyA : rule.onlyB);
}

std::string energyPart(const Unit& u, std::int64_t n, const Units& units) {
    switch (u.kind().energyHint) {
    case EnergyHint::None:
        return {};
    case EnergyHint::MineUse: {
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
    hint.setsCursor = kind.hint.reqCount > 0;
    std::string refused;
    if (id == UnitId::KleineSchildkuppel && n == 1)
        refused = " Bereits eine kleine Schildkuppel in der Bauliste vorhanden! ";
    else
        refused = refusal(kind.hint, list);
    if (!refused.empty()) {
        hint.tooltip = refused;
        hint.allowed = false;
        return hint;
    }
    hint.tooltip = std::string(kind.tooltipName) + u.GetUpgradecostString(n) + energyPart(u, n, units);
    return hint;
}

} // namespace pw
