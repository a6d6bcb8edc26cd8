#include "optimise/Search.h"
#include "buildlist/BuildList.h"
#include "buildlist/Hints.h"
#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include "optimise/Moves.h"
#include "util/Numeric.h"
#include "util/Threads.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

namespace pw {
namespace {

using Clock = std::chrono::steady_clock;

class StopCheck {
  public:
    // `share`: the part of the time budget this search has.
    explicit StopCheck(const OptimiseOptions& o, double share = 1) : cancel_(o.cancel), start_(Clock::now()) {
        if (o.seconds > 0) {
            hasDeadline_ = true;
            seconds_ = std::min(o.seconds, 1e7) * share;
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
    const std::vector<std::int64_t>& finishes() const { return out_.finishSecond; }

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

// ---- branch and bound over prefixes ----

// Every valid order, walked like the exhaustive search, but a prefix is dropped when no order
// that begins with it can beat the best found: the entries placed so far have their finishes
// (they depend on the prefix alone, and a run of any completion shows them), and each queue
// still has to work its remaining entries one after another, each no faster than at the best
// factory levels. The run of a prefix is that of its first completion in the walk's order, so
// a prefix costs a run only where the walk turns off the path of the run before; a run resumes
// from the state saved before its first changed entry. For the entry goal the bound is that
// entry's finish once it is placed, before that its queue's last finish and its own shortest
// time.
class BranchAndBound {
  public:
    BranchAndBound(const SearchSetup& s, const Segments& segs, std::optional<std::uint64_t> budget,
                   const StopCheck& stop)
        : s_(s), base_(s.plan.entries), segs_(segs), order_(base_), eval_(s), budget_(budget), stop_(stop) {
        start_ = startCounters(s.plan.startState);
        counters_ = start_;
        remaining_.resize(segs_.at.size());
        std::array<std::int64_t, kUnitCount> total{};
        for (std::size_t i = 0; i < base_.size(); ++i)
            if (segs_.of[i] >= 0) {
                ++remaining_[segs_.of[i]][static_cast<std::size_t>(base_[i].unit)];
                ++total[static_cast<std::size_t>(base_[i].unit)];
            }
        left_ = total;
        for (std::size_t u = 0; u < kUnitCount; ++u)
            top_[u] = satAdd(std::max<std::int64_t>(0, start_[u]), total[u]);
        const std::int64_t k = std::max<std::int64_t>(0, s.plan.klickPuffer);
        // The run's clock may go back a little on its way (a second for a start whose deuterium
        // has no source yet, up to a click buffer where a finish falls inside a start's click
        // buffer): the bound gives away that much for every step still to come.
        slackPerEntry_ = 2 * (k + 1) + 1;
        auto byte = [](std::int64_t v) {
            return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
        };
        g_.Speedfaktor = s.plan.speedX2 ? 2 : 1;
        g_.MaxTemperatur = s.plan.temperature;
        g_.RoboterfabrikStufe = byte(top_[static_cast<std::size_t>(UnitId::RoboterFabrik)]);
        g_.WerftStufe = byte(top_[static_cast<std::size_t>(UnitId::RaumschiffWerft)]);
        g_.ForschungslaborStufe = byte(top_[static_cast<std::size_t>(UnitId::Forschungslabor)]);
    }

    // `incumbent`: the best figure known (an order of the local search, or the original). This
    // one walks part `part` of `parts`: the prefixes of `splitDepth` units are dealt out in
    // turn. `shared`: the best figure of all parts, read to prune and lowered on a find.
    void run(const Score& incumbent, int part = 0, int parts = 1, std::size_t splitDepth = 0,
             std::atomic<std::int64_t>* shared = nullptr) {
        best = incumbent;
        part_ = static_cast<std::uint64_t>(part);
        parts_ = static_cast<std::uint64_t>(parts);
        splitDepth_ = splitDepth;
        shared_ = shared;
        walk(0);
        proven = !aborted_ && !incomplete_;
    }

    // The least depth at which the rules leave at least `want` prefixes (or every unit placed).
    std::size_t depthFor(std::uint64_t want) {
        std::size_t units = 0;
        for (std::size_t u = 0; u < kUnitCount; ++u)
            units += static_cast<std::size_t>(left_[u]);
        for (std::size_t d = 0; d < units; ++d)
            if (prefixes(0, d, want) >= want) return d;
        return units;
    }

    bool have = false;    // bestOrder beats the incumbent
    bool proven = false;  // every valid order was covered
    bool stopped = false; // the flag or the clock ended it
    Score best{};
    std::uint64_t evaluations = 0;
    std::vector<PlanEntry> bestOrder;

  private:
    // The prefixes of `depth` more units from position p, counted up to `cap`.
    std::uint64_t prefixes(std::size_t p, std::size_t depth, std::uint64_t cap) {
        while (p < base_.size() && segs_.of[p] < 0)
            ++p;
        if (depth == 0 || p == base_.size()) return 1;
        auto& rem = remaining_[segs_.of[p]];
        std::uint64_t n = 0;
        for (std::size_t u = 0; u < kUnitCount && n < cap; ++u) {
            if (rem[u] == 0 || !dragRefusal(static_cast<UnitId>(u), counters_).empty()) continue;
            --rem[u];
            ++counters_[u];
            n += prefixes(p + 1, depth - 1, cap - n);
            --counters_[u];
            ++rem[u];
        }
        return n;
    }

    void walk(std::size_t p) {
        while (p < base_.size() && segs_.of[p] < 0)
            ++p; // events keep their place
        // Above the split every part walks the same prefixes, by the rules alone.
        if (placed_ < splitDepth_ && p < base_.size()) return branch(p);
        if (placed_ == splitDepth_ && nodeIndex_++ % parts_ != part_) return;
        if (!ensureRun(p)) return;
        if (p == base_.size()) return leaf();
        if (pruned(p)) return;
        branch(p);
    }

    void branch(std::size_t p) {
        auto& rem = remaining_[segs_.of[p]];
        for (std::size_t u = 0; u < kUnitCount && !aborted_; ++u) {
            if (rem[u] == 0) continue;
            const auto id = static_cast<UnitId>(u);
            if (!dragRefusal(id, counters_).empty()) continue;
            if (!(order_[p] == PlanEntry::ofUnit(id))) {
                order_[p] = PlanEntry::ofUnit(id);
                runMatches_ = std::min(runMatches_, p); // the run before shows the prefix up to p only
            }
            --rem[u];
            --left_[u];
            ++counters_[u];
            ++placed_;
            walk(p + 1);
            --placed_;
            --counters_[u];
            ++left_[u];
            ++rem[u];
        }
    }

    // A run of some completion of order_[0, p): the first one in the walk's order.
    bool ensureRun(std::size_t p) {
        if (runMatches_ >= p && haveRun_) return true;
        if (aborted_) return false;
        if ((budget_ && evaluations >= *budget_) || stop_.stop()) {
            aborted_ = true;
            stopped = !budget_ || evaluations < *budget_;
            return false;
        }
        // The segment's remaining units, each time the first the rules allow; later segments
        // keep the order they had, which their multisets' counters leave valid.
        UnitCounters c = counters_;
        std::size_t q = p;
        while (q < base_.size() && segs_.of[q] < 0)
            ++q;
        if (q < base_.size()) {
            auto rem = remaining_[segs_.of[q]];
            const std::size_t end = segs_.at[segs_.of[q]].second;
            for (std::size_t i = q; i < end; ++i) {
                std::size_t u = 0;
                while (u < kUnitCount && (rem[u] == 0 || !dragRefusal(static_cast<UnitId>(u), c).empty()))
                    ++u;
                if (u == kUnitCount) {
                    incomplete_ = true; // cannot happen with requirements that only grow; never prune blindly
                    return false;
                }
                order_[i] = PlanEntry::ofUnit(static_cast<UnitId>(u));
                --rem[u];
                ++c[u];
            }
        }
        score_ = eval_(order_);
        ++evaluations;
        if (s_.options.progress && (evaluations & 63) == 0) s_.options.progress->addEvaluations(64);
        finish_ = eval_.finishes();
        haveRun_ = true;
        runMatches_ = base_.size();
        return true;
    }

    void leaf() {
        if (!score_ || !(*score_ < best)) return;
        have = true;
        best = *score_;
        bestOrder = order_;
        if (shared_)
            for (std::int64_t seen = shared_->load(); best.primary < seen;)
                if (shared_->compare_exchange_weak(seen, best.primary)) break;
        if (s_.options.progress) s_.options.progress->offer(*score_, eval_.lastDuration());
    }

    // No completion of order_[0, p) can end before the best figure found.
    bool pruned(std::size_t p) {
        std::array<std::int64_t, 3> free{};
        std::int64_t latest = 0;
        for (std::size_t i = 0; i < p; ++i) {
            if (!order_[i].isUnit() || i >= finish_.size()) continue;
            std::int64_t& f = free[queueIndex(order_[i].unit)];
            f = std::max(f, finish_[i]);
            latest = std::max(latest, finish_[i]);
        }
        std::size_t rest = 0;
        for (std::size_t u = 0; u < kUnitCount; ++u)
            rest += static_cast<std::size_t>(left_[u]);
        const std::int64_t slack = satMul(static_cast<std::int64_t>(2 * rest + 3), slackPerEntry_);
        const std::int64_t limit = shared_ ? std::min(best.primary, shared_->load()) : best.primary;
        if (s_.goal.kind == OptimiseGoal::Kind::EntryFinish) {
            // Its finish, once it is placed; else its queue's last finish and its own shortest time.
            // Orders that finish it equally early may still be shorter: only a later finish drops.
            const auto g = static_cast<std::size_t>(s_.goal.unit);
            std::int64_t bound = 0;
            if (counters_[g] - start_[g] >= s_.goal.occurrence) {
                std::int64_t seen = 0;
                for (std::size_t i = 0; i < p; ++i)
                    if (order_[i] == PlanEntry::ofUnit(s_.goal.unit) && ++seen == s_.goal.occurrence)
                        bound = i < finish_.size() ? finish_[i] : 0;
            } else {
                bound = satAdd(free[queueIndex(s_.goal.unit)],
                               shortest(s_.goal.unit, entryLevel(start_, s_.goal.unit, s_.goal.occurrence)));
            }
            return bound - slack > limit;
        }
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            if (left_[u] == 0) continue;
            const auto id = static_cast<UnitId>(u);
            std::int64_t& f = free[queueIndex(id)];
            const std::int64_t placed = counters_[u] - start_[u];
            for (std::int64_t k = 1; k <= left_[u]; ++k)
                f = satAdd(f, shortest(id, entryLevel(start_, id, placed + k)));
        }
        const std::int64_t bound = std::max({latest, free[0], free[1], free[2]}) - slack;
        return bound >= limit;
    }

    static std::size_t queueIndex(UnitId id) { return pw::queueIndex(unitKind(id).queue); }

    // The shortest time the level can take in this plan: at the highest robotics factory,
    // shipyard and lab levels the list reaches, in whole seconds rounded down (the run's clock
    // never advances less for it).
    std::int64_t shortest(UnitId id, std::int64_t level) {
        const auto key = std::pair(static_cast<std::size_t>(id), level);
        if (const auto it = shortest_.find(key); it != shortest_.end()) return it->second;
        Unit& u = units_[id];
        u.Stufe = std::max<std::int64_t>(0, level - 1);
        const double t = u.GetUpgradeTime();
        const std::int64_t whole = !(t > 0)   ? 0
                                   : t > 1e15 ? static_cast<std::int64_t>(1e15)
                                              : static_cast<std::int64_t>(std::floor(t));
        shortest_.emplace(key, whole);
        return whole;
    }

    const SearchSetup& s_;
    const std::vector<PlanEntry>& base_;
    const Segments& segs_;
    std::vector<PlanEntry> order_;
    std::vector<std::array<std::int64_t, kUnitCount>> remaining_;
    std::array<std::int64_t, kUnitCount> left_{}; // units not yet placed, all segments
    UnitCounters start_{}, counters_{}, top_{};
    Evaluator eval_;
    std::optional<std::uint64_t> budget_;
    const StopCheck& stop_;
    std::int64_t slackPerEntry_ = 0;
    std::optional<Score> score_;
    std::vector<std::int64_t> finish_;
    bool haveRun_ = false;
    std::size_t runMatches_ = 0; // order_[0, runMatches_) is what the last run ran
    bool aborted_ = false, incomplete_ = false;
    std::uint64_t part_ = 0, parts_ = 1, nodeIndex_ = 0;
    std::size_t splitDepth_ = 0, placed_ = 0;
    std::atomic<std::int64_t>* shared_ = nullptr;
    std::map<std::pair<std::size_t, std::int64_t>, std::int64_t> shortest_;
    GlobaleVariablen g_;
    Units units_{g_};
};

// ---- local search ----

// Evaluations of one thread between two meetings. Rare meetings keep the threads' ways apart.
constexpr std::uint64_t kMeeting = 8192;
constexpr std::uint64_t kProbe = 256;      // evaluations that measure the speed of a timed search
constexpr double kPolishShare = 0.1;       // the last tenth of a budget polishes by best insertion
constexpr std::int64_t kPolishWindow = 6;  // places either way an entry is tried at
constexpr double kDescentShare = 0.25;     // at most the first quarter descends by far insertion
constexpr double kDescentRounds = 32;      // descend only when a thread can afford that many rounds
constexpr std::uint64_t kWeighEvery = 512; // annealing steps between two weighings of the segments
constexpr double kWeighDecay = 0.9;        // what the gains and tries before a weighing still count for
constexpr double kWeighFloor = 0.2;        // the least weight of a segment
constexpr double kSecondWeight = 1e-3;     // a second of the tie-breaking figure, in the first's seconds

struct Shared {
    bool have = false;
    Score best{};
    std::vector<PlanEntry> entries;
};

double worsening(const Score& candidate, const Score& current) {
    return static_cast<double>(candidate.primary - current.primary) +
           kSecondWeight * static_cast<double>(candidate.secondary - current.secondary);
}

// The reproducible exchange of the threads' bests. After its e-th epoch each thread hands in
// its best; record e is the best of every thread's e-th hand-in (the lowest thread on a tie; a
// thread that has ended stands with its final best). A thread reads record e − kLag after its own
// e-th epoch, so it waits only for a thread more than kLag epochs behind, and what it reads is
// fixed by the epoch numbers alone, whatever the machine's timing.
constexpr std::uint64_t kLag = 2;

class Ledger {
  public:
    explicit Ledger(int threads)
        : handed_(static_cast<std::size_t>(threads), 0), ended_(static_cast<std::size_t>(threads)) {}

    void handIn(int t, std::uint64_t epoch, bool improved, const Score& best,
                const std::vector<PlanEntry>& e) {
        std::lock_guard lock(m_);
        if (improved) offer(records_[epoch], t, best, e);
        handed_[static_cast<std::size_t>(t)] = epoch;
        forget();
        cv_.notify_all();
    }

    void finish(int t, bool improved, const Score& best, const std::vector<PlanEntry>& e) {
        std::lock_guard lock(m_);
        Ended& end = ended_[static_cast<std::size_t>(t)];
        end.done = true;
        if (improved) offer(end.record, t, best, e);
        forget();
        cv_.notify_all();
    }

    // Record `epoch`, once every thread has handed it in or ended.
    Shared read(std::uint64_t epoch) {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return complete(epoch); });
        Record r = records_.count(epoch) ? records_[epoch] : Record{};
        for (std::size_t t = 0; t < handed_.size(); ++t)
            if (handed_[t] < epoch && ended_[t].record.have)
                offer(r, ended_[t].record.thread, ended_[t].record.best, ended_[t].record.entries);
        return Shared{r.have, r.best, r.entries};
    }

