/*
 * Turns target text into unit and count pairs, works out what those pairs demand beyond a start
 * state, and lays that demand out as a build list. Everything after parsing works on counters
 * indexed by UnitId: the start counters are raised to the targets, then to the requirements behind
 * them, and the gap between both sets is what has to be built. The refusal check measures that gap
 * and the list builder fills it one entry at a time, so compose() asks for the refusal before it
 * builds the list. No state is kept between calls.
 */
#include "compose/Target.h"
#include "buildlist/Hints.h"
#include "optimise/Optimiser.h"
#include "util/Numeric.h"
#include "util/Text.h"
#include <algorithm>

namespace pw {
namespace {

// Buildings and research above this level leave what the economy's formulas are made for.
constexpr std::int64_t kMaxTargetLevel = 99;

// Strips blanks only, so a tab stays and makes the part invalid. The result points into the
// caller's text and must not outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Grows `need` by the requirements of every unit that still needs entries from `start`.
void addRequirements(UnitCounters& need, const UnitCounters& start) {
    // A raised requirement can belong to a unit this sweep has already passed, so sweeps repeat
    // until one changes nothing. Values only rise, and only to levels named in the rules, so the
    // loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            // A unit the start already satisfies needs no entry, so its own requirements are not
            // pulled in.
            if (need[u] <= start[u]) continue;
            const HintRule& rule = unitKind(static_cast<UnitId>(u)).hint;
            for (std::uint8_t r = 0; r < rule.reqCount; ++r) {
                const auto q = static_cast<std::size_t>(rule.reqs[r].unit);
                if (rule.reqs[r].level > need[q]) {
                    need[q] = rule.reqs[r].level;
                    grew = true;
                }
            }
        }
    }
}

// Appends, in unit-table order, the first allowed unit below its need until none is left.
void appendUpTo(std::vector<PlanEntry>& list, UnitCounters& counters, const UnitCounters& need) {
    // The scan restarts at the first unit after every append, because the new entry may have
    // unlocked a unit earlier in the table. It also ends when the rules refuse every unit still
    // short, so `counters` can stay below `need`.
    for (bool added = true; added;) {
        added = false;
        for (std::size_t u = 0; u < kUnitCount && !added; ++u) {
            const auto id = static_cast<UnitId>(u);
            if (counters[u] >= need[u] || !dragRefusal(id, counters).empty()) continue;
            list.push_back(PlanEntry::ofUnit(id));
            ++counters[u];
            added = true;
        }
    }
}

} // namespace

TargetParse parseTargets(std::string_view text) {
    TargetParse r;
    std::vector<Target> out;
    const std::string_view all = trimmed(text);
    if (all.empty()) {
        r.error = "Kein Ziel angegeben.";
        return r;
    }
    std::size_t from = 0;
    // The `<=` lets a trailing comma fail: "WKT:5," has length 6, so after the comma at 5 a last,
    // empty part is read at 6 and refused. Without a comma, `from` becomes length + 1 and the loop
    // ends.
    while (from <= all.size()) {
        const std::size_t comma = std::min(all.find(',', from), all.size());
        const std::string_view part = trimmed(all.substr(from, comma - from));
        from = comma + 1;
        const std::size_t colon = part.find(':');
        const std::optional<UnitId> id =
            colon == std::string_view::npos ? std::nullopt : unitByCode(std::string(part.substr(0, colon)));
        const std::optional<std::int64_t> k = colon == std::string_view::npos
                                                  ? std::nullopt
                                                  : parseWholeKey(std::string(part.substr(colon + 1)));
        // Blanks are allowed around a part but not after its colon: " WKT:5 " passes, "WKT: 5"
        // does not.
        if (!id || !k || *k < 1 || *k > kMaxTargetCount ||
            part.substr(colon + 1).find(' ') != std::string_view::npos) {
            r.error = "Ungültiges Ziel: \"" + std::string(part) + "\" (erwartet CODE:ANZAHL, z. B. WKT:5)";
            return r;
        }
        if (std::any_of(out.begin(), out.end(), [&](const Target& t) { return t.unit == *id; })) {
            r.error = "Ziel doppelt angegeben: \"" + std::string(part) + "\"";
            return r;
        }
        out.push_back(Target{*id, *k});
    }
    // Set only once every part has passed, so a failure never hands out a partial list.
    r.targets = std::move(out);
    return r;
}

