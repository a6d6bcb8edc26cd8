#include "optimise/Bound.h"
#include "buildlist/BuildList.h"
#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include "util/Numeric.h"
#include "util/Threads.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <vector>

namespace pw {

namespace {

// How many of the counted units may start before their deuterium has a source (each such start
// waits -1 s: the clock goes back a second).
template <class CountOf> std::int64_t dipUnits(const CountOf& countOf) {
    std::int64_t dips = 0;
    for (std::size_t u = 0; u < kUnitCount; ++u) {
        const UnitKind& kind = unitKind(static_cast<UnitId>(u));
        if (kind.aDeuterium > 0 && kind.deut == DeutCheck::PlantAndMine) dips = satAdd(dips, countOf(u));
    }
    return dips;
}

// The run's steps over a list of `entries`, at the most.
std::int64_t stepsOf(std::int64_t entries) {
    return satAdd(satMul(entries, 2), 3);
}

// The most the clock can go back over that many steps: a second per start without a source of
// deuterium, and up to a click buffer `k` at each step.
std::int64_t clockBackwards(std::int64_t steps, std::int64_t k, std::int64_t dips) {
    return satMul(steps, satAdd(satAdd(k, 1), dips));
}

// The level a unit stands at before the list's first entry of it (with a job of it finished).
std::int64_t startLevel(const RunPlan& plan, UnitId id) {
    return std::max<std::int64_t>(0, startCounters(plan.startState)[static_cast<std::size_t>(id)]);
}

constexpr std::array<UnitId, 3> kFactories{UnitId::RoboterFabrik, UnitId::RaumschiffWerft,
                                           UnitId::Forschungslabor};

// The shortest time each level of a unit can take in this plan: at the highest robotics
// factory, shipyard and research lab levels the start state and the list together reach.
class BuildTimes {
  public:
    explicit BuildTimes(const RunPlan& plan) : units_(g_) {
        g_.Speedfaktor = plan.speedX2 ? 2 : 1;
        std::array<std::int64_t, kUnitCount> top{};
        for (std::size_t i = 0; i < kUnitCount; ++i)
            top[i] = startLevel(plan, static_cast<UnitId>(i));
        for (const PlanEntry& e : plan.entries)
            if (e.isUnit()) ++top[static_cast<std::size_t>(e.unit)];
        factoriesAt(top);
        g_.MaxTemperatur = plan.temperature;
        top_ = top;
    }

    // The price of the level a unit reaches from `level` - 1, in whole units of each resource.
    std::array<std::int64_t, 3> price(UnitId id, std::int64_t level) const {
        const Unit& u = units_[id];
        const std::int64_t from = std::max<std::int64_t>(0, level - 1);
        return {u.KostenMetall(from), u.KostenKristall(from), u.KostenDeuterium(from)};
    }

    // The most a mine at `level` can yield per hour: its output is linear in the energy and
    // production factors (both between 0 and 1), so the most lies at one of the corners.
    // Nothing when the output could be negative (a deuterium mine on a planet hotter than 640
    // degrees).
    std::optional<double> topRate(UnitId mine, std::int64_t level) {
        if (mine == UnitId::DeuteriumMine && g_.MaxTemperatur > 640) return std::nullopt;
        double most = 0;
        for (std::int64_t pf : {0, 1}) {
            g_.Produktionsfaktor = Currency::fromWhole(pf);
            most = std::max(most, units_[mine].GetProduktion(level, 1.0f).toDouble());
        }
        return most;
    }

    // Whole seconds the run's clock advances at least while `id` is built up to `level`.
    std::int64_t atLeast(UnitId id, std::int64_t level) {
        Unit& u = units_[id];
        // The run prices a level while the unit still stands one below it, and rounds its clock
        // to whole seconds, never below the floor of the time.
        u.Stufe = std::max<std::int64_t>(0, level - 1);
        // The robotics factory speeds its own next level from the level it stands at.
        const std::uint8_t robotics = g_.RoboterfabrikStufe;
        if (id == UnitId::RoboterFabrik && ownLevel_)
            g_.RoboterfabrikStufe =
                std::min(robotics, static_cast<std::uint8_t>(std::clamp<std::int64_t>(level - 1, 0, 255)));
        const double t = u.GetUpgradeTime();
        g_.RoboterfabrikStufe = robotics;
        if (!(t > 0)) return 0;
        if (t > 1e15) return static_cast<std::int64_t>(1e15);
        return static_cast<std::int64_t>(std::floor(t));
    }

    // Whole seconds a level can take at the most: at the factory levels below the start's.
    std::int64_t atMost(UnitId id, std::int64_t level) {
        Unit& u = units_[id];
        u.Stufe = std::max<std::int64_t>(0, level - 1);
        const double t = u.GetUpgradeTime();
        if (!(t > 0)) return 1;
        if (t > 1e15) return static_cast<std::int64_t>(1e15);
        return static_cast<std::int64_t>(std::ceil(t)) + 1;
    }

    const std::array<std::int64_t, kUnitCount>& top() const { return top_; }

    // The factories one level below where the start state has them (a job of one may still run).
    void slowest(const RunPlan& plan) {
        std::array<std::int64_t, kUnitCount> below{};
        for (UnitId id : kFactories)
            below[static_cast<std::size_t>(id)] = startLevel(plan, id) - 1;
        factoriesAt(below);
    }

    // The factories at the levels `level` holds for them (the highest a stretch of the list
    // reaches).
    void factoriesAt(const std::array<std::int64_t, kUnitCount>& level) {
        auto byte = [&](UnitId id) {
            return static_cast<std::uint8_t>(
                std::clamp<std::int64_t>(level[static_cast<std::size_t>(id)], 0, 255));
        };
        g_.RoboterfabrikStufe = byte(UnitId::RoboterFabrik);
        g_.WerftStufe = byte(UnitId::RaumschiffWerft);
        g_.ForschungslaborStufe = byte(UnitId::Forschungslabor);
    }

    // The factories at the highest levels they can stand at, the robotics factory's own levels
    // too.
    void fastest() {
        ownLevel_ = false;
        std::array<std::int64_t, kUnitCount> highest{};
        highest.fill(255);
        factoriesAt(highest);
    }

  private:
    GlobaleVariablen g_;
    Units units_;
    std::array<std::int64_t, kUnitCount> top_{};
    bool ownLevel_ = true;
};

// A mine's most output over time: from each moment on, the rate of the level it can have
// reached by then at the most. Piecewise constant.
class Curve {
  public:
    void add(double from, double rate) { steps_.push_back({from, rate}); }
    bool empty() const { return steps_.empty(); }
    // The earliest moment by which it has made `amount` units; nothing when never.
    std::optional<double> earliest(double amount) const {
        if (amount <= 0) return 0.0;
        double made = 0;
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const auto [from, rate] = steps_[i];
            const double to = i + 1 < steps_.size() ? steps_[i + 1].first : 1e300;
            if (rate > 0 && made + rate * (to - from) / 3600.0 >= amount)
                return from + (amount - made) * 3600.0 / rate;
            made += rate * (to - from) / 3600.0;
        }
        return std::nullopt;
    }
    // The lowest rate above 0 on it.
    double slowest() const {
        double low = 0;
        for (const auto& [from, rate] : steps_)
            if (rate > 0 && (low == 0 || rate < low)) low = rate;
        return low;
    }

