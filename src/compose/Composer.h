#pragma once
// The composer: from the plan's start state, settings and sleep periods it builds the whole
// build list that reaches a target and ends soonest («Dauer», the whole list). It decides what
// is built, not only in which order: the requirements and the economy that pays for itself
// before the target (mines, solar plant or satellites, robotics factory, shipyard and lab).
//
// Every list it returns keeps the dragging rules from the start state on, holds no
// production-factor change, never lets a stock go below 0 and starts nothing at a fixed answer
// of the waiting time that no later event asked again. Every candidate is played by the one run
// of sim/Run.h. The search: the requirement list, a greedy best insertion from it, then an
// annealing local search on several threads (insert, delete, move, swap, replace, blocks) and,
// where the space is small enough, a depth-first branch and bound that proves its answer. For a
// given seed, thread count and evaluation budget the answer is the same on every run.
#include "compose/Target.h"
#include "optimise/Optimiser.h"
#include "sim/Run.h"
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pw {

struct ComposeOptions {
    std::uint64_t seed = 1;
    int threads = 1; // 1..64
    // Candidate runs the search may make (the requirement list's and the explanation's runs are
    // not counted); 0: the requirement list is the answer.
    std::uint64_t maxEvaluations = UINT64_MAX;
    double seconds = 0;                        // wall-clock budget; 0 or less: none
    const std::atomic<bool>* cancel = nullptr; // set to stop as soon as possible
    OptimiseProgress* progress = nullptr;      // live figures: the best «Dauer» and evaluations
    // Only lists of exactly this many entries (tests of exactness); empty: any length.
    std::optional<std::size_t> length;
    // Depth-first nodes the proof may visit, taken from the evaluation budget.
    std::uint64_t exactLimit = 200000;
};

// One economy entry of the answer and what it buys.
struct EconomyEntry {
    UnitId unit = UnitId::MetallMine;
    std::int64_t level = 0;        // the level or number it reaches
    std::size_t index = 0;         // in the composed list
    bool removable = true;         // the list without it is still a valid answer
    std::int64_t savedSeconds = 0; // «Dauer» without it minus «Dauer» with it
    std::string text;              // «Metallmine 9: spart 3 h 12 min gegenüber ohne»
};

struct ComposeResult {
    bool ok = false;
    std::string message;                             // German: why there is no answer (ok false)
    bool metByStart = false;                         // the start state has every target: empty list, no run
    std::vector<PlanEntry> entries;                  // the composed list
    RunOutcome outcome;                              // its run
    std::vector<PlanEntry> requirement;              // the plain requirement list
    std::optional<std::int64_t> requirementDuration; // its «Dauer» when it is a valid answer
    std::int64_t bound = 0;                          // no list reaching the targets ends sooner
    bool proven = false;    // every candidate list was covered: the answer is the best
    bool cancelled = false; // stopped by the flag or the time budget
    std::uint64_t evaluations = 0;
    std::vector<EconomyEntry> economy; // the entries beyond the requirement list's
    std::vector<std::string> limits;   // what holds the finish back, the last entry first
};

ComposeResult compose(const RunPlan& plan, const std::vector<Target>& targets,
                      const ComposeOptions& options = {});

// ---- parts, open for tests ----

// The units a composed list is made of: the requirement list's and the economy's.
std::vector<UnitId> composeAlphabet(const std::vector<Target>& targets, const StartState& start);
// A run that may be an answer: no message, no start at an unasked fixed answer.
bool isAcceptableRun(const RunOutcome& out);
// No list that reaches the targets from this plan's start ends sooner.
std::int64_t composeLowerBound(const RunPlan& plan, const std::vector<Target>& targets);
} // namespace pw