  private:
    struct Record {
        bool have = false;
        Score best{};
        int thread = 0;
        std::vector<PlanEntry> entries;
    };
    struct Ended {
        bool done = false;
        Record record;
    };

    static void offer(Record& r, int t, const Score& best, const std::vector<PlanEntry>& e) {
        if (r.have && !(best < r.best) && !(best == r.best && t < r.thread)) return;
        r.have = true;
        r.best = best;
        r.thread = t;
        r.entries = e;
    }
    bool complete(std::uint64_t epoch) const {
        for (std::size_t t = 0; t < handed_.size(); ++t)
            if (handed_[t] < epoch && !ended_[t].done) return false;
        return true;
    }
    // Records no thread will read again: every thread is past them by more than the lag.
    void forget() {
        std::uint64_t least = UINT64_MAX;
        for (std::size_t t = 0; t < handed_.size(); ++t)
            if (!ended_[t].done) least = std::min(least, handed_[t]);
        while (!records_.empty() && records_.begin()->first + kLag < least)
            records_.erase(records_.begin());
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::uint64_t> handed_;
    std::vector<Ended> ended_;
    std::map<std::uint64_t, Record> records_;
};

// One thread's search: first a descent by far and near insertion (until it stops gaining or a
// quarter of the budget is spent) when the budget is large against one round of it, then
// simulated annealing over the neighbourhood's moves, its temperature relative to the best
// figure (a fraction of a percent) cooling to about a second over one cycle, then reheated from
// the best order so far. At the end of its budget a thread polishes its best order by trying
// each entry at the places near it. The threads meet rarely; at each meeting one of them (in
// turn) continues from the best order any has found.
class Island {
  public:
    Island(const SearchSetup& s, const Neighbourhood& nb, int t, std::optional<std::uint64_t> budget,
           const StopCheck& stop)
        : s_(s), nb_(nb), t_(t), budget_(budget), stop_(stop), eval_(s),
          rng_(s.options.seed * 0x2545F4914F6CDD1Dull +
               static_cast<std::uint64_t>(t) * 0x9E3779B97F4A7C15ull + 1),
          cur_(s.plan.entries), best_(cur_), curScore_(s.originalScore), bestScore_(s.originalScore),
          annealing_(startTemperature(s.originalScore, t), 1.0, cycleFor(budget)),
          heatBasis_(static_cast<double>(std::max<std::int64_t>(1, s.originalScore.primary))) {
        startDescent();
        if (budget && !descentAffordable(static_cast<double>(*budget))) skipDescent();
    }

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
            if (descending_ && shareSpent(kDescentShare)) endDescent();
            if (!descending_ && !polishing_ && polishDue()) startPolish();
            if (descending_) {
                if (!scanStep()) endDescent();
            } else if (polishing_) {
                if (!scanStep()) polishing_ = false; // a local optimum of best insertion: anneal on, cool
            } else {
                annealStep();
            }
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
        if (descending_ && !descentAffordable(expected)) skipDescent();
    }
    // A descent cut short by its share costs more than it brings: the annealing from the list's
    // own order gets there sooner. One that can run to its end leaves a good order to anneal.
    bool descentAffordable(double budget) const {
        const double round =
            static_cast<double>(scanEntries_.size()) * static_cast<double>(scanOffsets_.size());
        return budget >= kDescentRounds * round;
    }
    // The share of the budget (evaluations, or else the clock) used up.
    bool shareSpent(double share) const {
        if (budget_) return static_cast<double>(evaluations_) >= share * static_cast<double>(*budget_);
        return stop_.hasDeadline() && (evaluations_ & 63) == 0 && stop_.elapsed() >= share * stop_.seconds();
    }
    bool polishDue() const { return !polishedOnce_ && shareSpent(1 - kPolishShare); }
    void annealStep() {
        Move m;
        // Half of the threads move far more often: the two mixes suit plans near and far from their best.
        if (!nb_.propose(cur_, rng_, m, t_ % 2 == 1, weighed_ ? &weights_ : nullptr)) {
            done_ = true; // no segment has two valid orders
            return;
        }
        const std::optional<Score> sc = eval_(cur_);
        counted();
        weigh(m, sc);
        if (sc && (*sc <= curScore_ || annealing_.accept(worsening(*sc, curScore_), rng_))) {
            curScore_ = *sc;
            offer();
        } else {
            nb_.undo(cur_, m);
        }
        if (annealing_.tick()) reheat();
    }

