#include "compose/ComposeSearch.h"
#include "buildlist/Hints.h"
#include "util/Threads.h"
#include <algorithm>
#include <barrier>
#include <cmath>
#include <numeric>
#include <random>

namespace pw {

using Clock = std::chrono::steady_clock;

// ---- the problem ----

ComposeProblem::ComposeProblem(const RunPlan& p, const std::vector<Target>& t, const ComposeOptions& o)
    : plan(p), targets(t), options(o), base(startCounters(p.startState)), need(requiredCounters(t, base)),
      alphabet(composeAlphabet(t, p.startState)), begin(Clock::now()) {
    for (UnitId id : alphabet) {
        const UnitGroup g = unitKind(id).group;
        const bool pays = g == UnitGroup::Mine || g == UnitGroup::SolarPlant || g == UnitGroup::Satellite ||
                          id == UnitId::RoboterFabrik || id == UnitId::RaumschiffWerft ||
                          id == UnitId::Forschungslabor;
        if (pays) economy.push_back(id);
    }
}

bool ComposeProblem::fits(std::span<const PlanEntry> list, bool shorter) const {
    const std::size_t most = options.length ? *options.length : BuildList::kMaxEntries;
    if (list.size() > most || (options.length && !shorter && list.size() != most)) return false;
    if (firstRuleBreak(list, base)) return false;
    UnitCounters c = base;
    for (const PlanEntry& e : list)
        ++c[static_cast<std::size_t>(e.unit)];
    return targetsMet(targets, c);
}

std::int64_t ComposeProblem::missing(const UnitCounters& counters) const {
    std::int64_t m = 0;
    for (std::size_t u = 0; u < kUnitCount; ++u)
        m += std::max<std::int64_t>(0, need[u] - counters[u]);
    return m;
}

std::optional<Clock::time_point> ComposeProblem::deadline(double fraction) const {
    if (!(options.seconds > 0)) return std::nullopt;
    return begin + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(std::min(options.seconds, 1e7) * fraction));
}

std::optional<std::int64_t> ComposeEvaluator::operator()(std::span<const PlanEntry> list) {
    ++runs_;
    in_.entries = list;
    // Moves that keep the length change a candidate from their first entry on only.
    sim_.run(in_, out_, RunOptions{.resume = true});
    if (!isAcceptableRun(out_)) return std::nullopt;
    return out_.totals.secsGone;
}

bool Incumbent::offer(std::int64_t d, std::span<const PlanEntry> list) {
    if (have && (d > duration || (d == duration && list.size() >= entries.size()))) return false;
    have = true;
    duration = d;
    entries.assign(list.begin(), list.end());
    return true;
}

namespace {

bool limitReached(const ComposeProblem& p, const PhaseLimit& l, std::uint64_t used, bool& stopped) {
    if (p.cancelled() || (l.deadline && Clock::now() >= *l.deadline)) {
        stopped = true;
        return true;
    }
    return used >= l.evaluations;
}

void report(const ComposeProblem& p, const Incumbent& best) {
    if (p.options.progress && best.have) p.options.progress->offer(Score{best.duration, 0}, best.duration);
}

// ---- greedy ----

struct Change {
    enum class Kind : std::uint8_t { Insert, InsertPair, Delete } kind = Kind::Insert;
    std::size_t at = 0;
    UnitId unit = UnitId::MetallMine, second = UnitId::SolarKraftWerk;
};

void applyChange(std::vector<PlanEntry>& list, const Change& c) {
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(c.at);
    switch (c.kind) {
    case Change::Kind::Insert:
        list.insert(at, PlanEntry::ofUnit(c.unit));
        break;
    case Change::Kind::InsertPair:
        list.insert(at, {PlanEntry::ofUnit(c.unit), PlanEntry::ofUnit(c.second)});
        break;
    case Change::Kind::Delete:
        list.erase(at);
        break;
    }
}

std::vector<Change> greedyChanges(const ComposeProblem& p, std::size_t n) {
    std::vector<Change> all;
    const bool grow = !p.options.length || n < *p.options.length;
    for (std::size_t at = 0; at <= n && grow; ++at)
        for (UnitId u : p.economy)
            all.push_back({Change::Kind::Insert, at, u});
    if (!p.options.length) {
        for (std::size_t at = 0; at <= n; ++at)
            for (UnitId m : {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine})
                if (std::find(p.economy.begin(), p.economy.end(), m) != p.economy.end())
                    all.push_back({Change::Kind::InsertPair, at, m, UnitId::SolarKraftWerk});
        for (std::size_t at = 0; at < n; ++at)
            all.push_back({Change::Kind::Delete, at});
    }
    return all;
}

} // namespace

