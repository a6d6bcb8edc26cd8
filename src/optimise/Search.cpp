#include "optimise/Search.h"
#include "buildlist/BuildList.h"
#include "buildlist/Hints.h"
#include "optimise/Moves.h"
#include "util/Threads.h"
#include <algorithm>
#include <barrier>
#include <chrono>
#include <cmath>
#include <mutex>

namespace pw {
namespace {

using Clock = std::chrono::steady_clock;

class StopCheck {
  public:
    explicit StopCheck(const OptimiseOptions& o) : cancel_(o.cancel), start_(Clock::now()) {
        if (o.seconds > 0) {
            hasDeadline_ = true;
            seconds_ = std::min(o.seconds, 1e7);
            deadline_ =
                start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds_));
        }
    }
    bool stop() const {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) return true;
        return hasDeadline_ && Clock::now() >= deadline_;
    }
    bool hasDeadline() const { return hasDeadline_; }
    double seconds() const { return seconds_; }
    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  private:
    const std::atomic<bool>* cancel_;
    bool hasDeadline_ = false;
    double seconds_ = 0;
    Clock::time_point start_;
    Clock::time_point deadline_{};
};

// One thread's run of candidates.
class Evaluator {
  public:
    explicit Evaluator(const SearchSetup& s) : s_(s), in_(s.plan.input()) {}
    // The candidate's score, or nothing when it breaks the stocks or message rule.
    std::optional<Score> operator()(std::span<const PlanEntry> order) {
        in_.entries = order;
        // A candidate differs from the last one only from its first moved entry on.
        sim_.run(in_, out_, RunOptions{.resume = true});
        if (!keepsOutcomeRules(s_.original, out_)) return std::nullopt;
        return scoreOf(out_, order, s_.goal);
    }
    std::int64_t lastDuration() const { return out_.totals.secsGone; }

  private:
    const SearchSetup& s_;
    RunInput in_;
    Simulation sim_;
    RunOutcome out_;
};

std::uint64_t shareOf(std::uint64_t total, int threads, int t) {
    const auto n = static_cast<std::uint64_t>(threads);
    return total / n + (static_cast<std::uint64_t>(t) < total % n ? 1 : 0);
}

// ---- every valid order ----

// Walks every valid order in one fixed sequence; thread t of T evaluates the orders whose
// number in the sequence is t modulo T, up to the evaluation budget.
class Exhaustive {
  public:
    Exhaustive(const SearchSetup& s, const Segments& segs, int t, int threads, const StopCheck& stop)
        : s_(s), base_(s.plan.entries), segs_(segs), order_(base_), eval_(s), t_(t), threads_(threads),
          stop_(stop) {
        counters_ = startCounters(s.plan.startState);
        remaining_.resize(segs_.at.size());
        for (std::size_t i = 0; i < base_.size(); ++i)
            if (segs_.of[i] >= 0) ++remaining_[segs_.of[i]][static_cast<std::size_t>(base_[i].unit)];
    }

    void run() { walk(0); }

    bool have = false, truncated = false, stopped = false;
    Score best{};
    std::uint64_t bestSeq = 0, evaluations = 0;
    std::vector<PlanEntry> bestOrder;

  private:
    void walk(std::size_t p) {
        while (p < base_.size() && segs_.of[p] < 0)
            ++p; // events keep their place
        if (p == base_.size()) return leaf();
        auto& rem = remaining_[segs_.of[p]];
        for (std::size_t u = 0; u < kUnitCount && !aborted_; ++u) {
            if (rem[u] == 0) continue;
            const auto id = static_cast<UnitId>(u);
            if (!dragRefusal(id, counters_).empty()) continue;
            --rem[u];
            ++counters_[u];
            order_[p] = PlanEntry::ofUnit(id);
            walk(p + 1);
            --counters_[u];
            ++rem[u];
        }
    }

    void leaf() {
        const std::uint64_t seq = seq_++;
        if (s_.options.maxEvaluations && seq >= *s_.options.maxEvaluations) {
            aborted_ = truncated = true;
            return;
        }
        if (seq % static_cast<std::uint64_t>(threads_) != static_cast<std::uint64_t>(t_)) return;
        if (stop_.stop()) {
            aborted_ = stopped = true;
            return;
        }
        const std::optional<Score> sc = eval_(order_);
        ++evaluations;
        if (s_.options.progress && (evaluations & 63) == 0) s_.options.progress->addEvaluations(64);
        if (!sc || !(*sc < s_.originalScore)) return;
        if (have && !(*sc < best)) return;
        have = true;
        best = *sc;
        bestSeq = seq;
        bestOrder = order_;
        if (s_.options.progress) s_.options.progress->offer(*sc, eval_.lastDuration());
    }