  private:
    std::vector<std::pair<double, double>> steps_;
};

// The best reachable mine-building curve of each resource: the levels of its mine that the list
// holds, built one after another as soon as the building queue (at the best factory level) and
// the stocks allow, counting only the mine's own prices, every other building left aside, and
// each level producing at its most from its finish on. No order of the list can have more of a
// resource at any moment: its mine cannot be further by then, since each of its levels waits
// for the one before it and for its price, and the other resources' stocks are at most those
// the other curves allow.
class MineCurves {
  public:
    static constexpr UnitId kMines[3] = {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine};

    MineCurves(BuildTimes& times, const RunPlan& plan, const std::array<std::int64_t, kUnitCount>& top)
        : times_(times), stock_{static_cast<double>(plan.startState.metall),
                                static_cast<double>(plan.startState.kristall),
                                static_cast<double>(plan.startState.deuterium)} {
        for (int r = 0; r < 3; ++r) {
            from_[r] = startLevel(plan, kMines[r]);
            top_[r] = top[static_cast<std::size_t>(kMines[r])];
        }
        // First each mine free of its prices; then, twice, priced against the others' curves.
        for (int r = 0; r < 3; ++r)
            curve_[r] = build(r, false);
        for (int round = 0; round < 2; ++round)
            for (int r = 0; r < 3; ++r)
                curve_[r] = build(r, true);
    }

    // The earliest moment the resource's stock can have reached `amount` beyond its start.
    std::optional<double> earliest(int r, double amount) const {
        if (curve_[r].empty()) return std::nullopt;
        return curve_[r].earliest(amount - stock_[r]);
    }
    double slowest(int r) const { return curve_[r].slowest(); }

  private:
    Curve build(int r, bool priced) {
        Curve c;
        const UnitId mine = kMines[r];
        std::optional<double> rate = times_.topRate(mine, from_[r]);
        if (!rate) return c; // no claim on this resource
        c.add(0, *rate);
        std::array<double, 3> paid{};
        double free = 0; // when the building queue is free again
        for (std::int64_t level = from_[r] + 1; level <= top_[r]; ++level) {
            double start = free;
            if (priced) {
                const auto p = times_.price(mine, level);
                for (int q = 0; q < 3; ++q) {
                    paid[q] += static_cast<double>(p[q]);
                    // Its own resource from the curve so far: no later level of it is done yet.
                    const Curve& source = q == r ? c : curve_[q];
                    if (source.empty()) continue; // that resource cannot be bounded
                    const std::optional<double> at = source.earliest(paid[q] - stock_[q]);
                    if (!at) return c; // never affordable: the mine stays where it is
                    start = std::max(start, *at);
                }
            }
            free = start + static_cast<double>(times_.atLeast(mine, level));
            rate = times_.topRate(mine, level);
            if (!rate) return c;
            c.add(free, *rate);
        }
        return c;
    }

    BuildTimes& times_;
    std::array<double, 3> stock_;
    std::array<std::int64_t, 3> from_{}, top_{};
    std::array<Curve, 3> curve_;
};

// ---- the phases: the mines and the solar plant level by level, between the factor events ----

// The list's production-factor events cut it into phases: the units between two events start
// after the first and before the second, and the factors the first sets hold until the second
// starts. In each phase the mines' and solar plant's levels of that segment are built one after
// another in the building queue, each as soon as the queue and the stocks allow; every other
// unit of the segment is paid by the next event, which starts no earlier than the queue has
// done all the segment's buildings, and may start later: the stocks grow meanwhile at the
// phase's rates. Every order of the units between the events is one of these walks, slowed.
//
// The walks over the levels form a lattice. At each point a few states are kept (the queue's
// next start and the stocks then); where there are too many, two are merged into one that is
// at least as good as either (the earlier queue, each stock as high as either has it), so the
// kept states bound every walk that reaches the point.
//
// What the mines make is bounded per resource by its mine's output at full energy, and all
// three together, counted in units of energy, by what the solar plant and satellites give: the
// run scales every mine by the same energy factor, so whatever the factors, the mines never use
// more energy than is produced, and each makes a fixed amount per unit of energy it uses. The
// optimiser's walks also take that factor itself (energy produced over used, at most 1), which
// holds each mine to its share of the energy.
class Phases {
  public:
    static constexpr int kDims = 4; // metal, crystal, deuterium mine, solar plant
    static constexpr UnitId kDimUnit[kDims] = {UnitId::MetallMine, UnitId::KristallMine,
                                               UnitId::DeuteriumMine, UnitId::SolarKraftWerk};
    static constexpr std::size_t kMaxStates = 600'000;
    static constexpr std::size_t kKeep = 48;      // states kept at a point at the most
    static constexpr std::size_t kWork = 200'000; // points times states per phase
    static constexpr std::size_t kMostWiden = 2;  // the most `widen` is asked for
    // A point's states are counted in a byte and merged down only beyond twice the most kept.
    static_assert(2 * kKeep * kMostWiden + 1 <= 255);

    Phases(const RunPlan& plan, BuildTimes& times) : plan_(plan), times_(times) {
        for (std::size_t u = 0; u < kUnitCount; ++u)
            start_[u] = startLevel(plan, static_cast<UnitId>(u));
        Segment seg;
        for (const PlanEntry& e : plan.entries) {
            if (e.isUnit()) {
                ++seg.count[static_cast<std::size_t>(e.unit)];
                continue;
            }
            segments_.push_back(seg);
            seg = Segment{};
            for (int r = 0; r < 3; ++r)
                seg.factor[r] = static_cast<double>(static_cast<float>(e.steps[r]) / 10.0f);
        }
        segments_.push_back(seg);
        prepare();
    }

    // Any list from the start levels `from` that builds at least up to `to`, with up to `extra`
    // more levels of each mine, any number of satellites (so energy never counts) and the
    // factories at their highest. Past those extra levels no walk ends sooner than it reaches
    // them.
    Phases(const RunPlan& plan, BuildTimes& times, const UnitCounters& from, const UnitCounters& to,
           std::int64_t extra)
        : plan_(plan), times_(times), open_(true), anyEnergy_(true), eager_(true) {
        Segment seg;
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            start_[u] = std::max<std::int64_t>(0, from[u]);
            seg.count[u] = std::max<std::int64_t>(0, to[u] - start_[u]);
        }
        segments_.push_back(seg);
        for (int d = 0; d < 3; ++d)
            extra_[d] = extra;
        prepare();
    }

    // No walk past this second needs a look: an order is known that reaches the goal by then.
    void limit(double second) { limit_ = second; }

    // Per segment, how long at the most the run can go on from its event or from any start
    // without a start that waits for resources; none: no claim.
    void spans(std::vector<double> s) { span_ = std::move(s); }
    // Merges at once, neighbours only: the plain walk, which runs beside the one with the cases.
    void eager() { eager_ = true; }
    // Keeps `times` as many states (the cases split them).
    void widen(std::size_t times) { widen_ = std::min(times, kMostWiden); }
    // Every mine at no more than the run's energy factor lets it (energy produced over energy
    // used, at most 1, the same for all three) rather than each free to take all the energy.
    void shareEnergy() { shared_ = !anyEnergy_; }
    // Cuts the moments a late event may come at into `times` as many stretches as the next phase
    // keeps states: its first point merges them by least loss.
    void thinStretches(std::size_t times) { thin_ = times; }