PhaseResult greedyCompose(const ComposeProblem& p, Incumbent& best, std::vector<PlanEntry> cur,
                          std::int64_t curDuration, const PhaseLimit& limit) {
    PhaseResult r;
    const int threads = std::clamp(p.options.threads, 1, 64);
    std::vector<std::unique_ptr<ComposeEvaluator>> evals;
    for (int t = 0; t < threads; ++t)
        evals.push_back(std::make_unique<ComposeEvaluator>(p));
    struct Pick {
        bool have = false;
        std::int64_t duration = 0;
        std::size_t index = 0;
    };
    for (;;) {
        const std::vector<Change> changes = greedyChanges(p, cur.size());
        // Below the length asked for, the best insertion is taken even when it costs time.
        const bool mustGrow = p.options.length && cur.size() < *p.options.length;
        std::vector<Pick> picks(threads);
        std::vector<std::uint64_t> used(threads, 0);
        std::atomic<bool> stop{false};
        const std::uint64_t left = limit.evaluations - std::min(limit.evaluations, r.evaluations);
        // Each thread takes every threads-th change; the best over all wins, the first on a tie,
        // so that the answer does not depend on the threads' timing.
        auto work = [&](int t) {
            std::vector<PlanEntry> cand;
            const std::uint64_t share =
                left / threads + (static_cast<std::uint64_t>(t) < left % threads ? 1 : 0);
            for (std::size_t i = static_cast<std::size_t>(t); i < changes.size(); i += threads) {
                bool stopped = false;
                if (limitReached(p, PhaseLimit{share, limit.deadline}, used[t], stopped)) {
                    stop = true;
                    return;
                }
                cand = cur;
                applyChange(cand, changes[i]);
                if (!p.fits(cand, mustGrow)) continue;
                ++used[t];
                const std::optional<std::int64_t> d = (*evals[t])(cand);
                if (d && (!picks[t].have || *d < picks[t].duration)) picks[t] = {true, *d, i};
            }
        };
        runOnThreads(threads, work);
        std::uint64_t round = 0;
        for (std::uint64_t u : used)
            round += u;
        r.evaluations += round;
        if (p.options.progress) p.options.progress->addEvaluations(round);
        Pick win;
        for (const Pick& k : picks)
            if (k.have && (!win.have || k.duration < win.duration ||
                           (k.duration == win.duration && k.index < win.index)))
                win = k;
        const bool helps =
            win.have && (win.duration < curDuration ||
                         (win.duration == curDuration && changes[win.index].kind == Change::Kind::Delete));
        if (win.have && (mustGrow || helps)) {
            applyChange(cur, changes[win.index]);
            curDuration = win.duration;
            if (p.fits(cur)) best.offer(curDuration, cur);
            report(p, best);
        }
        if (stop) {
            r.stopped = p.cancelled() || (limit.deadline && Clock::now() >= *limit.deadline);
            break;
        }
        if (!win.have || !(mustGrow || helps)) break;
    }
    return r;
}

// ---- annealing ----

namespace {

constexpr std::uint64_t kEpoch = 256; // steps of one island between two meetings
constexpr int kCycles = 4;            // the temperature falls this often, each time from the best
constexpr int kTries = 64;            // draws of a move that keeps the rules, per step
// The starting temperature, relative to the best «Dauer»: a move that costs 3 % of it is taken
// about one time in three at first (measured on the benchmark's targets: lower starts stick in
// the structure the greedy pass chose).
constexpr double kStartHeat = 0.03;

// One thread's search: annealing over moves that insert, delete, move, swap, replace entries
// and move blocks of two to four entries; a mine and a solar plant are inserted together too.
class Island {
  public:
    Island(const ComposeProblem& p, int t, const Incumbent& start)
        : p_(p), eval_(p), rng_(p.options.seed * 0x2545F4914F6CDD1Dull +
                                static_cast<std::uint64_t>(t) * 0x9E3779B97F4A7C15ull + 7),
          cur_(start.entries), curDuration_(start.duration) {
        best_.offer(start.duration, start.entries);
    }

    // One epoch at the temperature of `fraction` (0..1) of the search.
    void epoch(double fraction, std::uint64_t steps) {
        const double within = std::fmod(fraction * kCycles, 1.0);
        const double t0 = kStartHeat * static_cast<double>(best_.duration) + 1.0, t1 = 0.5;
        const double temperature = t0 * std::pow(t1 / t0, within);
        for (std::uint64_t n = 0; n < steps; ++n)
            step(temperature);
    }

    // Back to the best of all, at the start of a cycle.
    void restart(const Incumbent& global) {
        cur_ = global.entries;
        curDuration_ = global.duration;
    }

    const Incumbent& best() const { return best_; }
    std::uint64_t evaluations() const { return eval_.runs(); }

  private:
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : rng_() % n; }
    UnitId anyOf(const std::vector<UnitId>& units) { return units[below(units.size())]; }

