/*
 * Counts the valid orders of each run of units between events and walks among those orders at
 * random. A memoised recursion does the counting; the segment table built from it says which
 * entries have somewhere to go. A proposal changes the caller's order in place, checks the rules,
 * and either leaves the change with a record for taking it back or restores the old entries. Moves
 * stay inside one segment, so the table remains valid for the changed order. The cooling schedule
 * works apart from this: it judges a figure difference and is stepped by its caller.
 */
#include "optimise/Moves.h"
#include "buildlist/Hints.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace pw {

// ---- counting valid orders ----

namespace {

// The count over the remaining multiset, encoded in mixed radix. Saturated counts are memoised
// too: any multiset above a saturated one saturates as well.
class OrderCounter {
  public:
    // Each remaining multiset gets its own key. With 2 of the first unit and 1 of the second the
    // strides are 1 and 3, so the full multiset has key 2 + 3 = 5 and the empty one key 0.
    OrderCounter(const std::array<std::int64_t, kUnitCount>& units, const UnitCounters& before,
                 std::uint64_t cap)
        : rem_(units), counters_(before), cap_(cap) {
        std::uint64_t stride = 1;
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            stride_[u] = stride;
            const auto n = static_cast<std::uint64_t>(std::max<std::int64_t>(0, units[u])) + 1;
            // Dividing first detects a product beyond 64 bits without computing it. After that the
            // keys are no longer unique, which is why count() must not walk.
            if (stride > std::numeric_limits<std::uint64_t>::max() / n)
                overflow_ = true;
            else
                stride *= n;
        }
        for (std::size_t u = 0; u < kUnitCount; ++u)
            key_ += static_cast<std::uint64_t>(std::max<std::int64_t>(0, units[u])) * stride_[u];
    }

    std::uint64_t count() {
        if (overflow_) return cap_ + 1; // more multisets than 64 bits can number
        return walk();
    }

  private:
    // Bounds memory and time. Past it a new multiset counts as saturated, and that carries up
    // through every caller to the final result.
    static constexpr std::size_t kMostStates = 2'000'000;

    // Counts the ways to finish from the current state by trying each kind of unit as the next
    // entry. Equal units are not told apart: two of one kind and one of another give 3 orders if
    // no rule interferes.
    std::uint64_t walk() {
        if (key_ == 0) return 1;
        if (const auto it = memo_.find(key_); it != memo_.end()) return it->second;
        if (memo_.size() >= kMostStates) return cap_ + 1;
        std::uint64_t sum = 0;
        // Stopping once the sum exceeds the cap saves work and keeps the additions far from
        // overflow.
        for (std::size_t u = 0; u < kUnitCount && sum <= cap_; ++u) {
            if (rem_[u] == 0) continue;
            const auto id = static_cast<UnitId>(u);
            // Only an empty refusal lets the unit come next. If all that remain are refused, the
            // sum stays 0 and this dead end is memoised too.
            if (!dragRefusal(id, counters_).empty()) continue;
            --rem_[u];
            ++counters_[u];
            key_ -= stride_[u];
            sum += walk();
            key_ += stride_[u];
            --counters_[u];
            ++rem_[u];
        }
        sum = std::min(sum, cap_ + 1);
        memo_.emplace(key_, sum);
        return sum;
    }

    std::array<std::int64_t, kUnitCount> rem_;
    UnitCounters counters_;
    std::uint64_t cap_;
    std::array<std::uint64_t, kUnitCount> stride_{};
    std::uint64_t key_ = 0;
    bool overflow_ = false;
    std::unordered_map<std::uint64_t, std::uint64_t> memo_;
};

} // namespace

std::uint64_t validSegmentOrders(const std::array<std::int64_t, kUnitCount>& units,
                                 const UnitCounters& before, std::uint64_t cap) {
    // Keeps cap + 1 from wrapping to 0 when a caller passes the largest 64-bit value.
    cap = std::min<std::uint64_t>(cap, 1'000'000'000'000ull);
    return OrderCounter(units, before, cap).count();
}