    // The sleep periods, in the run's seconds: a start whose resources come inside one waits for
    // its end. `slack`: how far the run's clock may lag behind the walk's.
    void sleepPeriods(const SleepPeriods& sleep, DateTime start, double slack) {
        std::vector<std::pair<double, double>> all;
        for (const cSchlafzeit& p : sleep.periods())
            if (p.Endzeit.secs > p.Startzeit.secs)
                all.push_back({static_cast<double>(p.Startzeit.secs - start.secs),
                               static_cast<double>(p.Endzeit.secs - start.secs)});
        std::sort(all.begin(), all.end());
        // Only periods that share no moment with another: there the run's walk over the list
        // moves a start inside one to its end and no further, whatever their order.
        sleep_.clear();
        double ends = -1e300; // the latest end before
        for (std::size_t i = 0; i < all.size(); ++i) {
            const bool apart =
                ends <= all[i].first && (i + 1 == all.size() || all[i].second <= all[i + 1].first);
            ends = std::max(ends, all[i].second);
            if (apart && all[i].second > 0) sleep_.push_back({all[i].first + slack, all[i].second});
        }
    }

    // The earliest second the goal's figure can be reached, before the run's clock dips are
    // taken off; nothing where no claim can be made.
    std::optional<double> earliest(const OptimiseGoal& goal,
                                   const std::array<std::int64_t, kUnitCount>& need) {
        std::size_t last = segments_.size() - 1;
        if (goal.kind == OptimiseGoal::Kind::EntryFinish) {
            const auto g = static_cast<std::size_t>(goal.unit);
            std::int64_t before = 0;
            for (last = 0; last < segments_.size(); ++last) {
                if (before + segments_[last].count[g] >= goal.occurrence) break;
                before += segments_[last].count[g];
            }
            if (last == segments_.size()) return std::nullopt;
        }
        // The run rounds each step's increment to four decimals; a unit more for these sums'
        // own rounding.
        const double margin = 1.0 + steps_ * 0.0001;
        const std::array<std::int64_t, 3> stock = {plan_.startState.metall, plan_.startState.kristall,
                                                   plan_.startState.deuterium};
        State first;
        for (int r = 0; r < 3; ++r) {
            first.v[r] = static_cast<double>(stock[r]) + margin;
            first.v[3] += weight_[r] * first.v[r];
        }
        std::vector<State> entering{first};
        std::array<std::int64_t, kUnitCount> below = start_; // levels before the phase
        tail_ = 1e300;
        for (std::size_t j = 0; j <= last; ++j) {
            const bool final = j == last;
            const std::optional<double> r = phase(j, below, entering, final ? &goal : nullptr, need);
            if (!r) return std::nullopt;
            if (final) return std::min(*r, tail_);
            for (std::size_t u = 0; u < kUnitCount; ++u)
                below[u] += segments_[j].count[u];
            if (entering.empty()) return std::nullopt;
        }
        return std::nullopt;
    }

