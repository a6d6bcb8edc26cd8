#include "optimise/Bound.h"
#include "buildlist/BuildList.h"
#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include "util/Numeric.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pw {

namespace {

// The level a unit stands at before the list's first entry of it (with a job of it finished).
std::int64_t startLevel(const RunPlan& plan, UnitId id) {
    return std::max<std::int64_t>(0, startCounters(plan.startState)[static_cast<std::size_t>(id)]);
}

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
        auto byte = [](std::int64_t v) {
            return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
        };
        g_.RoboterfabrikStufe = byte(top[static_cast<std::size_t>(UnitId::RoboterFabrik)]);
        g_.WerftStufe = byte(top[static_cast<std::size_t>(UnitId::RaumschiffWerft)]);
        g_.ForschungslaborStufe = byte(top[static_cast<std::size_t>(UnitId::Forschungslabor)]);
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
        const double t = u.GetUpgradeTime();
        if (!(t > 0)) return 0;
        if (t > 1e15) return static_cast<std::int64_t>(1e15);
        return static_cast<std::int64_t>(std::floor(t));
    }

    const std::array<std::int64_t, kUnitCount>& top() const { return top_; }

  private:
    GlobaleVariablen g_;
    Units units_;
    std::array<std::int64_t, kUnitCount> top_{};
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

} // namespace

std::optional<std::int64_t> lowerBound(const RunPlan& plan, const OptimiseGoal& goal, bool debtAllowed) {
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
    std::int64_t best = 0;
    for (char queue : {'G', 'F', 'W'}) {
        if (onlyQueue && *onlyQueue != queue) continue;
        std::int64_t sum = 0, n = 0;
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            const auto id = static_cast<UnitId>(u);
            if (unitKind(id).queue != queue) continue;
            for (std::int64_t l = 1; l <= need[u]; ++l)
                sum = satAdd(sum, times.atLeast(id, startLevel(plan, id) + l));
            n += need[u];
        }
        if (n > 0) best = std::max(best, satAdd(satAdd(sum, k), satMul(n - 1, gap)));
    }
    // The clock goes back a second for each start whose deuterium has no source yet (a waiting
    // time of -1), and by up to a click buffer when a finish falls inside the click buffer of a
    // start before it.
    std::int64_t dips = 0;
    for (std::size_t u = 0; u < kUnitCount; ++u) {
        const UnitKind& kind = unitKind(static_cast<UnitId>(u));
        if (kind.aDeuterium > 0 && kind.deut == DeutCheck::PlantAndMine) dips += count[u];
    }
    const auto steps = static_cast<std::int64_t>(2 * plan.entries.size() + 3);
    const std::int64_t backwards = satMul(steps, satAdd(satAdd(k, 1), dips));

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
    if (goal.kind == OptimiseGoal::Kind::Duration) best -= dips; // the total is the clock at the end
    best = std::max<std::int64_t>({0, best, byResources});
    return best;
}

} // namespace pw