    // A candidate in cand_: false when the drawn move cannot apply.
    bool propose() {
        cand_ = cur_;
        const std::size_t n = cand_.size();
        const bool fixed = p_.options.length.has_value();
        const auto at = [&](std::size_t i) { return cand_.begin() + static_cast<std::ptrdiff_t>(i); };
        switch (below(fixed ? 5 : 8)) {
        case 0: { // move one entry
            if (n < 2) return false;
            const std::size_t i = below(n), j = below(n);
            if (i == j) return false;
            const PlanEntry e = cand_[i];
            cand_.erase(at(i));
            cand_.insert(at(j), e);
            return true;
        }
        case 1: { // swap two entries near each other
            if (n < 2) return false;
            const std::size_t i = below(n), j = std::min(n - 1, i + 1 + below(4));
            if (cand_[i] == cand_[j]) return false;
            std::swap(cand_[i], cand_[j]);
            return true;
        }
        case 2: { // move a block
            if (n < 3) return false;
            const std::size_t len = 2 + below(std::min<std::size_t>(3, n - 2));
            const std::size_t i = below(n - len + 1);
            std::vector<PlanEntry> block(at(i), at(i + len));
            cand_.erase(at(i), at(i + len));
            const std::size_t j = below(cand_.size() + 1);
            if (j == i) return false;
            cand_.insert(at(j), block.begin(), block.end());
            return true;
        }
        case 3: { // replace an entry
            if (n == 0) return false;
            const std::size_t i = below(n);
            const UnitId u = anyOf(p_.alphabet);
            if (cand_[i].unit == u) return false;
            cand_[i] = PlanEntry::ofUnit(u);
            return true;
        }
        case 4: { // swap any two
            if (n < 2) return false;
            const std::size_t i = below(n), j = below(n);
            if (cand_[i] == cand_[j]) return false;
            std::swap(cand_[i], cand_[j]);
            return true;
        }
        case 5: // insert an economy entry
            cand_.insert(at(below(n + 1)), PlanEntry::ofUnit(anyOf(p_.economy)));
            return true;
        case 6: { // delete an entry
            if (n == 0) return false;
            cand_.erase(at(below(n)));
            return true;
        }
        default: { // insert a mine with the solar plant for its energy
            const UnitId mines[3] = {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine};
            const std::size_t i = below(n + 1);
            const PlanEntry pair[2] = {PlanEntry::ofUnit(mines[below(3)]),
                                       PlanEntry::ofUnit(UnitId::SolarKraftWerk)};
            const bool plantFirst = (rng_() & 1) != 0;
            cand_.insert(at(i), pair[plantFirst ? 1 : 0]);
            cand_.insert(at(i + 1), pair[plantFirst ? 0 : 1]);
            return true;
        }
        }
    }

    void step(double temperature) {
        // A step is one run: moves that break a rule are drawn again, a bounded number of times.
        int tries = 0;
        while (!propose() || !p_.fits(cand_))
            if (++tries == kTries) return;
        const std::optional<std::int64_t> d = eval_(cand_);
        if (!d) return;
        const double worse = static_cast<double>(*d - curDuration_);
        const double draw = static_cast<double>(rng_() >> 11) * 0x1.0p-53;
        if (worse > 0 && draw >= std::exp(-worse / temperature)) return;
        cur_.swap(cand_);
        curDuration_ = *d;
        if (best_.offer(*d, cur_) && p_.options.progress) p_.options.progress->offer(Score{*d, 0}, *d);
    }

    const ComposeProblem& p_;
    ComposeEvaluator eval_;
    std::mt19937_64 rng_; // the same numbers with every standard library
    std::vector<PlanEntry> cur_, cand_;
    std::int64_t curDuration_ = 0;
    Incumbent best_;
};

} // namespace