  private:
    // What every walk of the plan shares: rates per unit of energy, powers of 1.1, margins.
    void prepare() {
        gap_ = static_cast<double>(1 + 2 * std::max<std::int64_t>(0, plan_.klickPuffer));
        speed_ = plan_.speedX2 ? 2.0 : 1.0;
        // The deuterium mine's output per unit of energy; none on a planet too hot for it.
        const double bracket = static_cast<double>(plan_.temperature) * -0.002 + 1.28;
        perEnergy_ = {3.0, 2.0, std::max(0.0, bracket / 2.0)};
        base_ = {20.0, 10.0, 0.0};
        for (int r = 0; r < 3; ++r)
            weight_[r] = perEnergy_[r] > 0 ? 1.0 / perEnergy_[r] : 0.0;
        std::array<std::int64_t, kUnitCount> top = start_;
        for (const Segment& sg : segments_)
            for (std::size_t u = 0; u < kUnitCount; ++u)
                top[u] += sg.count[u];
        for (int d = 0; d < kDims; ++d)
            top[static_cast<std::size_t>(kDimUnit[d])] += extra_[d];
        for (int d = 0; d < kDims; ++d) {
            const std::int64_t t =
                std::clamp<std::int64_t>(top[static_cast<std::size_t>(kDimUnit[d])], 0, 5000);
            power_[d].resize(static_cast<std::size_t>(t) + 1);
            for (std::int64_t l = 0; l <= t; ++l)
                power_[d][static_cast<std::size_t>(l)] =
                    static_cast<double>(l) * std::pow(1.1, static_cast<double>(l));
        }
        // What the rounding of the energy factor and of the mines' use can gain.
        double most = 0;
        for (int r = 0; r < 3; ++r)
            most += use(r, top[static_cast<std::size_t>(kDimUnit[r])]);
        energySlack_ = 3.0 + 5e-5 * (most + 3.0);
        steps_ = static_cast<double>(stepsOf(static_cast<std::int64_t>(plan_.entries.size())));
        // Each unit's prices from its start level on, summed level by level.
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            auto& cum = paidUpTo_[u];
            cum.assign(1, Vec{});
            for (std::int64_t l = start_[u] + 1; l <= top[u]; ++l) {
                Vec next = cum.back();
                const Vec p = priceOf(static_cast<UnitId>(u), l);
                for (int c = 0; c < 4; ++c)
                    next[c] += p[c];
                cum.push_back(next);
            }
        }
    }

    struct Segment {
        std::array<double, 3> factor{1.0, 1.0, 1.0};
        std::array<std::int64_t, kUnitCount> count{};
    };
    using Vec = std::array<double, 4>; // metal, crystal, deuterium, and all in units of energy
    struct State {
        double q = 0;     // the building queue's next possible start
        double begin = 0; // the phase's start (its event's)
        double hi = 0;    // no later than this the phase began
        Vec v{};          // stocks at q
    };

    double pw(int d, std::int64_t level) const {
        const auto& p = power_[static_cast<std::size_t>(d)];
        return p[static_cast<std::size_t>(
            std::clamp<std::int64_t>(level, 0, static_cast<std::int64_t>(p.size()) - 1))];
    }
    // A mine's energy use at full factor, unrounded.
    double use(int r, std::int64_t level) const { return (r == 2 ? 20.0 : 10.0) * pw(r, level); }

    // Per hour, at the levels `at`, with the segment's factors and `satellites` satellites.
    // Each mine takes at most all the energy there is and the three together no more; with
    // `shareEnergy` also no more than the run's energy factor gives it, which scales every mine
    // alike.
    Vec rates(const std::array<std::int64_t, kDims>& at, const Segment& seg, double satellites) const {
        const double fleet = (static_cast<double>(plan_.temperature) / 4.0 + 20.0) * satellites;
        const double energy =
            anyEnergy_ ? 1e300
                       : (20.0 * pw(3, at[3]) + std::max(0.0, fleet) + 0.5 + energySlack_) * (1.0 + 1e-6);
        Vec out{};
        std::array<double, 3> need{};
        double used = 0, usedLeast = -0.5; // the run rounds the sum half to even
        for (int r = 0; r < 3; ++r) {
            const double full = seg.factor[r] * use(r, at[r]);
            need[r] = full * (1.0 + 1e-9);
            used += need[r];
            // Each mine's use is truncated to whole units after single-precision products.
            usedLeast += std::max(0.0, full * (1.0 - 1e-6) - 1.0);
            out[r] = speed_ * (base_[r] + perEnergy_[r] * std::min(need[r], energy));
            out[3] += speed_ * weight_[r] * base_[r];
        }
        out[3] += speed_ * std::min(used, energy);
        if (shared_ && usedLeast > 0) {
            // Energy produced over energy used, rounded to four decimals, at most 1.
            const double f = std::min(1.0, energy / usedLeast + 1e-4);
            Vec scaled{};
            for (int r = 0; r < 3; ++r) {
                scaled[r] = speed_ * (base_[r] + perEnergy_[r] * need[r] * f);
                scaled[3] += weight_[r] * scaled[r];
            }
            for (int c = 0; c < 4; ++c)
                out[c] = std::min(out[c], scaled[c]);
        }
        return out;
    }

    Vec priceOf(UnitId id, std::int64_t level) const {
        const auto p = times_.price(id, level);
        Vec out{};
        for (int r = 0; r < 3; ++r) {
            out[r] = static_cast<double>(p[r]);
            out[3] += weight_[r] * out[r];
        }
        return out;
    }

    // Seconds from a state's q until `cost` is in every stock; nothing when never.
    static std::optional<double> wait(const State& s, const Vec& cost, const Vec& rate) {
        double w = 0;
        for (int c = 0; c < 4; ++c) {
            const double lack = cost[c] - s.v[c];
            if (lack <= 0) continue;
            if (!(rate[c] > 0)) return std::nullopt;
            w = std::max(w, lack * 3600.0 / rate[c]);
        }
        return w;
    }
    // The earliest start of an entry whose resources are in at `ready` at the soonest, `waited`
    // when they were not in at the queue's start: the run cannot click inside a sleep period,
    // but a start that waits only for its queue may fall inside one.
    double awake(double ready, bool waited) const {
        if (!waited || sleep_.empty()) return ready;
        auto it = std::lower_bound(sleep_.begin(), sleep_.end(), ready,
                                   [](const std::pair<double, double>& p, double t) { return p.second < t; });
        if (it != sleep_.end() && it->first < ready) return std::max(ready, it->second);
        return ready;
    }
    static void pass(State& s, const Vec& rate, double seconds) {
        for (int c = 0; c < 4; ++c)
            s.v[c] += rate[c] * seconds / 3600.0;
    }
    // `a` (no later than `b`) is as good as `b`: waiting until b's moment it has as much.
    bool covers(const State& a, const State& b, const Vec& rate) const {
        if (a.q > b.q || a.begin > b.begin || (!span_.empty() && a.hi < b.hi)) return false;
        for (int c = 0; c < 4; ++c)
            if (a.v[c] + rate[c] * (b.q - a.q) / 3600.0 < b.v[c]) return false;
        return true;
    }
    // One state at least as good as both.
    static State merged(const State& a, const State& b, const Vec& rate) {
        State m;
        m.q = std::min(a.q, b.q);
        m.begin = std::min(a.begin, b.begin);
        m.hi = std::max(a.hi, b.hi);
        for (int c = 0; c < 4; ++c)
            m.v[c] =
                std::max(a.v[c] - rate[c] * (a.q - m.q) / 3600.0, b.v[c] - rate[c] * (b.q - m.q) / 3600.0);
        return m;
    }
    // What a merge gives away, in hours of production.
    static double loss(const State& a, const State& b, const Vec& rate) {
        const State m = merged(a, b, rate);
        double worst = 0;
        for (const State* s : {&a, &b})
            for (int c = 0; c < 4; ++c) {
                const double extra = m.v[c] + rate[c] * (s->q - m.q) / 3600.0 - s->v[c];
                worst = std::max(worst, rate[c] > 0 ? extra / rate[c] : extra * 1e6);
            }
        return worst + (std::max(a.q, b.q) - m.q) / 3600.0 * 1e-3;
    }
    // Fewer states per point on a large lattice: the time stays in bounds.
    std::size_t statesAt(std::size_t points) const {
        return std::clamp<std::size_t>(kWork * widen_ / std::max<std::size_t>(points, 1), 2,
                                       open_ ? 4 : kKeep * widen_);
    }

    // Adds `s` to the states kept at a point; beyond twice `most` of them they are merged down
    // to `most`. The composer's walk merges at once, neighbours only.
    void keep(State* set, std::uint8_t& n, const State& s, const Vec& rate, std::size_t most) const {
        for (std::uint8_t i = 0; i < n; ++i)
            if (covers(set[i], s, rate)) return;
        std::uint8_t w = 0;
        for (std::uint8_t i = 0; i < n; ++i)
            if (!covers(s, set[i], rate)) set[w++] = set[i];
        n = w;
        // Sorted by q: the merge takes two neighbours.
        std::uint8_t at = n;
        while (at > 0 && set[at - 1].q > s.q) {
            set[at] = set[at - 1];
            --at;
        }
        set[at] = s;
        ++n;
        if (n > (eager_ ? most : 2 * most)) reduce(set, n, rate, most);
    }
    // Merges pairs near each other in time (a few places apart), least loss first, until at
    // most `most` states are left.
    void reduce(State* set, std::uint8_t& n, const Vec& rate, std::size_t most) const {
        if (n <= most) return;
        const int near = eager_ ? 1 : 4;
        std::array<double, 256> lost{};
        std::array<std::uint8_t, 256> with{};
        auto look = [&](int i) {
            lost[i] = 1e300;
            for (int j = i + 1; j < n && j <= i + near; ++j)
                if (const double l = loss(set[i], set[j], rate); l < lost[i]) {
                    lost[i] = l;
                    with[i] = static_cast<std::uint8_t>(j);
                }
        };
        for (int i = 0; i + 1 < n; ++i)
            look(i);
        while (n > most) {
            int bi = 0;
            for (int i = 1; i + 1 < n; ++i)
                if (lost[i] < lost[bi]) bi = i;
            const int bj = with[bi];
            set[bi] = merged(set[bi], set[bj], rate);
            for (int i = bj; i + 1 < n; ++i) {
                set[i] = set[i + 1];
                lost[i] = lost[i + 1];
                with[i] = static_cast<std::uint8_t>(with[i + 1] - 1);
            }
            --n;
            // The merged state, those that could pair with it, and those whose near places
            // now reach one further.
            for (int i = std::max(0, bi - near); i < bj && i < n; ++i)
                look(i);
            lost[n - 1] = 1e300;
        }
    }

    // One phase from the states `entering` (at its start). Leaves the states entering the next
    // phase there; for the final phase returns the goal's earliest figure.
    std::optional<double> phase(std::size_t j, const std::array<std::int64_t, kUnitCount>& below,
                                std::vector<State>& entering, const OptimiseGoal* goal,
                                const std::array<std::int64_t, kUnitCount>& need) {
        const Segment& seg = segments_[j];
        if (!open_) {
            // Every unit of this segment starts before the next event, and so before any later
            // segment's factory level has started: the factories stand at most at the levels
            // this segment reaches, and a level's time is fixed at its start.
            std::array<std::int64_t, kUnitCount> reach{};
            for (std::size_t u = 0; u < kUnitCount; ++u)
                reach[u] = below[u] + seg.count[u];
            times_.factoriesAt(reach);
        }
        std::array<std::int64_t, kDims> lo{}, size{};
        std::size_t points = 1;
        for (int d = 0; d < kDims; ++d) {
            const auto u = static_cast<std::size_t>(kDimUnit[d]);
            lo[d] = below[u];
            size[d] = seg.count[u] + 1 + extra_[d];
            if (static_cast<std::size_t>(size[d]) > kMaxStates / 3 / points) return std::nullopt;
            points *= static_cast<std::size_t>(size[d]);
        }
        const double satellites =
            static_cast<double>(below[static_cast<std::size_t>(UnitId::Solarsatellit)] +
                                seg.count[static_cast<std::size_t>(UnitId::Solarsatellit)]);
        const bool entryGoal = goal && goal->kind == OptimiseGoal::Kind::EntryFinish;
        const auto goalUnit = entryGoal ? static_cast<std::size_t>(goal->unit) : 0;
        int goalDim = -1;
        std::int64_t goalLevel = 0;
        if (entryGoal) {
            goalLevel = start_[goalUnit] + goal->occurrence;
            for (int d = 0; d < kDims; ++d)
                if (kDimUnit[d] == goal->unit) goalDim = d;
        }
        auto isDim = [](UnitId id) {
            return std::find(std::begin(kDimUnit), std::end(kDimUnit), id) != std::end(kDimUnit);
        };
        // What the rest of the segment costs and how long its buildings keep the queue busy; for
        // the entry goal only what the goal's entry waits for, the entry itself apart.
        Vec others{};
        double queueWork = 0;
        std::int64_t queued = 0;
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            const auto id = static_cast<UnitId>(u);
            std::int64_t n = seg.count[u];
            if (entryGoal) {
                n = std::clamp<std::int64_t>(start_[u] + need[u] - below[u], 0, seg.count[u]);
                if (u == goalUnit) n = std::max<std::int64_t>(0, n - 1);
            }
            for (std::int64_t l = below[u] + 1; l <= below[u] + n; ++l) {
                if (unitKind(id).queue == 'G') {
                    queueWork += static_cast<double>(times_.atLeast(id, l));
                    ++queued;
                }
                if (isDim(id)) continue;
                const Vec p = priceOf(id, l);
                for (int c = 0; c < 4; ++c)
                    others[c] += p[c];
            }
        }
        std::array<std::int64_t, kDims> needAt = lo;
        if (entryGoal)
            for (int d = 0; d < kDims; ++d) {
                const auto u = static_cast<std::size_t>(kDimUnit[d]);
                needAt[d] = std::clamp<std::int64_t>(start_[u] + need[u], lo[d], lo[d] + size[d] - 1);
                if (d == goalDim) needAt[d] = goalLevel - 1;
            }
        std::array<std::size_t, kDims> stride{};
        stride[3] = 1;
        for (int d = 2; d >= 0; --d)
            stride[d] = stride[d + 1] * static_cast<std::size_t>(size[d + 1]);
        const std::size_t most = statesAt(points);
        const std::size_t slots = 2 * most + 1;
        std::vector<State> at(points * slots);
        std::vector<std::uint8_t> count(points, 0);
        std::array<std::int64_t, kDims> lv{};
        // The rates at every point. The walk builds each level as soon as it can, which is
        // best only where no level lowers a rate; the run's energy factor may (a mine's level
        // leaves less energy for the others), so with it each point takes the most of every
        // point below it as well.
        std::vector<Vec> rateAt(points);
        for (std::size_t i = 0; i < points; ++i) {
            std::size_t rest = i;
            for (int d = 0; d < kDims; ++d) {
                lv[d] = lo[d] + static_cast<std::int64_t>(rest / stride[d]);
                rest %= stride[d];
            }
            rateAt[i] = rates(lv, seg, satellites);
            if (!shared_) continue;
            if (i == 0 && j == 0 && plan_.startState.gebaeude) {
                // The level of the start state's building job is not there before the job ends,
                // and nothing else is built before: until then the level below it works.
                for (int d = 0; d < kDims; ++d) {
                    if (kDimUnit[d] != plan_.startState.gebaeude->unit || lv[d] == 0) continue;
                    std::array<std::int64_t, kDims> below = lv;
                    --below[d];
                    const Vec r = rates(below, seg, satellites);
                    for (int c = 0; c < 4; ++c)
                        rateAt[0][c] = std::max(rateAt[0][c], r[c]);
                }
            }
            for (int d = 0; d < kDims; ++d)
                if (lv[d] > lo[d])
                    for (int c = 0; c < 4; ++c)
                        rateAt[i][c] = std::max(rateAt[i][c], rateAt[i - stride[d]][c]);
        }
        for (const State& s : entering)
            keep(&at[0], count[0], s, rateAt[0], most);
        entering.clear();
        double best = 1e300; // the entry goal's earliest finish
        for (std::size_t i = 0; i < points; ++i) {
            if (count[i] == 0) continue;
            std::size_t rest = i;
            for (int d = 0; d < kDims; ++d) {
                lv[d] = lo[d] + static_cast<std::int64_t>(rest / stride[d]);
                rest %= stride[d];
            }
            const Vec& rate = rateAt[i];
            reduce(&at[i * slots], count[i], rate, most);
            bool meetsNeed = true;
            for (int d = 0; d < kDims; ++d)
                if (lv[d] < needAt[d]) meetsNeed = false;
            const State* here = &at[i * slots];
            // What each next level costs, takes and yields, the same for every state here.
            struct Step {
                bool open = false;
                Vec price{}, after{};
                double build = 0;
            };
            std::array<Step, kDims> step{};
            for (int d = 0; d < kDims; ++d) {
                if (lv[d] + 1 >= lo[d] + size[d]) continue;
                Step& st = step[static_cast<std::size_t>(d)];
                st.open = true;
                st.price = priceOf(kDimUnit[d], lv[d] + 1);
                st.build = static_cast<double>(times_.atLeast(kDimUnit[d], lv[d] + 1));
                st.after = rateAt[i + stride[d]];
            }
            for (std::uint8_t si = 0; si < count[i]; ++si) {
                const State& s = here[si];
                if (entryGoal && goalDim < 0 && meetsNeed) {
                    // The goal's entry and what it waits for, paid from here.
                    const UnitId g = goal->unit;
                    Vec cost = others;
                    const Vec p = priceOf(g, goalLevel);
                    for (int c = 0; c < 4; ++c)
                        cost[c] += p[c];
                    if (const std::optional<double> w = wait(s, cost, rate)) {
                        double begin =
                            unitKind(g).queue == 'G' || *w > 0 ? awake(s.q + *w, *w > 0) : s.q - gap_;
                        if (unitKind(g).queue == 'G') begin = std::max(begin, s.begin + queueWork);
                        best = std::min(best, std::max(begin, s.begin) +
                                                  static_cast<double>(times_.atLeast(g, goalLevel)));
                    }
                }
                for (int d = 0; d < kDims; ++d) {
                    const Step& st = step[static_cast<std::size_t>(d)];
                    if (!st.open) continue;
                    const Vec& price = st.price;
                    const std::optional<double> w = wait(s, price, rate);
                    if (!w) continue;
                    const double build = st.build;
                    const double begin = awake(s.q + *w, *w > 0);
                    State n = s;
                    pass(n, rate, *w + (begin - (s.q + *w)) + build); // the wait, the sleep, the build
                    for (int c = 0; c < 4; ++c)
                        n.v[c] -= price[c];
                    if (d == goalDim && lv[d] + 1 == goalLevel && meetsNeed)
                        best = std::min(best, begin + build);
                    const Vec& after = st.after;
                    pass(n, after, gap_);
                    n.q = begin + build + gap_;
                    if (n.q > limit_) continue;
                    const std::size_t t = i + stride[d];
                    keep(&at[t * slots], count[t], n, after, most);
                }
            }
        }
        if (entryGoal) return best < 1e299 ? std::optional<double>(best) : std::nullopt;
        for (int d = 0; d < kDims; ++d)
            lv[d] = lo[d] + size[d] - 1;
        const Vec& rate = rateAt[points - 1];
        // Everything the later phases cost: once the stocks hold that, waiting longer for the
        // next event cannot help.
        Vec later{};
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            const auto& cum = paidUpTo_[u];
            const auto at = [&](std::int64_t level) {
                return cum[static_cast<std::size_t>(std::clamp<std::int64_t>(
                    level - start_[u], 0, static_cast<std::int64_t>(cum.size()) - 1))];
            };
            const Vec& all = cum.back();
            const Vec& done = at(below[u] + seg.count[u]);
            for (int c = 0; c < 4; ++c)
                later[c] += all[c] - done[c];
        }
        const bool final = goal != nullptr;
        if (final) {
            // The last finish: of the last mine or plant level, of the last building, or of the
            // last entry, which starts no earlier than everything is paid. That last start is
            // a mine or plant level, paid with the rest from the state before it, or another
            // entry, paid after the last level is done.
            double shortestOther = -1;
            bool anyOther = false;
            for (std::size_t u = 0; u < kUnitCount; ++u) {
                const auto id = static_cast<UnitId>(u);
                if (isDim(id) || seg.count[u] == 0) continue;
                anyOther = true;
                for (std::int64_t l = below[u] + 1; l <= below[u] + seg.count[u]; ++l) {
                    const double t = static_cast<double>(times_.atLeast(id, l));
                    if (shortestOther < 0 || t < shortestOther) shortestOther = t;
                }
            }
            auto finishAt = [&](std::size_t node, const std::array<std::int64_t, kDims>& lvn) {
                const Vec& rate = rateAt[node];
                double levelsDone = 1e300, lastStart = 1e300;
                const State* here = &at[node * slots];
                for (std::uint8_t si = 0; si < count[node]; ++si) {
                    const State& s = here[si];
                    double done = s.q - gap_;
                    if (queued > 0)
                        done =
                            std::max(done, s.begin + queueWork + static_cast<double>(queued) * gap_ - gap_);
                    levelsDone = std::min(levelsDone, done);
                    if (!anyOther) continue;
                    const std::optional<double> w = wait(s, others, rate);
                    if (!w) continue;
                    lastStart = std::min(lastStart, *w > 0 ? awake(s.q + *w, true) + shortestOther : done);
                }
                for (int d = 0; d < kDims; ++d) {
                    if (lvn[d] <= lo[d]) continue;
                    const std::size_t p = node - stride[d];
                    const Vec& before = rateAt[p];
                    Vec cost = others;
                    const Vec price = priceOf(kDimUnit[d], lvn[d]);
                    for (int c = 0; c < 4; ++c)
                        cost[c] += price[c];
                    const double build = static_cast<double>(times_.atLeast(kDimUnit[d], lvn[d]));
                    for (std::uint8_t si = 0; si < count[p]; ++si)
                        if (const std::optional<double> w = wait(at[p * slots + si], cost, before))
                            lastStart = std::min(lastStart, awake(at[p * slots + si].q + *w, *w > 0) + build);
                }
                if (levelsDone > 1e299) return 1e300;
                return lastStart > 1e299 ? levelsDone : std::max(levelsDone, lastStart);
            };
            if (!open_) {
                const double e = finishAt(points - 1, lv);
                return e < 1e299 ? std::optional<double>(e) : std::nullopt;
            }
            // Any point with the levels the list must reach may be the end; a walk past the
            // last extra level of a mine ends no sooner than it got there.
            double end = 1e300;
            for (std::size_t i = 0; i < points; ++i) {
                if (count[i] == 0) continue;
                std::size_t rest = i;
                bool enough = true, edge = false;
                for (int d = 0; d < kDims; ++d) {
                    lv[d] = lo[d] + static_cast<std::int64_t>(rest / stride[d]);
                    rest %= stride[d];
                    if (lv[d] < lo[d] + seg.count[static_cast<std::size_t>(kDimUnit[d])]) enough = false;
                    if (extra_[d] > 0 && lv[d] == lo[d] + size[d] - 1) edge = true;
                }
                if (enough) end = std::min(end, finishAt(i, lv));
                if (edge)
                    for (std::uint8_t si = 0; si < count[i]; ++si)
                        end = std::min(end, at[i * slots + si].q - gap_);
            }
            return end < 1e299 ? std::optional<double>(end) : std::nullopt;
        }
        struct Ray {
            double from, full, end; // end: the moment beyond which this case cannot be
            Vec v;
        };
        const double span = j < span_.size() ? span_[j] : 1e300;
        std::vector<Ray> rays;
        const State* here = &at[(points - 1) * slots];
        for (std::uint8_t si = 0; si < count[points - 1]; ++si) {
            State s = here[si];
            // The rest of the segment paid, and every building of it done.
            const std::optional<double> w = wait(s, others, rate);
            if (!w) continue;
            const double paid = awake(s.q + *w, *w > 0);
            const double queueFree = s.begin + queueWork + static_cast<double>(queued) * gap_;
            const double next = std::max({s.q, paid, queueFree});
            pass(s, rate, next - s.q);
            for (int c = 0; c < 4; ++c)
                s.v[c] -= others[c];
            s.q = next;
            // The next event may come later; the stocks grow at this phase's rates meanwhile.
            // Until the stocks hold all that is still to pay: a later event gains nothing more.
            // A stock that does not grow gains nothing by waiting.
            double full = 0;
            for (int c = 0; c < 4; ++c)
                if (const double lack = later[c] - s.v[c]; lack > 0 && rate[c] > 0)
                    full = std::max(full, lack * 3600.0 / rate[c]);
            constexpr double kLongest = 3e8;
            if (full > kLongest) {
                full = kLongest;
                tail_ = std::min(tail_, next + kLongest); // no figure comes before that event
            }
            // Without a start that waited for resources the segment ended within its span of
            // the phase's start.
            rays.push_back({next, full, std::min(next + full, s.hi + span), s.v});
        }
        // The next event may come at any moment of these rays: from each ray's start the stocks
        // grow alike. A few states stand for all moments: each as early as the first moment of
        // its stretch and as rich as the best ray is by its end. The stretches grow longer
        // with the delay; beyond the last one, waiting gains nothing.
        if (rays.empty()) return 0.0;
        // Two cases. Either no start of the segment waited for resources: then the event came
        // within the span of the phase's start. Or one did, the last of them at W: right after
        // it that resource's stock was all but spent, and the event came within the span of W;
        // its stock is then at most what the mine made meanwhile.
        Vec cost = others;
        for (int d = 0; d < kDims; ++d)
            for (std::int64_t l = lo[d] + 1; l < lo[d] + size[d] - extra_[d]; ++l) {
                const Vec p = priceOf(kDimUnit[d], l);
                for (int c = 0; c < 3; ++c)
                    cost[c] += p[c];
            }
        std::array<double, 3> cap{};
        for (int r = 0; r < 3; ++r)
            cap[r] = rate[r] * (span + 2 * gap_) / 3600.0 + 2.0;
        auto stretches = [&](int kind, int n) {
            double first = 1e300, latest = 0;
            for (const Ray& r : rays) {
                const double end = kind == 0 ? r.end : r.from + r.full;
                if (end < r.from) continue;
                first = std::min(first, r.from);
                latest = std::max(latest, end);
            }
            if (first > 1e299) return;
            latest = std::max(first, std::min(latest, limit_));
            auto envelope = [&](double t) {
                Vec v{};
                for (int c = 0; c < 4; ++c)
                    v[c] = -1e300;
                for (const Ray& r : rays) {
                    const double end = kind == 0 ? r.end : 1e300;
                    if (r.from > t || end < r.from) continue;
                    const double upTo = std::min(t, end);
                    for (int c = 0; c < 4; ++c)
                        v[c] = std::max(v[c], r.v[c] + rate[c] * (upTo - r.from) / 3600.0);
                }
                if (kind > 0 && kind < 4) { // 4: whole and uncapped
                    const int r = kind - 1;
                    v[r] = std::min(v[r], cap[r]);
                    double all = 0;
                    for (int c = 0; c < 3; ++c)
                        all += weight_[c] * v[c];
                    v[3] = std::min(v[3], all);
                }
                return v;
            };
            for (int x = 0; x <= n; ++x) {
                const double f = n == 0 ? 0.0 : static_cast<double>(x * x) / (n * n);
                const double g = x == n ? 1.0 : static_cast<double>((x + 1) * (x + 1)) / (n * n);
                State e;
                e.q = first + (latest - first) * f;
                e.begin = e.q;
                e.hi = first + (latest - first) * g;
                e.v = envelope(e.hi);
                entering.push_back(e);
            }
        };
        // As many as the next phase keeps at its first point, so that none are merged there.
        std::size_t nextPoints = 1;
        for (int d = 0; d < kDims; ++d)
            nextPoints *= static_cast<std::size_t>(
                segments_[j + 1].count[static_cast<std::size_t>(kDimUnit[d])] + 1 + extra_[d]);
        const int n = static_cast<int>(statesAt(nextPoints) * thin_);
        if (span > 1e299) {
            stretches(0, n - 1);
            return 0.0;
        }
        // Without the limit of the first case nothing is cut off.
        bool cut = false;
        std::array<double, 3> reach{};
        for (const Ray& r : rays) {
            if (r.end < r.from + r.full) cut = true;
            for (int c = 0; c < 3; ++c)
                reach[c] = std::max(reach[c], r.v[c] + rate[c] * r.full / 3600.0);
        }
        // Any resource the segment pays for may be the one its last waiting start waited for:
        // that case keeps each ray whole. Where its cap lies above what any ray reaches, the
        // case is the rays whole and uncapped, which holds every other case.
        std::array<bool, 3> caps{};
        int kinds = 1;
        for (int r = 0; r < 3; ++r) {
            if (!cut || !(cost[r] > 0)) continue;
            if (!(cap[r] < reach[r])) {
                stretches(4, n - 1);
                return 0.0;
            }
            caps[r] = true;
            ++kinds;
        }
        if (kinds == 1) {
            stretches(0, n - 1);
            return 0.0;
        }
        const int each = std::max(1, n / kinds);
        stretches(0, each - 1);
        for (int r = 0; r < 3; ++r)
            if (caps[r]) stretches(r + 1, each - 1);
        return 0.0;
    }

    const RunPlan& plan_;
    BuildTimes& times_;
    double gap_ = 1, speed_ = 1, energySlack_ = 0, steps_ = 0, tail_ = 1e300, limit_ = 1e300;
    std::array<std::int64_t, kUnitCount> start_{};
    std::vector<Segment> segments_;
    std::array<double, 3> perEnergy_{}, base_{}, weight_{};
    std::array<std::vector<double>, kDims> power_;
    bool open_ = false, anyEnergy_ = false, eager_ = false, shared_ = false;
    std::array<std::vector<Vec>, kUnitCount> paidUpTo_; // by unit: prices up to start + index
    std::array<std::int64_t, kDims> extra_{};
    std::vector<std::pair<double, double>> sleep_; // (start + slack, end], sorted, apart
    std::vector<double> span_;                     // by segment
    std::size_t widen_ = 1, thin_ = 1;
};