    const SearchSetup& s_;
    const std::vector<PlanEntry>& base_;
    const Segments& segs_;
    std::vector<PlanEntry> order_;
    std::vector<std::array<std::int64_t, kUnitCount>> remaining_;
    UnitCounters counters_{};
    Evaluator eval_;
    int t_, threads_;
    const StopCheck& stop_;
    std::uint64_t seq_ = 0;
    bool aborted_ = false;
};

SearchOutcome searchExhaustive(const SearchSetup& s, const Segments& segs, int threads,
                               const StopCheck& stop) {
    std::vector<std::unique_ptr<Exhaustive>> parts;
    for (int t = 0; t < threads; ++t)
        parts.push_back(std::make_unique<Exhaustive>(s, segs, t, threads, stop));
    runOnThreads(threads, [&parts](int t) { parts[t]->run(); });
    SearchOutcome out;
    out.exhaustive = true;
    const Exhaustive* win = nullptr;
    for (const auto& p : parts) {
        out.evaluations += p->evaluations;
        if (s.options.progress) s.options.progress->addEvaluations(p->evaluations & 63);
        out.stopped = out.stopped || p->stopped;
        out.exhaustive = out.exhaustive && !p->truncated && !p->stopped;
        if (p->have && (!win || p->best < win->best || (p->best == win->best && p->bestSeq < win->bestSeq)))
            win = p.get();
    }
    if (win) {
        out.improved = true;
        out.entries = win->bestOrder;
    }
    return out;
}

// ---- local search ----

// Evaluations of one thread between two meetings. Rare meetings keep the threads' ways apart
// and, with an evaluation budget, cost little waiting for the slowest thread.
constexpr std::uint64_t kMeeting = 8192;
constexpr std::uint64_t kProbe = 256;     // evaluations that measure the speed of a timed search
constexpr double kPolishShare = 0.1;      // the last tenth of a budget polishes by best insertion
constexpr std::int64_t kPolishWindow = 6; // places either way an entry is tried at
constexpr double kSecondWeight = 1e-3;    // a second of the tie-breaking figure, in the first's seconds

struct Shared {
    bool have = false;
    Score best{};
    std::vector<PlanEntry> entries;
};

double worsening(const Score& candidate, const Score& current) {
    return static_cast<double>(candidate.primary - current.primary) +
           kSecondWeight * static_cast<double>(candidate.secondary - current.secondary);
}

// One thread's search: simulated annealing over the neighbourhood's moves, its temperature
// relative to the original's figure (a fraction of a percent) cooling to about a second over
// one cycle, then reheated from the best order so far. At the end of its budget a thread
// polishes its best order by trying each entry at the places near it. The threads meet
// rarely; at each meeting one of them (in turn) continues from the best order any has found.
class Island {
  public:
    Island(const SearchSetup& s, const Neighbourhood& nb, int t, std::optional<std::uint64_t> budget,
           const StopCheck& stop)
        : s_(s), nb_(nb), t_(t), budget_(budget), stop_(stop), eval_(s),
          rng_(s.options.seed * 0x2545F4914F6CDD1Dull +
               static_cast<std::uint64_t>(t) * 0x9E3779B97F4A7C15ull + 1),
          cur_(s.plan.entries), best_(cur_), curScore_(s.originalScore), bestScore_(s.originalScore),
          annealing_(startTemperature(s.originalScore, t), 1.0, cycleFor(budget)),
          heatBasis_(static_cast<double>(std::max<std::int64_t>(1, s.originalScore.primary))) {}

    // True when it has stopped for good.
    bool runEpoch() {
        for (std::uint64_t n = 0; n < kMeeting; ++n) {
            if (done_) return true;
            if ((budget_ && evaluations_ >= *budget_) || stop_.stop()) { // a flag and a clock read: cheap
                stopped_ = !budget_ || evaluations_ < *budget_;
                done_ = true;
                return true;
            }
            if (evaluations_ == kProbe && !budget_ && stop_.hasDeadline()) fitCycleToTheClock();
            if (!polishing_ && polishDue()) startPolish();
            polishing_ ? polishStep() : annealStep();
        }
        return done_;
    }

