// The lower bound of a composition. Two claims, the larger holds:
// - Queues: the building queue works the robotics factory's levels (each at the level before
//   it), the shipyard's and the lab's levels and every other building the targets need, one
//   after another; the shipyard's upgrades and its ships (satellites aside) take turns, as do
//   the lab's upgrades and research. Every level counts at least as long as at the final
//   factory levels, and the best choice of those levels is taken.
// - Resources: what the targets need beyond the start stocks, plus what the extra mine levels
//   cost, must be made by the mines, at most at their final output.
// - Economy: the mines themselves must first be paid and built, level by level
//   (optimise/Bound.h).
#include "compose/Composer.h"
#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include "optimise/Bound.h"
#include "util/Numeric.h"
#include <algorithm>
#include <cmath>

namespace pw {
namespace {

constexpr std::int64_t kNoBound = INT64_MAX / 4;

class Times {
  public:
    explicit Times(const RunPlan& plan) : units_(g_) {
        g_.Speedfaktor = plan.speedX2 ? 2 : 1;
        g_.MaxTemperatur = plan.temperature;
        g_.Produktionsfaktor = Currency::fromWhole(1);
    }
    // Whole seconds the level `level` of `id` takes at least with these factory levels.
    std::int64_t of(UnitId id, std::int64_t level, std::int64_t robo, std::int64_t werft, std::int64_t lab) {
        g_.RoboterfabrikStufe = byte(robo);
        g_.WerftStufe = byte(werft);
        g_.ForschungslaborStufe = byte(lab);
        Unit& u = units_[id];
        u.Stufe = std::max<std::int64_t>(0, level - 1);
        const double t = u.GetUpgradeTime();
        if (!(t > 0)) return 0;
        return t > 1e15 ? static_cast<std::int64_t>(1e15) : static_cast<std::int64_t>(std::floor(t));
    }
    std::array<std::int64_t, 3> price(UnitId id, std::int64_t level) const {
        const Unit& u = units_[id];
        const std::int64_t from = std::max<std::int64_t>(0, level - 1);
        return {u.KostenMetall(from), u.KostenKristall(from), u.KostenDeuterium(from)};
    }
    // The mine's output per hour at a level, at full energy.
    double rate(UnitId mine, std::int64_t level) const {
        return units_[mine].GetProduktion(level, 1.0f).toDouble();
    }

  private:
    static std::uint8_t byte(std::int64_t v) {
        return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
    }
    GlobaleVariablen g_;
    Units units_;
};

struct Need {
    UnitCounters from{}, to{}; // each unit's levels from+1..to are built by the list
};

std::int64_t queueBound(const RunPlan& plan, const Need& n, Times& times) {
    const std::int64_t k = std::max<std::int64_t>(0, plan.klickPuffer);
    const std::int64_t gap = 1 + 2 * k;
    const StartState& st = plan.startState;
    // The first start of a queue: a click buffer after second 0, or after its running job.
    auto first = [&](const std::optional<QueueJob>& job) {
        return job ? satAdd(std::max<std::int64_t>(0, job->remaining), 1 + 2 * k) : k;
    };
    auto idx = [](UnitId id) { return static_cast<std::size_t>(id); };
    auto levels = [&](UnitId id, std::int64_t upTo, auto timeOf) {
        const std::int64_t from = n.from[idx(id)];
        if (upTo <= from) return std::int64_t{0};
        // Ships and defence cost the same each: one time, many times.
        if (unitKind(id).rule == CostRule::Constant) return satMul(timeOf(from + 1), upTo - from);
        std::int64_t sum = 0;
        for (std::int64_t l = from + 1; l <= upTo; ++l)
            sum = satAdd(sum, timeOf(l));
        return sum;
    };
    auto count = [&](UnitId id, std::int64_t upTo) {
        return std::max<std::int64_t>(0, upTo - n.from[idx(id)]);
    };
    // Everything but the three factories, at given factory levels.
    auto rest = [&](char queue, bool satellites, std::int64_t r, std::int64_t w, std::int64_t f,
                    std::int64_t& entries) {
        std::int64_t sum = 0;
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            const auto id = static_cast<UnitId>(u);
            if (unitKind(id).queue != queue || id == UnitId::RoboterFabrik || id == UnitId::RaumschiffWerft ||
                id == UnitId::Forschungslabor || (!satellites && id == UnitId::Solarsatellit))
                continue;
            sum = satAdd(sum, levels(id, n.to[u], [&](std::int64_t l) { return times.of(id, l, r, w, f); }));
            entries += count(id, n.to[u]);
        }
        return sum;
    };
    auto total = [&](std::int64_t start, std::int64_t work, std::int64_t entries) {
        return entries == 0 ? 0 : satAdd(satAdd(start, work), satMul(entries - 1, gap));
    };
    auto turns = [&](std::int64_t start, std::int64_t upgrades, std::int64_t nUpgrades, std::int64_t work,
                     std::int64_t entries) {
        if (entries == 0) return std::int64_t{0};
        const std::int64_t gaps = std::max<std::int64_t>(0, entries - 1 - nUpgrades);
        return satAdd(satAdd(satAdd(start, upgrades), work), satMul(gaps, gap));
    };