    // Where the figure is made: a segment whose moves gain little (its order hardly matters,
    // as after a throttling event) gets fewer of them, in proportion to what its moves have
    // gained per evaluation lately against the segment that gains most, but never less than a
    // floor, so that a segment that starts to matter is seen again.
    void weigh(const Move& m, const std::optional<Score>& sc) {
        if (!weighs_ || gain_.size() < 2) return;
        const auto seg = static_cast<std::size_t>(nb_.segments().of[m.lo]);
        tried_[seg] += 1;
        if (sc && *sc < curScore_) gain_[seg] += -worsening(*sc, curScore_);
        if (++sinceWeighed_ < kWeighEvery) return;
        sinceWeighed_ = 0;
        double most = 0;
        for (std::size_t k = 0; k < gain_.size(); ++k)
            if (tried_[k] > 0) most = std::max(most, gain_[k] / tried_[k]);
        weighed_ = most > 0;
        for (std::size_t k = 0; k < gain_.size(); ++k) {
            weights_[k] =
                tried_[k] > 0 && most > 0 ? std::clamp(gain_[k] / tried_[k] / most, kWeighFloor, 1.0) : 1.0;
            gain_[k] *= kWeighDecay;
            tried_[k] *= kWeighDecay;
        }
    }

    // The next cycle starts from the best order, hot in proportion to its figure.
    void reheat() {
        cur_ = best_;
        curScore_ = bestScore_;
        annealing_.setStart(startTemperature(bestScore_, t_));
        heatBasis_ = static_cast<double>(std::max<std::int64_t>(1, bestScore_.primary));
    }