    void meet(const Shared& global, std::uint64_t meeting, int threads) {
        if (done_ || !global.have || !(global.best < bestScore_)) return;
        if (meeting % static_cast<std::uint64_t>(threads) != static_cast<std::uint64_t>(t_)) return;
        best_ = cur_ = global.entries;
        bestScore_ = curScore_ = global.best;
    }

    bool done() const { return done_; }
    bool stopped() const { return stopped_; }
    bool improved() const { return bestScore_ < s_.originalScore; }
    const Score& bestScore() const { return bestScore_; }
    const std::vector<PlanEntry>& bestEntries() const { return best_; }
    std::uint64_t evaluations() const { return evaluations_; }

  private:
    static double startTemperature(const Score& from, int t) {
        // 0.1 % to 0.3 % of the figure, different per thread, so that the threads explore
        // at different heats.
        static constexpr double kShare[4] = {0.002, 0.001, 0.003, 0.0015};
        return std::max(2.0, kShare[t % 4] * static_cast<double>(std::max<std::int64_t>(1, from.primary)));
    }
    // About three cycles in the annealing part of a budget.
    static std::uint64_t cycleFor(std::optional<std::uint64_t> budget) {
        if (!budget) return 200000;
        const auto annealing = static_cast<double>(*budget) * (1 - kPolishShare);
        return std::clamp<std::uint64_t>(static_cast<std::uint64_t>(annealing / 3), 1000, 1000000);
    }
    void fitCycleToTheClock() {
        const double elapsed = std::max(1e-6, stop_.elapsed());
        const double expected = static_cast<double>(kProbe) * stop_.seconds() / elapsed;
        annealing_.setCycleLength(cycleFor(static_cast<std::uint64_t>(std::min(expected, 1e12))));
    }
    bool polishDue() const {
        if (polishedOnce_) return false;
        if (budget_)
            return static_cast<double>(evaluations_) >= (1 - kPolishShare) * static_cast<double>(*budget_);
        return stop_.hasDeadline() && (evaluations_ & 63) == 0 &&
               stop_.elapsed() >= (1 - kPolishShare) * stop_.seconds();
    }

    void annealStep() {
        Move m;
        // Half of the threads move far more often: the two mixes suit plans near and far from their best.
        if (!nb_.propose(cur_, rng_, m, t_ % 2 == 1)) {
            done_ = true; // no segment has two valid orders
            return;
        }
        const std::optional<Score> sc = eval_(cur_);
        counted();
        if (sc && (*sc <= curScore_ || annealing_.accept(worsening(*sc, curScore_), rng_))) {
            curScore_ = *sc;
            offer();
        } else {
            nb_.undo(cur_, m);
        }
        if (annealing_.tick()) reheat();
    }

    // The next cycle starts from the best order, hot in proportion to its figure.
    void reheat() {
        cur_ = best_;
        curScore_ = bestScore_;
        annealing_.setStart(startTemperature(bestScore_, t_));
        heatBasis_ = static_cast<double>(std::max<std::int64_t>(1, bestScore_.primary));
    }

    // ---- best insertion: each movable entry at each place near it, the first gain taken ----

    void startPolish() {
        polishing_ = polishedOnce_ = true;
        cur_ = best_;
        curScore_ = bestScore_;
        polishAt_ = 0;
        polishOffset_ = -kPolishWindow;
        sinceGain_ = 0;
    }

    void polishStep() {
        const std::vector<std::size_t>& movable = nb_.segments().movable;
        const std::uint64_t pairs = movable.size() * static_cast<std::uint64_t>(2 * kPolishWindow);
        // Candidates until one needs a run; a whole round without gain ends the polish.
        for (;;) {
            if (sinceGain_ >= pairs) {
                polishing_ = false; // a local optimum of best insertion: anneal on, cool
                return;
            }
            ++sinceGain_;
            const std::size_t i = movable[polishAt_];
            const std::int64_t d = polishOffset_;
            if (++polishOffset_ == 0) ++polishOffset_;
            if (polishOffset_ > kPolishWindow) {
                polishOffset_ = -kPolishWindow;
                polishAt_ = (polishAt_ + 1) % movable.size();
            }
            const std::int64_t j = static_cast<std::int64_t>(i) + d;
            if (d == 0 || j < 0 || j >= static_cast<std::int64_t>(cur_.size())) continue;
            Move m;
            if (!nb_.insert(cur_, i, static_cast<std::size_t>(j), m)) continue;
            const std::optional<Score> sc = eval_(cur_);
            counted();
            if (sc && *sc < curScore_) {
                curScore_ = *sc;
                offer();
                sinceGain_ = 0;
            } else {
                nb_.undo(cur_, m);
            }
            return;
        }
    }

