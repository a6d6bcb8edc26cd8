#pragma once
// The search behind compose(): what a candidate list must keep, one thread's runs of
// candidates, the greedy best insertion, the annealing islands and the depth-first proof.
#include "compose/Composer.h"
#include <chrono>
#include <span>

namespace pw {

// What every phase of one composition shares.
struct ComposeProblem {
    const RunPlan& plan;
    const std::vector<Target>& targets;
    const ComposeOptions& options;
    UnitCounters base;            // the dragging rules count from the start state
    UnitCounters need;            // what the targets and their requirements ask
    std::vector<UnitId> alphabet; // the units a list is made of
    std::vector<UnitId> economy;  // those an insertion may add
    std::int64_t bound = 0;       // no answer ends sooner
    std::chrono::steady_clock::time_point begin{};

    ComposeProblem(const RunPlan& p, const std::vector<Target>& t, const ComposeOptions& o);
    // The dragging rules from the start state, every target reached, the length asked for
    // (`shorter`: or fewer entries, for a list still growing towards it).
    bool fits(std::span<const PlanEntry> list, bool shorter = false) const;
    // Entries the counters still lack for the targets and their requirements.
    std::int64_t missing(const UnitCounters& counters) const;
    bool cancelled() const { return options.cancel && options.cancel->load(std::memory_order_relaxed); }
    // The wall-clock moment `fraction` of the time budget is used; none without a budget.
    std::optional<std::chrono::steady_clock::time_point> deadline(double fraction) const;
};

// One thread's runs: the «Dauer» of a candidate, or nothing when its run may not be an answer.
class ComposeEvaluator {
  public:
    explicit ComposeEvaluator(const ComposeProblem& p) : p_(p), in_(p.plan.input()) {}
    std::optional<std::int64_t> operator()(std::span<const PlanEntry> list);
    const RunOutcome& outcome() const { return out_; }
    std::uint64_t runs() const { return runs_; }

  private:
    const ComposeProblem& p_;
    RunInput in_;
    Simulation sim_;
    RunOutcome out_;
    std::uint64_t runs_ = 0;
};

// The best list so far: shorter «Dauer» first, then fewer entries.
struct Incumbent {
    bool have = false;
    std::int64_t duration = 0;
    std::vector<PlanEntry> entries;
    bool offer(std::int64_t d, std::span<const PlanEntry> list);
};

struct PhaseLimit {
    std::uint64_t evaluations = UINT64_MAX;
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

struct PhaseResult {
    std::uint64_t evaluations = 0;
    bool stopped = false;  // the time budget or the flag ended it
    bool complete = false; // the depth-first walk covered every list
};

// Best insertion from `cur` on: each round the single best insertion or deletion (a mine with
// its solar plant counts as one), until none helps. With a fixed length it inserts until the
// length is reached. Every answer it passes is offered to `best`.
PhaseResult greedyCompose(const ComposeProblem& p, Incumbent& best, std::vector<PlanEntry> cur,
                          std::int64_t curDuration, const PhaseLimit& limit);
// Annealing islands on the threads, starting from `best`.
PhaseResult annealCompose(const ComposeProblem& p, Incumbent& best, const PhaseLimit& limit);
// Depth-first over "what comes next", pruned by the incumbent. complete: proven.
PhaseResult provenCompose(const ComposeProblem& p, Incumbent& best, const PhaseLimit& limit);

} // namespace pw