// Per segment between the factor events, a time the run cannot pass from the segment's event,
// or from any start of it, without a start that waits for resources: every other start waits
// only for the one before it, for its queue (the jobs running then and the segment's own, each
// at its longest), for the end of a sleep period, or for the job of a prerequisite.
std::vector<double> spansOf(const RunPlan& plan, double slack) {
    BuildTimes slow(plan);
    slow.slowest(plan);
    const double k = static_cast<double>(std::max<std::int64_t>(0, plan.klickPuffer));
    double fixed = slack + 4 * k + 10;
    for (const cSchlafzeit& p : plan.sleep.periods())
        fixed += static_cast<double>(std::max<std::int64_t>(0, p.Endzeit.secs - p.Startzeit.secs)) + 1;
    for (const auto& job : {plan.startState.gebaeude, plan.startState.forschung, plan.startState.werft})
        if (job) fixed += static_cast<double>(std::max<std::int64_t>(0, job->remaining)) + 1;
    std::array<std::int64_t, kUnitCount> level{};
    for (std::size_t u = 0; u < kUnitCount; ++u)
        level[u] = startLevel(plan, static_cast<UnitId>(u));
    std::array<double, 3> longest{}; // per queue: the longest job so far
    std::vector<double> out;
    double own = 0;
    auto close = [&] { out.push_back(fixed + own + longest[0] + longest[1] + longest[2]); };
    for (const PlanEntry& e : plan.entries) {
        if (!e.isUnit()) {
            close();
            own = 0;
            continue;
        }
        const auto u = static_cast<std::size_t>(e.unit);
        const double t = static_cast<double>(slow.atMost(e.unit, ++level[u]));
        own += t + 2 + 3 * k;
        const char q = unitKind(e.unit).queue;
        double& l = longest[queueIndex(q)];
        l = std::max(l, t + 2 + k);
    }
    close();
    return out;
}

} // namespace

