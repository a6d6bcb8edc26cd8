/*
 * Turns a build plan and a goal into a finished optimisation result, and holds the scoring, rule
 * checks and German texts that go with it. optimise() refuses unsuitable plans first, then runs
 * the original order once as the yardstick, computes a lower bound beside the search, runs the
 * winning order again for its full outcome and has the moved entries explained. Scores and the
 * outcome rules are both measured against that first run. OptimiseProgress is the state shared
 * with a watching thread: a mutex keeps the best figures together, while an atomic counts
 * evaluations.
 */
#include "optimise/Optimiser.h"
#include "buildlist/BuildList.h"
#include "buildlist/Hints.h"
#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include "optimise/Bound.h"
#include "optimise/Search.h"
#include "util/Nuetzliches.h"
#include "util/Numeric.h"
#include "util/Threads.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <limits>

namespace pw {

// ---- live figures ----

OptimiseProgress::Snapshot OptimiseProgress::snapshot() const {
    Snapshot s;
    {
        std::lock_guard lock(mutex_);
        s.haveBest = haveBest_;
        s.best = best_;
        s.bestDuration = bestDuration_;
    }
    // Read outside the lock, so the count may already include evaluations made after the best
    // figures were copied. Counting threads therefore need no mutex.
    s.evaluations = evaluations_.load(std::memory_order_relaxed);
    return s;
}

void OptimiseProgress::reset() {
    std::lock_guard lock(mutex_);
    haveBest_ = false;
    best_ = {};
    bestDuration_ = 0;
    evaluations_.store(0, std::memory_order_relaxed);
}

void OptimiseProgress::offer(const Score& s, std::int64_t duration) {
    std::lock_guard lock(mutex_);
    // An equal score does not replace the stored one, so on a tie the duration of the first offer
    // stays.
    if (haveBest_ && !(s < best_)) return;
    haveBest_ = true;
    best_ = s;
    bestDuration_ = duration;
}

// ---- texts ----

namespace {

std::uint64_t magnitude(std::int64_t seconds) {
    // Negating after the cast to unsigned keeps the smallest 64-bit value defined, where negating
    // it as a signed number would overflow.
    return seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
}

} // namespace

std::string spanText(std::int64_t seconds) {
    const std::uint64_t a = magnitude(seconds);
    // Exactly 48 hours still takes the lower branch and gives «48 h 00 min». Above that the value
    // is capped at INT32_MAX before it is narrowed to 32 bits.
    if (a > 48 * 3600)
        return FormatDauer(static_cast<std::int32_t>(std::min<std::uint64_t>(a, INT32_MAX)), "s",
                           "dd(0)hh:mm:ss", "d");
    if (a < 60) return std::to_string(a) + " s";
    // Rounds to the nearest minute before choosing the unit: 89 s gives 1 min, 90 s gives 2 min,
    // and 3599 s becomes 60 minutes and so «1 h 00 min», not «60 min».
    const std::uint64_t minutes = (a + 30) / 60;
    if (minutes < 60) return std::to_string(minutes) + " min";
    const std::uint64_t m = minutes % 60;
    return std::to_string(minutes / 60) + " h " + (m < 10 ? "0" : "") + std::to_string(m) + " min";
}

std::string durationChangeText(std::int64_t seconds) {
    if (seconds == 0) return "±0 s";
    return (seconds < 0 ? "\u2212" : "+") + spanText(seconds);
}

std::string gainText(std::int64_t change, const OptimiseGoal& goal) {
    const bool entry = goal.kind == OptimiseGoal::Kind::EntryFinish;
    if (change == 0) return entry ? "gleich früh fertig" : "gleich lang";
    const std::string span = spanText(change);
    if (entry) return span + (change < 0 ? " früher fertig" : " später fertig");
    return span + (change < 0 ? " kürzer" : " länger");
}

std::string boundGapText(std::int64_t figure, std::int64_t bound) {
    // Also keeps a zero figure out of the division below.
    if (figure <= 0 || bound >= figure) return "0,0 %";
    // Tenths of a percent, rounded up so that the gap is never shown smaller than it is.
    const double tenths =
        std::ceil(1000.0 * static_cast<double>(figure - bound) / static_cast<double>(figure));
    // With figure 1000 and bound 958, tenths is 42 and the text «4,2 %». The cap of 1000 tenths
    // holds the text at 100,0 % when the bound is negative.
    const auto t = static_cast<std::int64_t>(std::min(tenths, 1000.0));
    return std::to_string(t / 10) + "," + std::to_string(t % 10) + " %";
}

namespace {

std::string ordinalText(std::int64_t k) {
    return std::to_string(k) + ".";
}

} // namespace

std::string ruleBreakText(const RuleBreak& broken) {
    std::string_view rule = broken.refusal;
    while (!rule.empty() && rule.front() == ' ')
        rule.remove_prefix(1);
    while (!rule.empty() && rule.back() == ' ')
        rule.remove_suffix(1);
    return "Eintrag " + std::to_string(broken.index + 1) + " (" + unitDisplayName(broken.unit) +
           ") verletzt eine Bauregel: " + std::string(rule);
}

std::string planRefusal(const RunPlan& plan, const OptimiseGoal& goal) {
    if (plan.entries.empty()) return "Die Bauliste ist leer...";
    // Orders are judged from the plan's start state, so a unit that already exists there can
    // satisfy a requirement without being in the list.
    if (const auto broken = firstRuleBreak(plan.entries, startCounters(plan.startState)))
        return "Die Bauliste kann nicht optimiert werden: " + ruleBreakText(*broken);
    if (goal.kind == OptimiseGoal::Kind::EntryFinish) {
        // The search only permutes the entries, so this count holds for every candidate order as
        // well as for the original.
        const std::int64_t n =
            std::count(plan.entries.begin(), plan.entries.end(), PlanEntry::ofUnit(goal.unit));
        if (goal.occurrence < 1 || goal.occurrence > n)
            return "Die Bauliste enthält keine " + ordinalText(goal.occurrence) + " " +
                   unitDisplayName(goal.unit) + " (" + std::to_string(n) + " vorhanden).";
    }
    return {};
}

std::string goalEntryName(const RunPlan& plan, const OptimiseGoal& goal) {
    return entryDisplayName(goal.unit,
                            entryLevel(startCounters(plan.startState), goal.unit, goal.occurrence));
}

std::vector<std::string> resultNotes(const OptimiseResult& r) {
    std::vector<std::string> notes;
    const bool blocked =
        std::any_of(r.moved.begin(), r.moved.end(), [](const MovedEntry& m) { return !m.backAllowed; });
    // Entries that cannot go back are left out here, since their text names that reason instead;
    // explainMoves makes the same distinction.
    const bool unmeasured = std::any_of(r.moved.begin(), r.moved.end(),
                                        [](const MovedEntry& m) { return m.backAllowed && !m.measured; });
    if (blocked)
        notes.push_back(
            "«zurück nicht baubar»: an seiner alten Stelle stünde der Eintrag in der neuen Reihenfolge "
            "vor einer seiner Voraussetzungen; die Bauregeln ließen ihn dort nicht zu, darum lässt sich "
            "sein Anteil allein nicht messen.");
    if (unmeasured)
        notes.push_back(
            "«nicht gemessen»: nur die am weitesten verschobenen Einträge wurden einzeln nachgerechnet.");
    std::vector<std::string> less;
    const std::pair<Currency, Currency> stocks[] = {{r.original.totals.metall, r.best.totals.metall},
                                                    {r.original.totals.kristall, r.best.totals.kristall},
                                                    {r.original.totals.deuterium, r.best.totals.deuterium}};
    const char* names[] = {"Metall", "Kristall", "Deuterium"};
    for (int i = 0; i < 3; ++i)
        if (stocks[i].second.raw < stocks[i].first.raw) less.push_back(names[i]);
    if (!less.empty()) {
        std::string which = less[0];
        // Joins with commas and a final «und»: three names give «Metall, Kristall und Deuterium»,
        // two give «Metall und Kristall».
        for (std::size_t i = 1; i < less.size(); ++i)
            which += (i + 1 == less.size() ? " und " : ", ") + less[i];
        notes.push_back(
            "Am Ende weniger " + which +
            ": die Einträge kosten dasselbe, aber die neue Reihenfolge gibt die Rohstoffe früher aus "
            "und endet früher, so bleibt bis zum Ende weniger ungenutzt liegen.");
    }
    return notes;
}

// ---- the goal and the rules of a result ----

Score scoreOf(const RunOutcome& out, std::span<const PlanEntry> entries, const OptimiseGoal& goal) {
    Score s;
    if (goal.kind == OptimiseGoal::Kind::Duration) {
        s.primary = out.totals.secsGone;
        return s;
    }
    // If the wanted occurrence were missing, primary would stay 0 and beat real finishes.
    // planRefusal rules that out beforehand for the plan's own entries.
    std::int64_t seen = 0;
    const PlanEntry wanted = PlanEntry::ofUnit(goal.unit);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == wanted && ++seen == goal.occurrence) {
            // An entry without a recorded finish counts as finishing at the end of the run.
            s.primary = i < out.finishSecond.size() ? out.finishSecond[i] : out.totals.secsGone;
            break;
        }
    }
    s.secondary = out.totals.secsGone;
    return s;
}

