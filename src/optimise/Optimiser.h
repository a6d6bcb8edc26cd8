#pragma once
// The order optimiser: finds an order of the plan's units that reaches the goal sooner, using
// the one run of sim/Run.h for every candidate. Production-factor events stay where the player
// put them; the units between two events (a segment) are reordered among themselves. A result
// keeps the dragging rules, goes into debt only where the original did and raises no kind of
// message the original did not.
//
// Plans with few enough valid orders (counted per segment under the dragging rules) are searched
// exhaustively, so the answer is the optimum ("alle gültigen Reihenfolgen"); larger ones by
// simulated annealing over the moves of optimise/Moves.h (after an insertion descent when the
// budget is large) on several threads that exchange their best rarely, ending with a
// best-insertion polish; short lists then by a branch and bound over prefixes, which proves the
// answer when it gets through in time.
// For a given seed, thread count and evaluation budget the result is the same on every run. A
// search ends only at its budget, its proof or a cancellation.
#include "buildlist/Hints.h"
#include "model/PlanEntry.h"
#include "model/UnitFacts.h"
#include "sim/Run.h"
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pw {

struct OptimiseGoal {
    enum class Kind : std::uint8_t { Duration, EntryFinish };
    Kind kind = Kind::Duration;
    // Kind::EntryFinish: the occurrence-th entry of this unit (1 = the first), in whatever
    // order; among orders that finish it equally early the shorter duration wins.
    UnitId unit = UnitId::MetallMine;
    std::int64_t occurrence = 1;

    static OptimiseGoal duration() { return {}; }
    static OptimiseGoal entryFinish(UnitId id, std::int64_t k) { return {Kind::EntryFinish, id, k}; }
};

// What a plan scores: smaller is better, compared first by `primary`.
struct Score {
    std::int64_t primary = 0;   // the duration, or the chosen entry's finish
    std::int64_t secondary = 0; // the duration for the entry goal, else 0
    friend auto operator<=>(const Score&, const Score&) = default;
};

// Live figures of a running search, read by another thread (the window's timer).
class OptimiseProgress {
  public:
    struct Snapshot {
        bool haveBest = false;
        Score best{};
        std::int64_t bestDuration = 0;
        std::uint64_t evaluations = 0;
    };
    Snapshot snapshot() const;

    // Used by the search.
    void reset();
    void offer(const Score& s, std::int64_t duration);
    void addEvaluations(std::uint64_t n) { evaluations_.fetch_add(n, std::memory_order_relaxed); }

  private:
    mutable std::mutex mutex_;
    bool haveBest_ = false;
    Score best_{};
    std::int64_t bestDuration_ = 0;
    std::atomic<std::uint64_t> evaluations_{0};
};

struct OptimiseOptions {
    std::uint64_t seed = 1;
    int threads = 1; // 1..64
    // Candidate runs the search may make (the original's run and the explanation's runs are not
    // counted); 0 keeps the original order, nothing means no limit. A limit (any value) makes the
    // search reproducible: its result depends on the seed, the threads and the limit only.
    std::optional<std::uint64_t> maxEvaluations;
    double seconds = 0;                        // wall-clock budget; 0 or less: none
    const std::atomic<bool>* cancel = nullptr; // set to stop as soon as possible
    OptimiseProgress* progress = nullptr;      // optional live figures
    std::size_t explanationCount = SIZE_MAX;   // how many moved entries to list
    std::size_t explanationRuns = 2000; // of these, how many to measure with a run (fewer on long lists)
    std::uint64_t exactLimit = 200000;  // exhaustive search up to this many orders
};

// One entry that moved, with what it bought.
struct MovedEntry {
    PlanEntry entry;
    std::int64_t level = 0;   // the level or number it reaches (as the schedule line names it)
    std::size_t oldIndex = 0; // in the original list
    std::size_t newIndex = 0; // in the optimised list
    bool backAllowed = true;  // the dragging rules allow it at its old place
    bool measured = false;    // deltaSeconds was measured (the explanation's runs are bounded)
    // The goal's figure optimised minus the same with it alone back at its old place: «Dauer»,
    // or the goal entry's finish.
    std::int64_t deltaSeconds = 0;
    std::string text; // «Kristallmine Stufe 5: 14 Plätze früher, 41 min kürzer»
};

struct OptimiseResult {
    bool ok = false;
    std::string message;            // German; why the plan was not optimised (ok false)
    std::vector<PlanEntry> entries; // the best order found (the original when nothing better)
    RunOutcome original, best;
    Score originalScore{}, bestScore{};
    std::optional<std::int64_t> bound; // a sound lower bound on the goal's primary figure
    bool exhaustive = false;           // every valid order was evaluated or bounded: the result is optimal
    bool cancelled = false;            // stopped by the flag or the time budget
    std::uint64_t evaluations = 0;
    std::vector<MovedEntry> moved;
};

OptimiseResult optimise(const RunPlan& plan, const OptimiseGoal& goal, const OptimiseOptions& options = {});

// ---- parts the search is built from, open for tests and the runner ----

// «−41 min», «+12 s», «±0 s», «−2 h 05 min»; above 48 hours «−02 Tage 06:05:39»
std::string durationChangeText(std::int64_t seconds);
// A length of time as the change texts write it, without a sign (the words say which way it
// goes): «12 s», «41 min», «4 h 44 min», above 48 hours in the plan's format «02 Tage 06:05:39».
std::string spanText(std::int64_t seconds);
// A change of the goal's figure (after minus before) read as a gain or a loss: «4 h 44 min kürzer»,
// «12 s länger», «gleich lang»; for the entry goal «… früher fertig», «… später fertig».
std::string gainText(std::int64_t change, const OptimiseGoal& goal);
// The unit entries that stand elsewhere in `after` than in `before` (the k-th metal mine of one
// order is the k-th of the other): (old index, new index), in the order of `after`.
std::vector<std::pair<std::size_t, std::size_t>> movedEntries(const std::vector<PlanEntry>& before,
                                                              const std::vector<PlanEntry>& after);
// «Metallmine Stufe 2»: the entry the goal names, with the level it reaches.
std::string goalEntryName(const RunPlan& plan, const OptimiseGoal& goal);
// What the window and the runner add below the moved entries: what «zurück nicht baubar» and
// «nicht gemessen» mean, and why stocks at the end are lower, when any of it occurs.
std::vector<std::string> resultNotes(const OptimiseResult& r);
// How far a figure is at most above the bound, as a percentage of the figure: «4,2 %».
std::string boundGapText(std::int64_t figure, std::int64_t bound);

// «Eintrag 3 (Roboterfabrik) verletzt eine Bauregel: Noch keine Deuteriummine …»: the entry the
// dragging rules would not have let the user place there, and the rule's hint.
std::string ruleBreakText(const RuleBreak& broken);
// Why the plan cannot be optimised (a dragging rule broken, an empty list, a goal entry that
// does not exist), or empty when it can.
std::string planRefusal(const RunPlan& plan, const OptimiseGoal& goal);

// The goal's figures of one run.
Score scoreOf(const RunOutcome& out, std::span<const PlanEntry> entries, const OptimiseGoal& goal);
// The stocks and message rules: `candidate` goes into debt only if `original` did and raises
// only kinds of notes that `original` raised.
bool keepsOutcomeRules(const RunOutcome& original, const RunOutcome& candidate);

// The number of distinct orders of the segments' multisets (before the rules), saturated at
// `cap` + 1. The search chooses by the valid orders (Segments in optimise/Moves.h).
std::uint64_t orderCount(std::span<const PlanEntry> entries, std::uint64_t cap);

} // namespace pw