std::string targetsText(const std::vector<Target>& targets) {
    std::string s;
    for (const Target& t : targets) {
        if (!s.empty()) s += ',';
        s += std::string(unitKind(t.unit).code) + ":" + std::to_string(t.count);
    }
    return s;
}

std::string targetDisplayName(const Target& t) {
    // A single dome shows its bare name; otherwise a counted unit at 5 ends in ": 5" and a level 3
    // in " Stufe 3".
    if (t.unit == UnitId::KleineSchildkuppel && t.count == 1) return unitDisplayName(t.unit);
    if (isCounted(t.unit)) return unitDisplayName(t.unit) + ": " + std::to_string(t.count);
    return unitDisplayName(t.unit) + " Stufe " + std::to_string(t.count);
}

UnitCounters requiredCounters(const std::vector<Target>& targets, const UnitCounters& start) {
    UnitCounters need = start;
    for (const Target& t : targets)
        need[static_cast<std::size_t>(t.unit)] = std::max(need[static_cast<std::size_t>(t.unit)], t.count);
    addRequirements(need, start);
    return need;
}

// An empty target list counts as met, which is why compose() turns that case away first.
bool targetsMet(const std::vector<Target>& targets, const UnitCounters& counters) {
    return std::all_of(targets.begin(), targets.end(), [&](const Target& t) {
        return counters[static_cast<std::size_t>(t.unit)] >= t.count;
    });
}

std::string targetRefusal(const std::vector<Target>& targets, const StartState& start) {
    const UnitCounters base = startCounters(start);
    for (const Target& t : targets) {
        const std::int64_t have = base[static_cast<std::size_t>(t.unit)];
        // A target the start already meets is skipped before the limits below, so one dome wanted
        // with one standing is no refusal.
        if (t.count <= have) continue;
        const std::string name = targetDisplayName(t);
        // The palette refuses a second dome while the list's count stands at one.
        if (t.unit == UnitId::KleineSchildkuppel && (have == 1 || (have == 0 && t.count > 1)))
            return "Ziel nicht erreichbar: " + name + " (es kann nur eine kleine Schildkuppel gebaut werden)";
        if (!isCounted(t.unit) && t.count > kMaxTargetLevel)
            return "Ziel nicht erreichbar: " + name + " (höchstens Stufe " + std::to_string(kMaxTargetLevel) +
                   ")";
    }
    // Each entry raises one counter by one, so the summed gaps are the fewest entries that can
    // reach the targets, requirements included.
    const UnitCounters need = requiredCounters(targets, base);
    std::int64_t entries = 0;
    for (std::size_t u = 0; u < kUnitCount; ++u)
        entries = satAdd(entries, std::max<std::int64_t>(0, need[u] - base[u]));
    if (entries > static_cast<std::int64_t>(BuildList::kMaxEntries))
        return "Ziel nicht erreichbar: " + targetsText(targets) + " braucht mehr als " +
               std::to_string(BuildList::kMaxEntries) + " Einträge";
    return {};
}

std::vector<PlanEntry> requirementList(const std::vector<Target>& targets, const StartState& start) {
    const UnitCounters base = startCounters(start);
    // The requirements alone first: what the targets' own rules ask.
    UnitCounters first = base;
    // Collects only what the unmet targets ask for; a target itself enters `first` only if another
    // unit requires it.
    for (const Target& t : targets) {
        if (t.count <= base[static_cast<std::size_t>(t.unit)]) continue;
        const HintRule& rule = unitKind(t.unit).hint;
        for (std::uint8_t r = 0; r < rule.reqCount; ++r) {
            const auto q = static_cast<std::size_t>(rule.reqs[r].unit);
            first[q] = std::max(first[q], rule.reqs[r].level);
        }
    }
    addRequirements(first, base);
    std::vector<PlanEntry> list;
    UnitCounters counters = base;
    appendUpTo(list, counters, first);
    // Continues from the counters the first pass left, so nothing is added twice. If a target of 5
    // requires another unit at 2 and both start at 0, the first pass adds the 2 and this one the
    // 5; a single pass in table order could start on a target before the other requirements are
    // done.
    appendUpTo(list, counters, requiredCounters(targets, base));
    return list;
}

} // namespace pw