// For unit, unit, event, unit the table `of` becomes 0, 0, -1, 1 and `at` holds [0, 2) and [3, 4).
Segments::Segments(std::span<const PlanEntry> e, const UnitCounters& base, std::uint64_t cap)
    : of(e.size(), -1) {
    // The same limit as in validSegmentOrders; with a larger cap here, a saturated count would
    // pass for an exact one.
    cap = std::min<std::uint64_t>(cap, 1'000'000'000'000ull);
    UnitCounters counters = base;
    for (std::size_t i = 0; i < e.size();) {
        if (!e[i].isUnit()) {
            ++i;
            continue;
        }
        const std::size_t b = i;
        std::array<std::int64_t, kUnitCount> units{};
        while (i < e.size() && e[i].isUnit()) {
            of[i] = static_cast<std::int32_t>(at.size());
            ++units[static_cast<std::size_t>(e[i++].unit)];
        }
        at.emplace_back(b, i);
        const std::uint64_t n = validSegmentOrders(units, counters, cap);
        validOrders.push_back(n);
        // The division tests for saturation before multiplying. With cap 100 and total 20, n = 5
        // gives exactly 100, while n = 6 fails as 20 > 100 / 6 = 16 and yields 101. The max avoids
        // dividing by a count of 0.
        total =
            (n > cap || total > cap / std::max<std::uint64_t>(n, 1)) ? cap + 1 : std::min(total * n, cap + 1);
        if (n >= 2)
            for (std::size_t j = b; j < i; ++j)
                movable.push_back(j);
        // Any order of a segment leaves the same counters, so the segments' counts are independent
        // and may be multiplied.
        for (std::size_t u = 0; u < kUnitCount; ++u)
            counters[u] += units[u];
    }
}

// ---- moves ----

namespace {

// Entry i ends up at position j and those between shift by one. From A B C D, i = 0 and j = 2 give
// B C A D; i = 2 and j = 0 give C A B D.
void rotateInsert(std::vector<PlanEntry>& o, std::size_t i, std::size_t j) {
    if (i < j)
        std::rotate(o.begin() + i, o.begin() + i + 1, o.begin() + j + 1);
    else
        std::rotate(o.begin() + j, o.begin() + i, o.begin() + i + 1);
}

// The end e is exclusive, so the result is at most e - 1. The value is signed because a position
// plus an offset can fall below 0.
std::size_t clampTo(std::int64_t v, std::size_t b, std::size_t e) {
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(v, static_cast<std::int64_t>(b), static_cast<std::int64_t>(e) - 1));
}

// A distance of 1..n either way.
std::int64_t offset(Rng& rng, std::uint64_t n) {
    const auto d = static_cast<std::int64_t>(1 + rng.below(n));
    return (rng.next() & 1) ? d : -d;
}

} // namespace

std::size_t Neighbourhood::differingPartner(const std::vector<PlanEntry>& order, std::size_t i,
                                            std::size_t j) const {
    const auto [b, e] = segs_.at[static_cast<std::size_t>(segs_.of[i])];
    // The nearest entry from j on (round the segment) that is another unit than entry i.
    for (std::size_t k = 0; k < e - b; ++k) {
        const std::size_t p = b + (j - b + k) % (e - b);
        if (!(order[p] == order[i])) return p;
    }
    // All entries of the segment are equal; returning i tells the caller that there is no partner.
    return i;
}

// Last step of every move: the order is already changed and m.before holds the old range. A move
// that changed nothing is refused, and one that breaks a rule is taken back, so false means an
// unchanged order.
bool Neighbourhood::keep(std::vector<PlanEntry>& order, Move& m) const {
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(m.lo);
    if (std::equal(m.before.begin(), m.before.end(), first)) return false;
    // Entries after the changed range see the same counters as before.
    if (!firstRuleBreak(std::span(order).first(m.hi + 1), base_)) return true;
    undo(order, m);
    return false;
}

// Restores positions only, so several moves must be undone in reverse order.
void Neighbourhood::undo(std::vector<PlanEntry>& order, const Move& m) const {
    std::copy(m.before.begin(), m.before.end(), order.begin() + static_cast<std::ptrdiff_t>(m.lo));
}

bool Neighbourhood::insert(std::vector<PlanEntry>& order, std::size_t i, std::size_t j, Move& m) const {
    if (i == j || segs_.of[i] < 0 || segs_.of[i] != segs_.of[j]) return false;
    m.kind = Move::Kind::Insert;
    m.lo = std::min(i, j);
    m.hi = std::max(i, j);
    m.before.assign(order.begin() + static_cast<std::ptrdiff_t>(m.lo),
                    order.begin() + static_cast<std::ptrdiff_t>(m.hi + 1));
    rotateInsert(order, i, j);
    return keep(order, m);
}