namespace {

unsigned noteKinds(const RunOutcome& out) {
    unsigned kinds = 0;
    // One bit per kind, so repeated notes of a kind collapse into one. The kind's number must stay
    // below the width of unsigned.
    for (const RunNote& n : out.notes)
        kinds |= 1u << static_cast<unsigned>(n.kind);
    return kinds;
}

} // namespace

bool keepsOutcomeRules(const RunOutcome& original, const RunOutcome& candidate) {
    if (candidate.negativeStocks() && !original.negativeStocks()) return false;
    // With original kinds 01 and candidate kinds 11, the bit 10 remains and the candidate is
    // rejected. More notes of a kind already present do not matter.
    return (noteKinds(candidate) & ~noteKinds(original)) == 0;
}

std::uint64_t orderCount(std::span<const PlanEntry> entries, std::uint64_t cap) {
    // Keeps cap + 1 from wrapping to 0 when the caller passes the largest 64-bit value.
    cap = std::min<std::uint64_t>(cap, 1'000'000'000'000ull);
    std::uint64_t total = 1;
    std::size_t i = 0;
    while (i < entries.size()) {
        if (!entries[i].isUnit()) {
            ++i;
            continue;
        }
        // Counts start afresh for each segment, while total carries on, so the segments' numbers
        // of orders multiply.
        std::array<std::uint64_t, kUnitCount> c{};
        for (; i < entries.size() && entries[i].isUnit(); ++i)
            ++c[static_cast<std::size_t>(entries[i].unit)];
        // m is the number of entries already placed. For two of one unit and one of another, total
        // goes 1, 1, then 1 * 3 / 1 = 3: the single entry can stand in three places.
        std::uint64_t m = 0;
        for (std::uint64_t k : c) {
            for (std::uint64_t j = 1; j <= k; ++j) {
                // Stays whole: a binomial coefficient at every step. A product beyond 64 bits
                // means a count far beyond any cap.
                if (total > std::numeric_limits<std::uint64_t>::max() / (m + j)) return cap + 1;
                total = total * (m + j) / j;
                if (total > cap) return cap + 1;
            }
            m += k;
        }
    }
    return total;
}