PhaseResult annealCompose(const ComposeProblem& p, Incumbent& best, const PhaseLimit& limit) {
    PhaseResult r;
    if (!best.have) return r;
    const int threads = std::clamp(p.options.threads, 1, 64);
    std::vector<std::unique_ptr<Island>> islands;
    for (int t = 0; t < threads; ++t)
        islands.push_back(std::make_unique<Island>(p, t, best));
    const Clock::time_point from = Clock::now();
    std::uint64_t steps = 0;
    const bool byCount = limit.evaluations != UINT64_MAX;
    // The last epoch is cut to what the evaluation budget leaves.
    auto epochLength = [&] {
        if (!byCount) return kEpoch;
        const std::uint64_t left = limit.evaluations - std::min(limit.evaluations, steps);
        return std::min<std::uint64_t>(kEpoch, (left + threads - 1) / static_cast<std::uint64_t>(threads));
    };
    std::uint64_t length = epochLength();
    double fraction = 0;
    bool done = false;
    int cycle = 0;
    // The threads meet after every epoch: the best of all is taken over (the lowest thread on a
    // tie), the search's progress and the end are decided once for all, from the steps made
    // when there is an evaluation budget, so that the answer repeats.
    auto meet = [&]() noexcept {
        for (const auto& is : islands)
            if (is->best().have) best.offer(is->best().duration, is->best().entries);
        steps += length * static_cast<std::uint64_t>(threads);
        length = epochLength();
        if (byCount) {
            fraction = static_cast<double>(steps) / static_cast<double>(limit.evaluations);
        } else if (limit.deadline) {
            const double total = std::chrono::duration<double>(*limit.deadline - from).count();
            fraction = total > 0 ? std::chrono::duration<double>(Clock::now() - from).count() / total : 1.0;
        }
        bool stopped = false;
        done = limitReached(p, limit, steps, stopped) || fraction >= 1.0 || length == 0;
        r.stopped = r.stopped || stopped;
        const int now = static_cast<int>(std::min(fraction, 1.0) * kCycles);
        if (now != cycle) {
            cycle = now;
            for (const auto& is : islands)
                is->restart(best);
        }
    };
    std::barrier meeting(threads, meet);
    auto work = [&](int t) {
        while (true) {
            islands[t]->epoch(fraction, length);
            meeting.arrive_and_wait();
            if (done) return;
        }
    };
    runOnThreads(threads, work);
    for (const auto& is : islands) {
        r.evaluations += is->evaluations();
        if (p.options.progress) p.options.progress->addEvaluations(is->evaluations());
    }
    return r;
}

// ---- the proof ----

namespace {

// Depth-first over the next entry. A prefix's run is the start of every list that begins with
// it: its entries start and finish as they will in any longer list, a stock it takes below 0 or
// a start at an unasked fixed answer stays, and the longer list's «Dauer» is at least the
// prefix's less a click buffer (a finish inside the last start's click buffer sets the clock
// back). So a prefix that cannot be an answer's start, or that ends too late, is cut.
class Walk {
  public:
    Walk(const ComposeProblem& p, Incumbent& best, const PhaseLimit& limit)
        : p_(p), best_(best), limit_(limit), eval_(p), counters_(p.base) {
        maxDepth_ =
            p.options.length ? *p.options.length : static_cast<std::size_t>(p.missing(p.base)) + kExtraDepth;
        maxDepth_ = std::min(maxDepth_, BuildList::kMaxEntries);
    }

    PhaseResult run() {
        visit();
        PhaseResult r;
        r.evaluations = eval_.runs();
        r.stopped = stopped_;
        r.complete = !aborted_ && !truncated_;
        return r;
    }

  private:
    // Beyond the requirements a list may hold this many more entries before the walk gives up
    // its claim to have seen every list.
    static constexpr std::size_t kExtraDepth = 40;

    void visit() {
        if (aborted_) return;
        if (!prefix_.empty()) {
            if (limitReached(p_, limit_, eval_.runs(), stopped_)) {
                aborted_ = true;
                return;
            }
            const std::optional<std::int64_t> d = eval_(prefix_);
            if (!d) return;
            const std::int64_t k = std::max<std::int64_t>(0, p_.plan.klickPuffer);
            if (best_.have && *d - k >= best_.duration) return;
            if (p_.fits(prefix_) && best_.offer(*d, prefix_)) report(p_, best_);
            if (best_.have && best_.duration <= p_.bound) {
                aborted_ = true; // the bound is reached: nothing can be better
                return;
            }
        }
        if (prefix_.size() >= maxDepth_) {
            if (!p_.options.length) truncated_ = true;
            return;
        }
        const auto room = static_cast<std::int64_t>(maxDepth_ - prefix_.size());
        for (UnitId u : p_.alphabet) {
            if (aborted_) return;
            if (!dragRefusal(u, counters_).empty()) continue;
            ++counters_[static_cast<std::size_t>(u)];
            if (p_.missing(counters_) <= room - 1) {
                prefix_.push_back(PlanEntry::ofUnit(u));
                visit();
                prefix_.pop_back();
            }
            --counters_[static_cast<std::size_t>(u)];
        }
    }

    const ComposeProblem& p_;
    Incumbent& best_;
    const PhaseLimit& limit_;
    ComposeEvaluator eval_;
    UnitCounters counters_;
    std::vector<PlanEntry> prefix_;
    std::size_t maxDepth_ = 0;
    bool aborted_ = false, truncated_ = false, stopped_ = false;
};

} // namespace

PhaseResult provenCompose(const ComposeProblem& p, Incumbent& best, const PhaseLimit& limit) {
    PhaseResult r = Walk(p, best, limit).run();
    // Reaching the bound is a proof as well.
    if (best.have && best.duration <= p.bound && !r.stopped) r.complete = true;
    if (p.options.progress) p.options.progress->addEvaluations(r.evaluations);
    return r;
}

} // namespace pw