    // ---- insertion scans: each movable entry at each of a set of places, the first gain taken ----

    // The descent that starts a search: every entry tried far and near (places at growing
    // distances up to the segment's ends), so that a plan far from its best loses its long
    // waits before the annealing refines it. Each thread takes the entries in its own order.
    void startDescent() {
        descending_ = true;
        std::vector<std::int64_t> offsets;
        for (std::int64_t a = 1, b = 2; a < static_cast<std::int64_t>(cur_.size());
             a = std::exchange(b, a + b)) {
            offsets.push_back(-a);
            offsets.push_back(a);
        }
        std::vector<std::size_t> order = nb_.segments().movable;
        for (std::size_t k = order.size(); k > 1; --k)
            std::swap(order[k - 1], order[rng_.below(k)]);
        startScan(std::move(order), std::move(offsets));
    }
    void endDescent() {
        descending_ = false;
        reheat();
    }
    // A budget too short for the descent is also too short to spread the moves evenly: they go
    // where the figure is made.
    void skipDescent() {
        weighs_ = true;
        endDescent();
    }

    void startPolish() {
        polishing_ = polishedOnce_ = true;
        cur_ = best_;
        curScore_ = bestScore_;
        std::vector<std::int64_t> offsets;
        for (std::int64_t d = -kPolishWindow; d <= kPolishWindow; ++d)
            if (d != 0) offsets.push_back(d);
        startScan(nb_.segments().movable, std::move(offsets));
    }