// ---- the whole ----

OptimiseResult optimise(const RunPlan& plan, const OptimiseGoal& goal, const OptimiseOptions& options) {
    OptimiseResult r;
    r.message = planRefusal(plan, goal);
    if (!r.message.empty()) return r;
    r.ok = true;
    if (options.progress) options.progress->reset();

    const RunInput base = plan.input();
    {
        Simulation sim;
        sim.run(base, r.original);
    }
    r.originalScore = scoreOf(r.original, plan.entries, goal);
    // The bound is shown only with the result and takes a good part of a second on long plans:
    // it is worked out beside the search instead of delaying it.
    const bool debtAllowed = r.original.negativeStocks();
    const std::int64_t reached = r.originalScore.primary;
    // Captures the plan and goal by reference, which is sound because the result is collected
    // before this function returns. The two figures are copied, so the task does not touch r.
    const auto bound = [&plan, &goal, debtAllowed, reached] {
        return lowerBound(plan, goal, debtAllowed, reached);
    };
    std::future<std::optional<std::int64_t>> boundLater = beside(bound);
    // Must follow reset(). With the original as the first best, a watcher sees a figure at once
    // and later offers have to beat it.
    if (options.progress) options.progress->offer(r.originalScore, r.original.totals.secsGone);

    SearchSetup setup{plan, goal, options, r.original, r.originalScore};
    SearchOutcome found = search(setup);
    // Waits for whatever part of the bound is still unfinished after the search.
    r.bound = boundLater.get();
    r.evaluations = found.evaluations;
    r.cancelled = found.stopped;
    r.exhaustive = found.exhaustive;
    // The new order is run again to fill r.best with totals, notes and finish times, which the
    // explanation and resultNotes read. This run is not added to evaluations.
    if (found.improved) {
        r.entries = std::move(found.entries);
        Simulation sim;
        RunInput in = base;
        in.entries = r.entries;
        sim.run(in, r.best);
        r.bestScore = scoreOf(r.best, r.entries, goal);
    } else {
        // With the original order kept, no entry counts as moved and the explanation list stays
        // empty.
        r.entries = plan.entries;
        r.best = r.original;
        r.bestScore = r.originalScore;
    }
    // Comes last because each moved entry is measured against r.best.
    r.moved = explainMoves(plan, goal, r.entries, r.best, options);
    return r;
}

} // namespace pw