// Segments without movable entries keep the empty range {0, 0}. The segment table is held by
// reference and must outlive this object.
Neighbourhood::Neighbourhood(const Segments& segs, const UnitCounters& base)
    : segs_(segs), base_(base), movableOf_(segs.at.size(), {0, 0}) {
    // The movable entries are in order, so each segment's are one range.
    for (std::size_t k = 0; k < segs_.movable.size();) {
        const auto s = static_cast<std::size_t>(segs_.of[segs_.movable[k]]);
        std::size_t end = k;
        while (end < segs_.movable.size() && static_cast<std::size_t>(segs_.of[segs_.movable[end]]) == s)
            ++end;
        movableOf_[s] = {k, end};
        k = end;
    }
}

// A segment's chance is its weight times its movable entries: 3 entries at weight 1 and 1 entry at
// weight 3 share the picks equally. Missing weights, a wrong size or a total of 0 fall back to an
// even pick.
std::size_t Neighbourhood::pick(Rng& rng, const std::vector<double>* weights) const {
    if (weights && weights->size() == movableOf_.size()) {
        double total = 0;
        for (std::size_t s = 0; s < movableOf_.size(); ++s)
            total += (*weights)[s] * static_cast<double>(movableOf_[s].second - movableOf_[s].first);
        if (total > 0) {
            double x = rng.unit() * total;
            for (std::size_t s = 0; s < movableOf_.size(); ++s) {
                const auto [b, e] = movableOf_[s];
                const double w = (*weights)[s] * static_cast<double>(e - b);
                // An empty range must not be drawn from, as its index would belong to another
                // segment or lie past the end.
                if (w <= 0) continue;
                // Rounding can leave x at or just above the last weight, so the last segment takes
                // what remains.
                if (x < w || s + 1 == movableOf_.size()) return segs_.movable[b + rng.below(e - b)];
                x -= w;
            }
        }
    }
    return segs_.movable[rng.below(segs_.movable.size())];
}

// One attempt, which may fail. Of 100 draws 40 are swaps, 35 inserts, 15 block moves and 10
// reorderings.
bool Neighbourhood::tryRandom(std::vector<PlanEntry>& order, Rng& rng, Move& m, bool wide,
                              const std::vector<double>* weights) const {
    const std::size_t i = pick(rng, weights);
    const auto [b, e] = segs_.at[static_cast<std::size_t>(segs_.of[i])];
    const auto si = static_cast<std::int64_t>(i);
    const std::uint64_t r = rng.below(100);
    if (r < 75) {
        // Swaps and inserts, mostly near (a few places), sometimes anywhere in the segment; the
        // wide mix takes the far ones twice as often.
        const bool near = r < (wide ? 20u : 30u) || (r >= 40 && r < (wide ? 50u : 65u));
        // Far draws are 30 to 39 and 65 to 74 in the normal mix, and 20 to 39 and 50 to 74 in the
        // wide one.
        std::size_t j = near ? clampTo(si + offset(rng, 8), b, e) : b + rng.below(e - b);
        j = differingPartner(order, i, j);
        if (j == i) return false;
        m.lo = std::min(i, j);
        m.hi = std::max(i, j);
        m.before.assign(order.begin() + static_cast<std::ptrdiff_t>(m.lo),
                        order.begin() + static_cast<std::ptrdiff_t>(m.hi + 1));
        if (r < 40) {
            m.kind = Move::Kind::Swap;
            std::swap(order[i], order[j]);
        } else {
            m.kind = Move::Kind::Insert;
            rotateInsert(order, i, j);
        }
        return keep(order, m);
    }
    if (r < 90) {
        // A block of two to four entries moves a few places as a whole.
        const std::size_t len = std::min<std::size_t>(2 + rng.below(3), e - b);
        // Pulls the block back so that it ends inside the segment.
        const std::size_t s = std::min(i, e - len);
        // The last possible start is e - len. In a segment [0, 10), a block of 3 at 5 moved by +12
        // lands at 7 and fills 7 to 9.
        const std::size_t t = clampTo(static_cast<std::int64_t>(s) + offset(rng, 12), b, e - len + 1);
        if (t == s) return false;
        m.kind = Move::Kind::Block;
        m.lo = std::min(s, t);
        // The range covers the block's old and new places and everything between, since those
        // entries shift too.
        m.hi = std::max(s, t) + len - 1;
        m.before.assign(order.begin() + static_cast<std::ptrdiff_t>(m.lo),
                        order.begin() + static_cast<std::ptrdiff_t>(m.hi + 1));
        const auto at = order.begin();
        if (t > s)
            std::rotate(at + s, at + s + len, at + t + len);
        else
            std::rotate(at + t, at + s, at + s + len);
        return keep(order, m);
    }
    // A short window in another order.
    const std::size_t len = std::min<std::size_t>(3 + rng.below(3), e - b);
    const std::size_t s = std::min(i, e - len);
    m.kind = Move::Kind::Reorder;
    m.lo = s;
    m.hi = s + len - 1;
    m.before.assign(order.begin() + static_cast<std::ptrdiff_t>(m.lo),
                    order.begin() + static_cast<std::ptrdiff_t>(m.hi + 1));
    // A Fisher-Yates shuffle. It can reproduce the old order, which keep() then refuses.
    for (std::size_t k = len - 1; k > 0; --k)
        std::swap(order[s + k], order[s + rng.below(k + 1)]);
    return keep(order, m);
}