std::optional<std::int64_t> lowerBound(const RunPlan& plan, const OptimiseGoal& goal, bool debtAllowed,
                                       std::optional<std::int64_t> reached) {
    if (plan.entries.empty()) return std::nullopt;
    BuildTimes times(plan);
    std::array<std::int64_t, kUnitCount> count{};
    for (const PlanEntry& e : plan.entries)
        if (e.isUnit()) ++count[static_cast<std::size_t>(e.unit)];
    // need[u]: how many entries of u (the first ones) the goal's figure must wait for.
    std::array<std::int64_t, kUnitCount> need{};
    std::optional<char> onlyQueue;
    if (goal.kind == OptimiseGoal::Kind::Duration) {
        need = count;
    } else {
        const auto t = static_cast<std::size_t>(goal.unit);
        if (goal.occurrence < 1 || goal.occurrence > count[t]) return std::nullopt;
        need[t] = goal.occurrence;
        onlyQueue = unitKind(goal.unit).queue;
        // Entries the dragging rules put before the goal's entry; repeated until nothing grows
        // (requirement chains are a few steps deep).
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t u = 0; u < kUnitCount; ++u) {
                if (need[u] == 0) continue;
                const HintRule& rule = unitKind(static_cast<UnitId>(u)).hint;
                for (std::uint8_t r = 0; r < rule.reqCount; ++r) {
                    const auto q = static_cast<std::size_t>(rule.reqs[r].unit);
                    // The planet already has some of the levels.
                    const std::int64_t want = std::clamp<std::int64_t>(
                        rule.reqs[r].level - startLevel(plan, static_cast<UnitId>(q)), 0, count[q]);
                    if (want > need[q]) {
                        need[q] = want;
                        grew = true;
                    }
                }
            }
        }
    }
    // Every start comes a click buffer after its moment; an entry of a queue is due no earlier
    // than one second and a click buffer after the one before it in that queue finishes, and
    // starts a click buffer later still.
    const std::int64_t k = std::max<std::int64_t>(0, plan.klickPuffer);
    const std::int64_t gap = 1 + 2 * k;
    // Each level at the factory levels its stretch between two events reaches at the most:
    // the levels of a unit are built in the order of the stretches its entries lie in.
    std::array<std::int64_t, 3> sum{}, n{};
    {
        BuildTimes stretch(plan);
        std::array<std::int64_t, kUnitCount> level{}, reach{};
        for (std::size_t u = 0; u < kUnitCount; ++u)
            level[u] = reach[u] = startLevel(plan, static_cast<UnitId>(u));
        std::array<std::int64_t, kUnitCount> seen{};
        std::size_t from = 0;
        for (std::size_t i = 0; i <= plan.entries.size(); ++i) {
            if (i < plan.entries.size() && plan.entries[i].isUnit()) {
                ++reach[static_cast<std::size_t>(plan.entries[i].unit)];
                continue;
            }
            stretch.factoriesAt(reach);
            for (; from < i; ++from) {
                const PlanEntry& e = plan.entries[from];
                if (!e.isUnit()) continue;
                const auto u = static_cast<std::size_t>(e.unit);
                ++level[u];
                if (++seen[u] > need[u]) continue;
                const char queue = unitKind(e.unit).queue;
                if (onlyQueue && *onlyQueue != queue) continue;
                const int q = queueIndex(queue);
                sum[q] = satAdd(sum[q], stretch.atLeast(e.unit, level[u]));
                ++n[q];
            }
            from = i + 1;
        }
    }
    std::int64_t best = 0;
    for (int q = 0; q < 3; ++q)
        if (n[q] > 0) best = std::max(best, satAdd(satAdd(sum[q], k), satMul(n[q] - 1, gap)));
    // The clock goes back a second for each start whose deuterium has no source yet (a waiting
    // time of -1), and by up to a click buffer when a finish falls inside the click buffer of a
    // start before it.
    const std::int64_t dips = dipUnits([&](std::size_t u) { return count[u]; });
    const std::int64_t steps = stepsOf(static_cast<std::int64_t>(plan.entries.size()));
    const std::int64_t backwards = clockBackwards(steps, k, dips);

    // Resources: when no stock may go below 0, the entries the figure waits for cannot all be
    // paid before the mines, at their best, have made what the start stocks lack. The clock
    // ran forward by at least that time, less what it went back on the way.
    std::int64_t byResources = 0;
    if (!debtAllowed) {
        std::array<double, 3> cost{};
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            const auto id = static_cast<UnitId>(u);
            for (std::int64_t l = 1; l <= need[u]; ++l) {
                const auto p = times.price(id, startLevel(plan, id) + l);
                for (int r = 0; r < 3; ++r)
                    cost[r] += static_cast<double>(p[r]);
            }
        }
        const MineCurves curves(times, plan, times.top());
        double seconds = 0, slack = 0;
        for (int r = 0; r < 3; ++r) {
            const std::optional<double> at = curves.earliest(r, cost[r]);
            if (!at) continue; // no claim: the plan cannot pay at all
            seconds = std::max(seconds, *at);
            // Each of the run's steps rounds the stock's increment to the fourth decimal: at the
            // slowest rate that is worth this many seconds.
            if (const double slowest = curves.slowest(r); slowest > 0)
                slack = std::max(slack, static_cast<double>(steps) * 0.00005 * 3600.0 / slowest);
        }
        if (seconds > 0 && seconds < 4e18) {
            // Two seconds for the rounding of the stocks' increments, and the steps' rounding.
            byResources = static_cast<std::int64_t>(std::floor(seconds - std::ceil(slack))) - backwards - 2;
            if (goal.kind == OptimiseGoal::Kind::Duration)
                byResources -= k; // the total may end a click buffer before the last start
            else
                byResources += times.atLeast(
                    goal.unit, entryLevel(startCounters(plan.startState), goal.unit, goal.occurrence));
        }
    }
    // The same, phase by phase, with the mines and the solar plant built level by level.
    // Twice where it can tell: once merging states at once with their neighbours, once with
    // the cases of how an event can come late (which split the states kept and so can come out
    // lower elsewhere) and merging in batches, on a thread of its own. Both are bounds; the
    // higher one counts.
    std::int64_t byPhases = 0;
    if (!debtAllowed) {
        const double slack = static_cast<double>(satAdd(backwards, 2));
        auto walk = [&](bool cases) -> std::int64_t {
            BuildTimes own(plan);
            Phases phases(plan, own);
            if (reached) phases.limit(static_cast<double>(satAdd(satAdd(*reached, backwards), k + 3)));
            phases.sleepPeriods(plan.sleep, plan.start, slack);
            phases.shareEnergy();
            if (!cases) phases.eager();
            if (cases) {
                phases.spans(spansOf(plan, slack));
                // The cases split the states kept; on short lists, where the walk is quick, it
                // keeps twice as many.
                if (plan.entries.size() <= 64) phases.widen(Phases::kMostWiden);
                phases.thinStretches(16);
            }
            const std::optional<double> at = phases.earliest(goal, need);
            if (!at || !(*at > 0) || *at >= 4e18) return 0;
            std::int64_t b = static_cast<std::int64_t>(std::floor(*at)) - backwards - 2;
            if (goal.kind == OptimiseGoal::Kind::Duration) b -= k;
            return b;
        };
        bool events = false;
        for (const PlanEntry& e : plan.entries)
            if (!e.isUnit()) events = true;
        // A start that waits until something changes (no source of a resource it needs) may
        // wait 10^8 seconds: only an order known to end sooner rules that out.
        if (events && reached && satAdd(*reached, backwards) < 100'000'000) {
            std::future<std::int64_t> late = beside([&walk] { return walk(true); });
            byPhases = walk(false);
            byPhases = std::max(byPhases, late.get());
        } else {
            byPhases = walk(false);
        }
    }
    if (goal.kind == OptimiseGoal::Kind::Duration) best -= dips; // the total is the clock at the end
    best = std::max<std::int64_t>({0, best, byResources, byPhases});
    return best;
}

std::int64_t composeEconomyBound(const RunPlan& plan, const UnitCounters& from, const UnitCounters& to) {
    BuildTimes times(plan);
    times.fastest();
    constexpr std::int64_t kExtra = 12;
    Phases phases(plan, times, from, to, kExtra);
    const std::optional<double> at = phases.earliest(OptimiseGoal::duration(), {});
    if (!at || !(*at > 0) || *at >= 4e18) return 0;
    // The clock's dips, as above, for a list of the required entries and the extra levels.
    const auto required = [&](std::size_t u) {
        return std::max<std::int64_t>(0, to[u] - std::max<std::int64_t>(0, from[u]));
    };
    std::int64_t entries = 3 * kExtra + 3;
    for (std::size_t u = 0; u < kUnitCount; ++u)
        entries = satAdd(entries, required(u));
    const std::int64_t k = std::max<std::int64_t>(0, plan.klickPuffer);
    const std::int64_t backwards = clockBackwards(stepsOf(entries), k, dipUnits(required));
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(*at)) - backwards - 2 - k);
}

} // namespace pw
