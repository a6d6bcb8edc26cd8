// Why the composed list looks as it does: what each economy entry saves, and what holds the
// finish back, followed from the last entry to finish back along its waits.
#include "compose/ComposeExplain.h"
#include "buildlist/Hints.h"
#include <algorithm>
#include <array>

namespace pw {

namespace {

// The level or number each entry reaches, in list order.
std::vector<std::int64_t> levelsOf(const std::vector<PlanEntry>& list, const UnitCounters& base) {
    // Works on a copy, so the caller's counters stay as they were. With ten metal mines in the
    // base, the first two metal mine entries read 11 and 12.
    UnitCounters c = base;
    std::vector<std::int64_t> out;
    out.reserve(list.size());
    for (const PlanEntry& e : list)
        out.push_back(++c[static_cast<std::size_t>(e.unit)]);
    return out;
}

std::string queueName(char q) {
    return q == 'F' ? "Forschung" : q == 'W' ? "Werft" : "Gebäude";
}

// Everything but the three named resources falls to the general word, so the sentence built around
// it still reads.
std::string resourceName(DelayResource r) {
    switch (r) {
    case DelayResource::Metall:
        return "Metall";
    case DelayResource::Kristall:
        return "Kristall";
    case DelayResource::Deuterium:
        return "Deuterium";
    default:
        return "Ressourcen";
    }
}

} // namespace

// Each surplus entry is taken out alone while the others stay, and the shortened list is run
// again. The savings therefore don't add up: two entries that depend on each other may each claim
// the same seconds.
std::vector<EconomyEntry> explainEconomy(const ExplainInput& in) {
    std::vector<EconomyEntry> out;
    const std::vector<PlanEntry>& list = in.entries;
    // The entries beyond the requirement list's count of their unit: the highest levels.
    std::array<std::int64_t, kUnitCount> plain{}, seen{};
    for (const PlanEntry& e : in.requirement)
        ++plain[static_cast<std::size_t>(e.unit)];
    const std::vector<std::int64_t> level = levelsOf(list, in.base);
    Simulation sim;
    RunOutcome run;
    RunInput input = in.plan.input();
    std::vector<PlanEntry> without;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto u = static_cast<std::size_t>(list[i].unit);
        // The first ones in list order count as required. With two solar plants in the requirement
        // list and four here, the third and fourth are explained.
        if (++seen[u] <= plain[u]) continue;
        EconomyEntry e;
        e.unit = list[i].unit;
        e.level = level[i];
        e.index = i;
        without = list;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
        // The list's rules are checked before the run, so a list that breaks them costs no
        // simulation.
        e.removable = in.fits(without);
        if (e.removable) {
            input.entries = without;
            sim.run(input, run);
            // A list may keep the rules and still fail in the run. The seconds set below then mean
            // nothing, which is why the text tests removable first.
            e.removable = isAcceptableRun(run);
            // Positive when the list is slower without the entry: 5000 s without it against 4400 s
            // with it gives 600 s saved.
            e.savedSeconds = run.totals.secsGone - in.duration;
        }
        const std::string name = entryDisplayName(e.unit, e.level);
        if (!e.removable)
            e.text = name + ": ohne sie keine gültige Liste";
        else if (e.savedSeconds > 0)
            e.text = name + ": spart " + spanText(e.savedSeconds) + " gegenüber ohne";
        else if (e.savedSeconds < 0)
            e.text = name + ": kostet " + spanText(e.savedSeconds) + " gegenüber ohne";
        else
            e.text = name + ": ±0 s gegenüber ohne";
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> explainLimits(const ExplainInput& in) {
    std::vector<std::string> out;
    const std::vector<PlanEntry>& list = in.entries;
    if (list.empty()) return out;
    RunInput input = in.plan.input();
    input.entries = list;
    const RunOutcome run = simulate(input, RunOptions{.facts = true});
    const RunFacts f = runFacts(input.entries, run);
    // Facts are read by list position from here on, so without one for each entry there is no
    // explanation.
    if (f.entries.size() != list.size()) return out;
    const std::vector<std::int64_t> level = levelsOf(list, in.base);
    auto name = [&](std::size_t i) { return entryDisplayName(list[i].unit, level[i]); };
    std::vector<DelayReason> reason(list.size());
    for (const ScheduleRecord& s : run.schedule)
        if (s.entry < reason.size()) reason[s.entry] = s.reason;

    // The entry that finishes last sets «Dauer».
    std::size_t at = 0;
    // On equal finishes the later list position wins.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (f.entries[i].finish >= f.entries[at].finish) at = i;
    out.push_back("«Dauer» endet mit " + name(at) + " nach " + spanText(f.entries[at].finish));
    // Each hop goes to a smaller list position, so the walk ends by itself; the limit keeps the
    // explanation short.
    for (int hop = 0; hop < 12; ++hop) {
        const EntryFacts& e = f.entries[at];
        // The cause that held it longest.
        std::array<std::int64_t, 6> by{};
        // An entry may wait in several stretches, even for the same cause, so seconds are summed
        // by cause: 30 s and 50 s for the queue outweigh 60 s for resources.
        for (std::uint32_t s = e.firstSegment; s < e.firstSegment + e.segmentCount && s < f.segments.size();
             ++s)
            by[static_cast<std::size_t>(f.segments[s].cause)] += f.segments[s].seconds;
        by[static_cast<std::size_t>(WaitCause::ClickBuffer)] = 0;
        // The click buffer was set to zero above and can't win. On a tie the cause with the lowest
        // enum value is taken.
        const auto top = static_cast<std::size_t>(std::max_element(by.begin(), by.end()) - by.begin());
        const std::int64_t waited = by[top];
        if (waited <= 0) {
            out.push_back(name(at) + " wartete auf nichts: die Reihenfolge der Liste begrenzt");
            break;
        }
        const auto cause = static_cast<WaitCause>(top);
        // A lack of resources is not traced to a single entry, so the chain ends here.
        if (cause == WaitCause::Resources) {
            out.push_back(name(at) + " wartete " + spanText(waited) + " auf " +
                          resourceName(reason[at].resource));
            break;
        }
        if (cause == WaitCause::Sleep) {
            out.push_back(name(at) + " wartete " + spanText(waited) + " auf das Ende einer Schlafzeit");
            break;
        }
        // The queue or the requirement: the entry it waited for, the latest to finish before it.
        std::optional<std::size_t> before;
        for (std::size_t j = 0; j < at; ++j) {
            const bool sameQueue = f.entries[j].queue == e.queue;
            const HintRule& rule = unitKind(list[at].unit).hint;
            // The laboratory and the shipyard count for whichever unit waits, because this test
            // also serves a wait for their upgrade, not just the unit's own requirements.
            bool isReq = list[j].unit == UnitId::Forschungslabor || list[j].unit == UnitId::RaumschiffWerft;
            for (std::uint8_t r = 0; r < rule.reqCount; ++r)
                isReq = isReq || rule.reqs[r].unit == list[j].unit;
            const bool fits = cause == WaitCause::Queue ? sameQueue : isReq;
            // Only an entry finished by the time this one started can have released it. Of those
            // the latest finish is kept, and on a tie the later position.
            if (fits && f.entries[j].finish <= e.start &&
                (!before || f.entries[j].finish >= f.entries[*before].finish))
                before = j;
        }
        const std::string what = cause == WaitCause::Queue       ? "die Warteschlange " + queueName(e.queue)
                                 : cause == WaitCause::Upgrading ? "den Ausbau"
                                                                 : "eine Voraussetzung";
        out.push_back(name(at) + " wartete " + spanText(waited) + " auf " + what +
                      (before ? " (" + name(*before) + ")" : std::string()));
        // The wait is still reported, without a name, but there is no entry to continue from.
        if (!before) break;
        at = *before;
    }
    return out;
}

} // namespace pw