    void offer() {
        if (!(curScore_ < bestScore_)) return;
        bestScore_ = curScore_;
        best_ = cur_;
        // A plan that starts far from its best (a long wait removed) would stay far too hot.
        if (static_cast<double>(bestScore_.primary) < 0.9 * heatBasis_) {
            annealing_.scale(static_cast<double>(bestScore_.primary) / heatBasis_);
            heatBasis_ = static_cast<double>(bestScore_.primary);
        }
        if (s_.options.progress) s_.options.progress->offer(curScore_, eval_.lastDuration());
    }

    void counted() {
        ++evaluations_;
        if (s_.options.progress && (evaluations_ & 63) == 0) s_.options.progress->addEvaluations(64);
    }

    const SearchSetup& s_;
    const Neighbourhood& nb_;
    int t_;
    std::optional<std::uint64_t> budget_;
    const StopCheck& stop_;
    Evaluator eval_;
    Rng rng_;
    std::vector<PlanEntry> cur_, best_;
    Score curScore_, bestScore_;
    Annealing annealing_;
    double heatBasis_; // the figure the heat was last set for
    std::uint64_t evaluations_ = 0;
    bool polishing_ = false, polishedOnce_ = false;
    std::size_t polishAt_ = 0;
    std::int64_t polishOffset_ = 0;
    std::uint64_t sinceGain_ = 0;
    bool done_ = false, stopped_ = false;
};

SearchOutcome searchLocal(const SearchSetup& s, const Segments& segs, int threads, const StopCheck& stop) {
    const Neighbourhood nb(segs, startCounters(s.plan.startState));
    std::vector<std::unique_ptr<Island>> islands;
    for (int t = 0; t < threads; ++t) {
        std::optional<std::uint64_t> share;
        if (s.options.maxEvaluations) share = shareOf(*s.options.maxEvaluations, threads, t);
        islands.push_back(std::make_unique<Island>(s, nb, t, share, stop));
    }

    Shared shared;
    std::uint64_t meeting = 0;
    // The merge at each meeting: the best order so far, the lowest thread number on a tie.
    auto merge = [&]() noexcept {
        for (const auto& is : islands)
            if (is->improved() && (!shared.have || is->bestScore() < shared.best)) {
                shared.have = true;
                shared.best = is->bestScore();
                shared.entries = is->bestEntries();
            }
        ++meeting;
    };
    // With an evaluation budget the threads meet in lockstep, so that the result depends on
    // nothing but the seed, the thread count and the budget. Without one the result cannot be
    // repeated anyway, and a thread that the machine slows down must not hold the others up:
    // each one hands in its best and takes the leader's at its own pace.
    const bool lockstep = s.options.maxEvaluations.has_value();
    std::barrier sync(lockstep ? threads : 1, merge);
    std::mutex sharedMutex;
    auto work = [&](int t) {
        Island& is = *islands[t];
        for (std::uint64_t own = 0;; ++own) {
            const bool finished = is.runEpoch();
            if (lockstep) {
                if (finished) {
                    sync.arrive_and_drop();
                    return;
                }
                sync.arrive_and_wait();
                is.meet(shared, meeting, threads);
                continue;
            }
            if (finished) return;
            Shared leader;
            {
                std::lock_guard lock(sharedMutex);
                if (is.improved() && (!shared.have || is.bestScore() < shared.best)) {
                    shared.have = true;
                    shared.best = is.bestScore();
                    shared.entries = is.bestEntries();
                }
                if (shared.have && shared.best < is.bestScore()) leader = shared;
            }
            is.meet(leader, own, threads);
        }
    };
    runOnThreads(threads, work);
    merge();

    SearchOutcome out;
    for (const auto& is : islands) {
        out.evaluations += is->evaluations();
        out.stopped = out.stopped || is->stopped();
        if (s.options.progress) s.options.progress->addEvaluations(is->evaluations() & 63);
    }
    if (shared.have) {
        out.improved = true;
        out.entries = std::move(shared.entries);
    }
    return out;
}

} // namespace

SearchOutcome search(const SearchSetup& s) {
    SearchOutcome none;
    if (s.options.maxEvaluations == 0u) return none;
    const Segments segs(s.plan.entries, startCounters(s.plan.startState), s.options.exactLimit);
    if (segs.total <= 1) {
        none.exhaustive = true; // the rules leave the list one order only
        return none;
    }
    const int threads = std::clamp(s.options.threads, 1, 64);
    const StopCheck stop(s.options);
    if (segs.total <= s.options.exactLimit) return searchExhaustive(s, segs, threads, stop);
    return searchLocal(s, segs, threads, stop);
}

