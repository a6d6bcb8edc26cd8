#include "optimise/Search.h"
#include "buildlist/BuildList.h"
#include "buildlist/Hints.h"
#include <algorithm>
#include <barrier>
#include <chrono>
#include <mutex>
#include <thread>

namespace pw {
namespace {

using Clock = std::chrono::steady_clock;

// A small generator of our own: the same numbers with every standard library.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : next() % n; }

  private:
    std::uint64_t s_;
};

class StopCheck {
  public:
    explicit StopCheck(const OptimiseOptions& o) : cancel_(o.cancel) {
        if (o.seconds > 0) {
            hasDeadline_ = true;
            deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(std::min(o.seconds, 1e7)));
        }
    }
    bool stop() const {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) return true;
        return hasDeadline_ && Clock::now() >= deadline_;
    }

  private:
    const std::atomic<bool>* cancel_;
    bool hasDeadline_ = false;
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

// The runs of units between events.
struct Segments {
    std::vector<std::int32_t> of;                        // per entry; -1 for an event
    std::vector<std::pair<std::size_t, std::size_t>> at; // [begin, end) per segment
    std::vector<std::size_t> movable; // entries of segments with two different units or more

    explicit Segments(const std::vector<PlanEntry>& e) : of(e.size(), -1) {
        for (std::size_t i = 0; i < e.size();) {
            if (!e[i].isUnit()) {
                ++i;
                continue;
            }
            const std::size_t b = i;
            while (i < e.size() && e[i].isUnit())
                of[i++] = static_cast<std::int32_t>(at.size());
            at.emplace_back(b, i);
            bool mixed = false;
            for (std::size_t j = b + 1; j < i && !mixed; ++j)
                mixed = !(e[j] == e[b]);
            if (mixed)
                for (std::size_t j = b; j < i; ++j)
                    movable.push_back(j);
        }
    }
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
    Exhaustive(const SearchSetup& s, int t, int threads, const StopCheck& stop)
        : s_(s), base_(s.plan.entries), segs_(base_), order_(base_), eval_(s), t_(t), threads_(threads),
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
        if (seq >= s_.options.maxEvaluations) {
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
    Segments segs_;
    std::vector<PlanEntry> order_;
    std::vector<std::array<std::int64_t, kUnitCount>> remaining_;
    UnitCounters counters_{};
    Evaluator eval_;
    int t_, threads_;
    const StopCheck& stop_;
    std::uint64_t seq_ = 0;
    bool aborted_ = false;
};

SearchOutcome searchExhaustive(const SearchSetup& s, int threads, const StopCheck& stop) {
    std::vector<std::unique_ptr<Exhaustive>> parts;
    for (int t = 0; t < threads; ++t)
        parts.push_back(std::make_unique<Exhaustive>(s, t, threads, stop));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back([&parts, t] { parts[t]->run(); });
    parts[0]->run();
    for (auto& th : pool)
        th.join();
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

constexpr std::uint64_t kEpoch = 1024; // evaluations of one thread between two meetings
constexpr std::size_t kHistory = 64;   // late acceptance: compare with the score this many steps ago

struct Shared {
    bool have = false;
    Score best{};
    std::vector<PlanEntry> entries;
};

// One thread's search: late-acceptance hill climbing over swap and insert moves inside the
// segments. The threads meet every kEpoch evaluations; some of them then continue from the
// best order any of them has found, the others keep their own way.
class Island {
  public:
    Island(const SearchSetup& s, const Segments& segs, int t, std::uint64_t budget, const StopCheck& stop)
        : s_(s), segs_(segs), t_(t), budget_(budget), stop_(stop), eval_(s),
          rng_(s.options.seed * 0x2545F4914F6CDD1Dull +
               static_cast<std::uint64_t>(t) * 0x9E3779B97F4A7C15ull + 1),
          cur_(s.plan.entries), best_(cur_), curScore_(s.originalScore), bestScore_(s.originalScore),
          history_(kHistory, s.originalScore), base_(startCounters(s.plan.startState)) {}

    // True when it has stopped for good.
    bool runEpoch() {
        for (std::uint64_t n = 0; n < kEpoch; ++n) {
            if (done_) return true;
            if (evaluations_ >= budget_ || stop_.stop()) { // a flag and a clock read: cheap beside a run
                stopped_ = evaluations_ < budget_;
                done_ = true;
                return true;
            }
            step();
        }
        return done_;
    }

    void meet(const Shared& global, std::uint64_t epoch) {
        if (done_ || !global.have) return;
        const bool behind = global.best < bestScore_;
        ++staleEpochs_;
        if (improvedThisEpoch_) staleEpochs_ = 0;
        improvedThisEpoch_ = false;
        // Half of the threads join the leader each time; a thread that found nothing for a
        // while joins it as well, shaken by a few random moves.
        if ((behind && (epoch + static_cast<std::uint64_t>(t_)) % 2 == 0) || staleEpochs_ >= 4) {
            cur_ = global.entries;
            curScore_ = global.best;
            if (staleEpochs_ >= 4) {
                staleEpochs_ = 0;
                shake();
            }
            std::fill(history_.begin(), history_.end(), curScore_);
        }
    }

    bool done() const { return done_; }
    bool stopped() const { return stopped_; }
    bool improved() const { return bestScore_ < s_.originalScore; }
    const Score& bestScore() const { return bestScore_; }
    const std::vector<PlanEntry>& bestEntries() const { return best_; }
    std::uint64_t evaluations() const { return evaluations_; }

  private:
    struct Move {
        bool swap = true;
        std::size_t i = 0, j = 0;
    };

    // A random move that changes the order and keeps the dragging rules, applied to cur_.
    bool randomMove(Move& m) {
        if (segs_.movable.empty()) return false;
        for (int attempt = 0; attempt < 200; ++attempt) {
            const std::size_t i = segs_.movable[rng_.below(segs_.movable.size())];
            const auto [b, e] = segs_.at[static_cast<std::size_t>(segs_.of[i])];
            std::size_t j;
            if (rng_.next() & 1) {
                const std::int64_t d = static_cast<std::int64_t>(rng_.below(8)) - 4;
                const std::int64_t jj = static_cast<std::int64_t>(i) + (d >= 0 ? d + 1 : d);
                if (jj < static_cast<std::int64_t>(b) || jj >= static_cast<std::int64_t>(e)) continue;
                j = static_cast<std::size_t>(jj);
            } else {
                j = b + rng_.below(e - b);
            }
            if (i == j || cur_[i] == cur_[j]) continue;
            m.swap = (rng_.next() & 1) != 0;
            m.i = i;
            m.j = j;
            apply(m);
            const std::size_t hi = std::max(i, j);
            // Entries after the moved range see the same counters as before.
            if (!firstRuleBreak(std::span(cur_).first(hi + 1), base_)) return true;
            undo(m);
        }
        return false;
    }

    void apply(const Move& m) {
        if (m.swap)
            std::swap(cur_[m.i], cur_[m.j]);
        else if (m.i < m.j)
            std::rotate(cur_.begin() + m.i, cur_.begin() + m.i + 1, cur_.begin() + m.j + 1);
        else
            std::rotate(cur_.begin() + m.j, cur_.begin() + m.i, cur_.begin() + m.i + 1);
    }
    void undo(const Move& m) {
        if (m.swap)
            std::swap(cur_[m.i], cur_[m.j]);
        else if (m.i < m.j)
            std::rotate(cur_.begin() + m.i, cur_.begin() + m.j, cur_.begin() + m.j + 1);
        else
            std::rotate(cur_.begin() + m.j, cur_.begin() + m.j + 1, cur_.begin() + m.i + 1);
    }

    void step() {
        Move m;
        if (!randomMove(m)) {
            done_ = true; // nothing can move
            return;
        }
        const std::optional<Score> sc = eval_(cur_);
        const std::size_t slot = evaluations_ % kHistory;
        counted();
        if (sc && (*sc <= history_[slot] || *sc <= curScore_)) {
            curScore_ = *sc;
            if (*sc < bestScore_) {
                bestScore_ = *sc;
                best_ = cur_;
                improvedThisEpoch_ = true;
                if (s_.options.progress) s_.options.progress->offer(*sc, eval_.lastDuration());
            }
        } else {
            undo(m);
        }
        history_[slot] = curScore_;
    }

    void counted() {
        ++evaluations_;
        if (s_.options.progress && (evaluations_ & 63) == 0) s_.options.progress->addEvaluations(64);
    }

    void shake() {
        const std::vector<PlanEntry> keep = cur_;
        const std::uint64_t moves = 2 + rng_.below(6);
        Move m;
        for (std::uint64_t k = 0; k < moves; ++k)
            if (!randomMove(m)) break;
        if (evaluations_ >= budget_) {
            cur_ = keep;
            return;
        }
        const std::optional<Score> sc = eval_(cur_);
        counted();
        if (sc) {
            curScore_ = *sc;
            if (*sc < bestScore_) {
                bestScore_ = *sc;
                best_ = cur_;
            }
        } else {
            cur_ = keep;
        }
    }

    const SearchSetup& s_;
    const Segments& segs_;
    int t_;
    std::uint64_t budget_;
    const StopCheck& stop_;
    Evaluator eval_;
    Rng rng_;
    std::vector<PlanEntry> cur_, best_;
    Score curScore_, bestScore_;
    std::vector<Score> history_;
    UnitCounters base_; // the dragging rules count from the start state
    std::uint64_t evaluations_ = 0;
    int staleEpochs_ = 0;
    bool improvedThisEpoch_ = false;
    bool done_ = false, stopped_ = false;
};

SearchOutcome searchLocal(const SearchSetup& s, int threads, const StopCheck& stop) {
    const Segments segs(s.plan.entries);
    std::vector<std::unique_ptr<Island>> islands;
    for (int t = 0; t < threads; ++t)
        islands.push_back(
            std::make_unique<Island>(s, segs, t, shareOf(s.options.maxEvaluations, threads, t), stop));

    Shared shared;
    std::uint64_t epoch = 0;
    // The merge at each meeting: the best order so far, the lowest thread number on a tie.
    auto merge = [&]() noexcept {
        for (const auto& is : islands)
            if (is->improved() && (!shared.have || is->bestScore() < shared.best)) {
                shared.have = true;
                shared.best = is->bestScore();
                shared.entries = is->bestEntries();
            }
        ++epoch;
    };
    // With an evaluation budget the threads meet in lockstep, so that the result depends on
    // nothing but the seed, the thread count and the budget. With a time budget alone the
    // result cannot be repeated anyway, and a thread that the machine slows down must not hold
    // the others up: each one hands in its best and takes the leader's at its own pace.
    const bool lockstep = s.options.maxEvaluations != UINT64_MAX;
    std::barrier meeting(lockstep ? threads : 1, merge);
    std::mutex sharedMutex;
    auto work = [&](int t) {
        Island& is = *islands[t];
        for (std::uint64_t own = 0;; ++own) {
            const bool finished = is.runEpoch();
            if (lockstep) {
                if (finished) {
                    meeting.arrive_and_drop();
                    return;
                }
                meeting.arrive_and_wait();
                is.meet(shared, epoch);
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
                leader = shared;
            }
            is.meet(leader, own);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    work(0);
    for (auto& th : pool)
        th.join();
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
    if (s.options.maxEvaluations == 0) return none;
    const std::uint64_t orders = orderCount(s.plan.entries, s.options.exactLimit);
    if (orders <= 1) {
        none.exhaustive = true; // the list has one order only
        return none;
    }
    const int threads = std::clamp(s.options.threads, 1, 64);
    const StopCheck stop(s.options);
    if (orders <= s.options.exactLimit) return searchExhaustive(s, threads, stop);
    return searchLocal(s, threads, stop);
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

std::vector<MovedEntry> explainMoves(const RunPlan& plan, const std::vector<PlanEntry>& optimised,
                                     const RunOutcome& optimisedOutcome, std::size_t count) {
    std::vector<MovedEntry> moved;
    if (count == 0 || optimised.size() != plan.entries.size()) return moved;
    const UnitCounters base = startCounters(plan.startState);
    const auto before = occurrences(plan.entries);
    const auto after = occurrences(optimised);
    for (std::size_t n = 0; n < optimised.size(); ++n) {
        if (!optimised[n].isUnit()) continue;
        const auto it = std::find(before.begin(), before.end(), after[n]);
        const auto o = static_cast<std::size_t>(it - before.begin());
        if (o == n) continue;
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
    if (moved.size() > count) moved.resize(count);

    Simulation sim;
    RunOutcome out;
    RunInput in = plan.input();
    std::vector<PlanEntry> back;
    for (MovedEntry& m : moved) {
        back = optimised;
        back.erase(back.begin() + static_cast<std::ptrdiff_t>(m.newIndex));
        back.insert(back.begin() + static_cast<std::ptrdiff_t>(m.oldIndex), m.entry);
        m.backAllowed = !firstRuleBreak(back, base);
        if (m.backAllowed) {
            in.entries = back;
            sim.run(in, out);
            m.deltaSeconds = optimisedOutcome.totals.secsGone - out.totals.secsGone;
        }
        const std::size_t d = distance(m);
        m.text = entryDisplayName(m.entry.unit, m.level) + ": " + std::to_string(d) +
                 (d == 1 ? " Platz " : " Plätze ") + (m.newIndex < m.oldIndex ? "früher" : "später") + ", " +
                 (m.backAllowed ? durationChangeText(m.deltaSeconds) : std::string("zurück nicht baubar"));
    }
    return moved;
}

} // namespace pw