// When random moves keep breaking rules: some neighbouring pair that can change places. One
// exists whenever a segment has two valid orders (its orders are those of a partial order, and
// an order of a partial order that is not a chain has a neighbouring pair without precedence).
bool Neighbourhood::anyAdjacentSwap(std::vector<PlanEntry>& order, Rng& rng, Move& m) const {
    const std::size_t n = segs_.movable.size();
    // A random starting point, going round, avoids favouring the earliest pair.
    const std::size_t from = rng.below(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t p = segs_.movable[(from + k) % n];
        if (p + 1 >= order.size() || segs_.of[p + 1] != segs_.of[p] || order[p] == order[p + 1]) continue;
        m.kind = Move::Kind::Swap;
        m.lo = p;
        m.hi = p + 1;
        m.before.assign(order.begin() + static_cast<std::ptrdiff_t>(p),
                        order.begin() + static_cast<std::ptrdiff_t>(p + 2));
        std::swap(order[p], order[p + 1]);
        if (keep(order, m)) return true;
    }
    return false;
}

bool Neighbourhood::propose(std::vector<PlanEntry>& order, Rng& rng, Move& m, bool wide,
                            const std::vector<double>* weights) const {
    if (!canMove()) return false;
    // Random attempts are cheap but may all fail under tight rules; the scan afterwards settles
    // whether a neighbouring swap exists.
    for (int attempt = 0; attempt < 48; ++attempt)
        if (tryRandom(order, rng, m, wide, weights)) return true;
    return anyAdjacentSwap(order, rng, m);
}

// ---- acceptance ----

Annealing::Annealing(double start, double end, std::uint64_t cycleLength)
    : start_(std::max(start, end)), end_(std::max(end, 1e-9)),
      cycle_(std::max<std::uint64_t>(cycleLength, 1)) {
    // The limits set above keep temperature and cycle length above 0, so the divisions that follow
    // are defined.
    restart();
}

void Annealing::restart() {
    step_ = 0;
    // Each reheat starts a little cooler: the later cycles refine the best order found.
    t_ = std::max(end_, start_ / (1.0 + 0.5 * static_cast<double>(reheats_)));
    // Chosen so that a full cycle of steps ends at end_: from 100 to 1 in 2 steps the factor is
    // 0.1, giving 100, 10, 1.
    factor_ = std::pow(end_ / t_, 1.0 / static_cast<double>(cycle_));
}

// Spreads the remaining cooling over the steps left. If that many steps have already passed, the
// next tick ends the cycle.
void Annealing::setCycleLength(std::uint64_t n) {
    cycle_ = std::max<std::uint64_t>(n, 1);
    factor_ =
        std::pow(end_ / std::max(t_, end_), 1.0 / static_cast<double>(cycle_ > step_ ? cycle_ - step_ : 1));
}

void Annealing::setStart(double start) {
    start_ = std::max(start, end_);
    // In mid-cycle the running temperature stays as it is and the new start waits for the next
    // restart.
    if (step_ == 0) restart();
}

void Annealing::scale(double factor) {
    start_ = std::max(start_ * factor, end_);
    t_ = std::max(t_ * factor, end_);
    // The temperature has jumped, so the factor is worked out again to still reach end_ at the
    // cycle's end.
    factor_ = std::pow(end_ / t_, 1.0 / static_cast<double>(cycle_ > step_ ? cycle_ - step_ : 1));
}

// Ties and improvements pass without drawing a number. A worsening of 10 passes with about 37% at
// temperature 10, but under 1% at temperature 2.
bool Annealing::accept(double worsening, Rng& rng) const {
    if (worsening <= 0) return true;
    return rng.unit() < std::exp(-worsening / t_);
}

bool Annealing::tick() {
    t_ *= factor_;
    if (++step_ < cycle_) return false;
    // Counted before restart(), which divides by it: from a start of 60 the cycles begin at 60,
    // 40, 30. On true, the temperature is already that of the new cycle.
    ++reheats_;
    restart();
    return true;
}

} // namespace pw