// ---- explanation ----

namespace {

// (unit, occurrence) of each unit entry, so that the k-th metal mine of one order can be found
// in the other.
std::vector<std::pair<std::size_t, std::int64_t>> occurrences(const std::vector<PlanEntry>& e) {
    std::array<std::int64_t, kUnitCount> seen{};
    std::vector<std::pair<std::size_t, std::int64_t>> out(e.size(), {SIZE_MAX, 0});
    for (std::size_t i = 0; i < e.size(); ++i)
        if (e[i].isUnit())
            out[i] = {static_cast<std::size_t>(e[i].unit), ++seen[static_cast<std::size_t>(e[i].unit)]};
    return out;
}

} // namespace

constexpr std::size_t kExplanationWork = 2'000'000; // entries run by the explanation at most

std::vector<std::pair<std::size_t, std::size_t>> movedEntries(const std::vector<PlanEntry>& before,
                                                              const std::vector<PlanEntry>& after) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (before.size() != after.size()) return out;
    const auto was = occurrences(before);
    const auto is = occurrences(after);
    for (std::size_t n = 0; n < after.size(); ++n) {
        if (!after[n].isUnit()) continue;
        const auto o = static_cast<std::size_t>(std::find(was.begin(), was.end(), is[n]) - was.begin());
        if (o != n) out.emplace_back(o, n);
    }
    return out;
}

std::vector<MovedEntry> explainMoves(const RunPlan& plan, const OptimiseGoal& goal,
                                     const std::vector<PlanEntry>& optimised,
                                     const RunOutcome& optimisedOutcome, const OptimiseOptions& options) {
    std::vector<MovedEntry> moved;
    if (options.explanationCount == 0 || optimised.size() != plan.entries.size()) return moved;
    const UnitCounters base = startCounters(plan.startState);
    const auto after = occurrences(optimised);
    for (const auto& [o, n] : movedEntries(plan.entries, optimised)) {
        MovedEntry m;
        m.entry = optimised[n];
        m.level = entryLevel(base, m.entry.unit, after[n].second);
        m.oldIndex = o;
        m.newIndex = n;
        moved.push_back(m);
    }
    auto distance = [](const MovedEntry& m) {
        return m.oldIndex > m.newIndex ? m.oldIndex - m.newIndex : m.newIndex - m.oldIndex;
    };
    std::stable_sort(moved.begin(), moved.end(),
                     [&](const MovedEntry& a, const MovedEntry& b) { return distance(a) > distance(b); });
    if (moved.size() > options.explanationCount) moved.resize(options.explanationCount);

    // The figure is the goal's: for the entry goal the finish of that entry, not the duration.
    const Score optimisedScore = scoreOf(optimisedOutcome, optimised, goal);
    Simulation sim;
    RunOutcome out;
    RunInput in = plan.input();
    std::vector<PlanEntry> back;
    std::size_t runs = 0;
    for (MovedEntry& m : moved) {
        back = optimised;
        back.erase(back.begin() + static_cast<std::ptrdiff_t>(m.newIndex));
        back.insert(back.begin() + static_cast<std::ptrdiff_t>(m.oldIndex), m.entry);
        m.backAllowed = !firstRuleBreak(back, base);
        const bool cancelled = options.cancel && options.cancel->load(std::memory_order_relaxed);
        // Bounded in runs and in entries run, so that a long list's explanation stays short.
        const bool affordable = runs < options.explanationRuns && runs * optimised.size() < kExplanationWork;
        if (m.backAllowed && affordable && !cancelled) {
            in.entries = back;
            // Each list differs from the one before only from its moved entries on.
            sim.run(in, out, RunOptions{.resume = true});
            ++runs;
            m.measured = true;
            m.deltaSeconds = optimisedScore.primary - scoreOf(out, back, goal).primary;
        }
        const std::size_t d = distance(m);
        std::string effect = "zurück nicht baubar";
        if (m.backAllowed) effect = m.measured ? gainText(m.deltaSeconds, goal) : "nicht gemessen";
        m.text = entryDisplayName(m.entry.unit, m.level) + ": " + std::to_string(d) +
                 (d == 1 ? " Platz " : " Plätze ") + (m.newIndex < m.oldIndex ? "früher" : "später") + ", " +
                 effect;
    }
    return moved;
}

} // namespace pw