    std::int64_t best = kNoBound;
    const std::int64_t r0 = n.to[idx(UnitId::RoboterFabrik)], w0 = n.to[idx(UnitId::RaumschiffWerft)],
                       f0 = n.to[idx(UnitId::Forschungslabor)];
    for (std::int64_t r = r0; r <= 99; ++r) {
        const std::int64_t robo = levels(UnitId::RoboterFabrik, r, [&](std::int64_t l) {
            return times.of(UnitId::RoboterFabrik, l, l - 1, 0, 0);
        });
        if (robo >= best) break;
        for (std::int64_t w = w0; w <= 99; ++w) {
            const std::int64_t werft = levels(UnitId::RaumschiffWerft, w, [&](std::int64_t l) {
                return times.of(UnitId::RaumschiffWerft, l, r, 0, 0);
            });
            if (satAdd(robo, werft) >= best) break;
            for (std::int64_t f = f0; f <= 99; ++f) {
                const std::int64_t lab = levels(UnitId::Forschungslabor, f, [&](std::int64_t l) {
                    return times.of(UnitId::Forschungslabor, l, r, 0, 0);
                });
                if (satAdd(satAdd(robo, werft), lab) >= best) break;
                std::int64_t gEntries = count(UnitId::RoboterFabrik, r) + count(UnitId::RaumschiffWerft, w) +
                                        count(UnitId::Forschungslabor, f);
                const std::int64_t buildings = rest('G', true, r, w, f, gEntries);
                const std::int64_t g =
                    total(first(st.gebaeude), satAdd(satAdd(satAdd(robo, werft), lab), buildings), gEntries);
                // The shipyard's upgrades and its ships take turns; an upgrade between two ships
                // spares one gap, a ship may start a click buffer after an upgrade.
                std::int64_t ships = 0;
                const std::int64_t shipsOnly = rest('W', false, r, w, f, ships);
                const std::int64_t ws =
                    turns(first(st.werft), werft, count(UnitId::RaumschiffWerft, w), shipsOnly, ships);
                std::int64_t allW = 0;
                const std::int64_t allShips = rest('W', true, r, w, f, allW);
                const std::int64_t wAll = total(first(st.werft), allShips, allW);
                std::int64_t studies = 0;
                const std::int64_t research = rest('F', true, r, w, f, studies);
                const std::int64_t fs =
                    turns(first(st.forschung), lab, count(UnitId::Forschungslabor, f), research, studies);
                best = std::min(best, std::max({g, ws, wAll, fs}));
            }
        }
    }
    return best == kNoBound ? 0 : best;
}

std::int64_t resourceBound(const RunPlan& plan, const Need& n, Times& times) {
    const UnitId mines[3] = {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine};
    double cost[3] = {0, 0, 0};
    for (std::size_t u = 0; u < kUnitCount; ++u)
        for (std::int64_t l = n.from[u] + 1; l <= n.to[u]; ++l) {
            const auto p = times.price(static_cast<UnitId>(u), l);
            for (int r = 0; r < 3; ++r)
                cost[r] += static_cast<double>(p[r]);
        }
    const double stock[3] = {static_cast<double>(plan.startState.metall),
                             static_cast<double>(plan.startState.kristall),
                             static_cast<double>(plan.startState.deuterium)};
    // Each start's increments are rounded to four decimals: two units for the longest list.
    constexpr double kRounding = 2.0;
    constexpr std::int64_t kRange = 40;
    const std::int64_t m0[3] = {n.to[static_cast<std::size_t>(mines[0])],
                                n.to[static_cast<std::size_t>(mines[1])],
                                n.to[static_cast<std::size_t>(mines[2])]};
    // Extra levels' prices, cumulated, and the outputs, by mine and number of extra levels.
    double extra[3][kRange + 1][3] = {};
    double rate[3][kRange + 1] = {};
    for (int m = 0; m < 3; ++m)
        for (std::int64_t e = 0; e <= kRange; ++e) {
            rate[m][e] = times.rate(mines[m], m0[m] + e);
            for (int r = 0; r < 3; ++r)
                extra[m][e][r] =
                    e == 0 ? 0
                           : extra[m][e - 1][r] + static_cast<double>(times.price(mines[m], m0[m] + e)[r]);
        }
    double best = -1;
    bool atEdge = false;
    for (std::int64_t a = 0; a <= kRange; ++a)
        for (std::int64_t b = 0; b <= kRange; ++b)
            for (std::int64_t c = 0; c <= kRange; ++c) {
                const std::int64_t e[3] = {a, b, c};
                double worst = 0;
                for (int r = 0; r < 3; ++r) {
                    const double lack =
                        cost[r] + extra[0][a][r] + extra[1][b][r] + extra[2][c][r] - stock[r] - kRounding;
                    if (lack <= 0) continue;
                    const double out = rate[r][e[r]];
                    if (!(out > 0)) {
                        worst = 1e18; // never paid: no claim beyond the others
                        continue;
                    }
                    worst = std::max(worst, lack * 3600.0 / out);
                }
                if (best < 0 || worst < best) {
                    best = worst;
                    atEdge = a == kRange || b == kRange || c == kRange;
                }
            }
    // A best choice at the edge of the range might improve beyond it: no claim then.
    if (atEdge || !(best > 0) || best >= 1e17) return 0;
    return static_cast<std::int64_t>(std::floor(best)) - 1 - std::max<std::int64_t>(0, plan.klickPuffer);
}

} // namespace

std::int64_t composeLowerBound(const RunPlan& plan, const std::vector<Target>& targets) {
    Need n;
    n.from = startCounters(plan.startState);
    n.to = requiredCounters(targets, n.from);
    Times times(plan);
    return std::max<std::int64_t>({0, queueBound(plan, n, times), resourceBound(plan, n, times),
                                   composeEconomyBound(plan, n.from, n.to)});
}

} // namespace pw
