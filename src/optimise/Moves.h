#pragma once
// The pieces a search over build orders is made of, shared by the order optimiser and anything
// else that searches orders of the same entries: a seeded generator, the segments between
// production-factor events with how many valid orders each allows, the neighbourhood (moves
// that change the order and keep the dragging rules) and the annealing acceptance.
#include "buildlist/BuildList.h"
#include "model/PlanEntry.h"
#include <cstdint>
#include <span>
#include <vector>

namespace pw {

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
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; } // [0, 1)

  private:
    std::uint64_t s_;
};

// The number of orders of `units` (a segment's multiset, per unit) that the dragging rules allow
// when the list before the segment has left the counters at `before`; saturated at cap + 1. A
// memoised count over the units still to place: the rules look at counters only, and the
// counters are the ones before plus what has been placed. Also saturated when the count would
// need more than a few million remaining multisets.
std::uint64_t validSegmentOrders(const std::array<std::int64_t, kUnitCount>& units,
                                 const UnitCounters& before, std::uint64_t cap);

// The runs of units between events, each with its valid orders counted.
struct Segments {
    std::vector<std::int32_t> of;                        // per entry; -1 for an event
    std::vector<std::pair<std::size_t, std::size_t>> at; // [begin, end) per segment
    std::vector<std::uint64_t> validOrders;              // per segment, saturated at cap + 1
    std::vector<std::size_t> movable;                    // entries of segments with two valid orders or more
    std::uint64_t total = 1;                             // the product, saturated at cap + 1

    Segments(std::span<const PlanEntry> entries, const UnitCounters& base, std::uint64_t cap);
};

// A change of the order inside one segment, and what it needs to be taken back.
struct Move {
    enum class Kind : std::uint8_t { Swap, Insert, Block, Reorder };
    Kind kind = Kind::Swap;
    std::size_t lo = 0, hi = 0;    // the entries [lo, hi] it changed
    std::vector<PlanEntry> before; // their order before
};

// Random moves that change the order and keep the dragging rules: swaps and inserts near and
// far, moves of contiguous blocks (a mine with the plant that powers it) and a short window
// put in another order. The two entries a swap or an insert exchanges always differ, so a list
// mostly of one unit still moves.
class Neighbourhood {
  public:
    Neighbourhood(const Segments& segs, const UnitCounters& base);

    bool canMove() const { return !segs_.movable.empty(); }
    // Applies a random move to `order` and describes it in `m`; false only when no move exists.
    // `wide`: more of the moves go far (a plan that starts far from its best needs them).
    // `weights`: per segment, how much of the moves it gets relative to its share of the movable
    // entries (null: every movable entry alike).
    bool propose(std::vector<PlanEntry>& order, Rng& rng, Move& m, bool wide = false,
                 const std::vector<double>* weights = nullptr) const;
    void undo(std::vector<PlanEntry>& order, const Move& m) const;
    // Moves entry i to position j of its segment (an insert); false, with the order unchanged,
    // when that breaks a rule or changes nothing.
    bool insert(std::vector<PlanEntry>& order, std::size_t i, std::size_t j, Move& m) const;

    const Segments& segments() const { return segs_; }

  private:
    bool tryRandom(std::vector<PlanEntry>& order, Rng& rng, Move& m, bool wide,
                   const std::vector<double>* weights) const;
    std::size_t pick(Rng& rng, const std::vector<double>* weights) const;
    bool anyAdjacentSwap(std::vector<PlanEntry>& order, Rng& rng, Move& m) const;
    std::size_t differingPartner(const std::vector<PlanEntry>& order, std::size_t i, std::size_t j) const;
    bool keep(std::vector<PlanEntry>& order, Move& m) const;

    const Segments& segs_;
    UnitCounters base_;
    std::vector<std::pair<std::size_t, std::size_t>> movableOf_; // per segment, its range in segs_.movable
};

// Simulated annealing on the goal's figure: worse candidates are taken with the probability
// exp(−worsening / temperature). One cycle cools from `start` to `end` seconds geometrically;
// a new cycle (a reheat) starts hot again, a little cooler each time.
class Annealing {
  public:
    Annealing(double start, double end, std::uint64_t cycleLength);
    // worsening: the candidate's figure minus the current one's, in seconds (may be fractional
    // for a tie broken by a second figure).
    bool accept(double worsening, Rng& rng) const;
    // One step on; true when the cycle has ended (the caller reheats from its best).
    bool tick();
    void setCycleLength(std::uint64_t n);
    // The heat of the following cycles, as the figure they work on shrinks.
    // Called right after a reheat it applies to the cycle just begun.
    void setStart(double start);
    // Everything hotter or cooler by this factor from now on (the figure worked on has shrunk).
    void scale(double factor);
    double temperature() const { return t_; }

  private:
    void restart();
    double start_, end_;
    std::uint64_t cycle_, step_ = 0, reheats_ = 0;
    double t_ = 0, factor_ = 1;
};

} // namespace pw