    void startScan(std::vector<std::size_t> entries, std::vector<std::int64_t> offsets) {
        scanEntries_ = std::move(entries);
        scanOffsets_ = std::move(offsets);
        scanAt_ = scanOffset_ = 0;
        sinceGain_ = 0;
    }

    // One candidate of the scan; false when a whole round has brought no gain.
    bool scanStep() {
        const std::uint64_t pairs = scanEntries_.size() * static_cast<std::uint64_t>(scanOffsets_.size());
        // Candidates until one needs a run.
        for (;;) {
            if (sinceGain_ >= pairs) return false;
            ++sinceGain_;
            const std::size_t i = scanEntries_[scanAt_];
            const std::int64_t d = scanOffsets_[scanOffset_];
            if (++scanOffset_ == scanOffsets_.size()) {
                scanOffset_ = 0;
                scanAt_ = (scanAt_ + 1) % scanEntries_.size();
            }
            const auto [b, e] = nb_.segments().at[static_cast<std::size_t>(nb_.segments().of[i])];
            const std::int64_t j = static_cast<std::int64_t>(i) + d;
            // Beyond the segment's end once: the entry goes to that end.
            const std::int64_t lo = static_cast<std::int64_t>(b), hi = static_cast<std::int64_t>(e) - 1;
            if ((j < lo && j - d <= lo) || (j > hi && j - d >= hi)) continue;
            Move m;
            if (!nb_.insert(cur_, i, static_cast<std::size_t>(std::clamp(j, lo, hi)), m)) continue;
            const std::optional<Score> sc = eval_(cur_);
            counted();
            if (sc && *sc < curScore_) {
                curScore_ = *sc;
                offer();
                sinceGain_ = 0;
            } else {
                nb_.undo(cur_, m);
            }
            return true;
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
    bool descending_ = false, polishing_ = false, polishedOnce_ = false;
    std::vector<std::size_t> scanEntries_;
    std::vector<std::int64_t> scanOffsets_;
    std::size_t scanAt_ = 0, scanOffset_ = 0;
    std::uint64_t sinceGain_ = 0;
    bool done_ = false, stopped_ = false;
    std::vector<double> gain_ = std::vector<double>(nb_.segments().at.size(), 0.0), tried_ = gain_,
                        weights_ = std::vector<double>(gain_.size(), 1.0);
    std::uint64_t sinceWeighed_ = 0;
    bool weighs_ = false, weighed_ = false;
};

// `budget`: the evaluations it may make (the caller's share of the plan's budget).
SearchOutcome searchLocal(const SearchSetup& s, const Segments& segs, int threads, const StopCheck& stop,
                          std::optional<std::uint64_t> budget) {
    const Neighbourhood nb(segs, startCounters(s.plan.startState));
    std::vector<std::unique_ptr<Island>> islands;
    for (int t = 0; t < threads; ++t) {
        std::optional<std::uint64_t> share;
        if (budget) share = shareOf(*budget, threads, t);
        islands.push_back(std::make_unique<Island>(s, nb, t, share, stop));
    }

    Shared shared;
    // The merge at the end: the best order of all, the lowest thread number on a tie.
    auto merge = [&]() noexcept {
        for (const auto& is : islands)
            if (is->improved() && (!shared.have || is->bestScore() < shared.best)) {
                shared.have = true;
                shared.best = is->bestScore();
                shared.entries = is->bestEntries();
            }
    };
    // With an evaluation budget the result must depend on nothing but the seed, the thread
    // count and the budget: the threads exchange through the ledger, by epoch numbers. Without
    // one the result cannot be repeated anyway, and a thread that the machine slows down must
    // not hold the others up: each one hands in its best and takes the leader's at its own pace.
    const bool reproducible = s.options.maxEvaluations.has_value();
    Ledger ledger(threads);
    std::mutex sharedMutex;
    auto work = [&](int t) {
        Island& is = *islands[t];
        for (std::uint64_t own = 1;; ++own) {
            const bool finished = is.runEpoch();
            if (reproducible) {
                if (finished) {
                    ledger.finish(t, is.improved(), is.bestScore(), is.bestEntries());
                    return;
                }
                ledger.handIn(t, own, is.improved(), is.bestScore(), is.bestEntries());
                // In turn, one thread takes the best of an epoch a little back.
                if (own % static_cast<std::uint64_t>(threads) == static_cast<std::uint64_t>(t) && own > kLag)
                    is.meet(ledger.read(own - kLag), own, threads);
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

// The branch and bound: on lists short enough for it to end.
constexpr std::size_t kBranchEntries = 24; // movable entries at most

bool branchAndBoundFits(const Segments& segs) {
    return segs.movable.size() <= kBranchEntries;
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
    if (!branchAndBoundFits(segs)) return searchLocal(s, segs, threads, stop, s.options.maxEvaluations);

    // Short lists beyond the walk: the local search first, for a good figure to prune with, then
    // the branch and bound, which proves its answer (or finds a better one) when it ends in time.
    const std::optional<std::uint64_t> limit = s.options.maxEvaluations;
    // Short lists settle soon.
    std::uint64_t localBudget = kLocalPerEntry * segs.movable.size();
    if (limit)
        localBudget =
            std::min(localBudget, static_cast<std::uint64_t>(static_cast<double>(*limit) * kLocalShare));
    SearchOutcome out;
    {
        const StopCheck localStop(s.options, kLocalShare);
        out = searchLocal(s, segs, threads, localStop, localBudget);
    }
    if (stop.stop()) return out;
    std::optional<std::uint64_t> rest;
    if (limit) rest = *limit - std::min(*limit, out.evaluations);
    Score incumbent = s.originalScore;
    if (out.improved) {
        Evaluator again(s);
        incumbent = again(out.entries).value_or(s.originalScore);
    }
    // Without an evaluation budget the prefixes are dealt out to the threads, which prune by the
    // best any has found. With one a single thread walks them with the whole budget: parts with
    // shares of it would end unproven where one part's prefixes need more than its share, and
    // pruning by each other's finds would make the result depend on the timing.
    const int count = limit ? 1 : threads;
    std::vector<std::unique_ptr<BranchAndBound>> parts;
    for (int t = 0; t < count; ++t)
        parts.push_back(std::make_unique<BranchAndBound>(s, segs, rest, stop));
    const std::size_t depth = count > 1 ? parts[0]->depthFor(8 * static_cast<std::uint64_t>(count)) : 0;
    std::atomic<std::int64_t> shared{incumbent.primary};
    runOnThreads(count,
                 [&](int t) { parts[t]->run(incumbent, t, count, depth, count > 1 ? &shared : nullptr); });
    out.exhaustive = true;
    out.stopped = false;
    const BranchAndBound* win = nullptr;
    for (const auto& bb : parts) {
        out.evaluations += bb->evaluations;
        if (s.options.progress) s.options.progress->addEvaluations(bb->evaluations & 63);
        out.stopped = out.stopped || bb->stopped;
        out.exhaustive = out.exhaustive && bb->proven;
        if (bb->have && (!win || bb->best < win->best)) win = bb.get();
    }
    if (win) {
        out.improved = true;
        out.entries = win->bestOrder;
    }
    return out;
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
