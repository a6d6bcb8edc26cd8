#pragma once
// Random plans that the dragging rules allow, with production-factor events and sleep periods,
// for the optimiser's tests and benchmarks.
#include "buildlist/BuildList.h"
#include "buildlist/Hints.h"
#include "model/Unit.h"
#include "sim/Run.h"
#include <algorithm>
#include <random>
#include <vector>

namespace pw::test {

struct PlanShape {
    int units = 8;
    int events = 1;
    int sleepPeriods = 1;
    bool randomSettings = true; // temperature, click buffer and speed drawn as well
    // Units drawn by their next level's price (the cheaper, the likelier), as a player keeps a
    // long plan affordable; otherwise the mines and the solar plant simply come more often.
    bool byPrice = false;
    // No research lab after the first research and no shipyard after the first ship: their
    // upgrade would wait for the busy queue.
    bool noBusyUpgrades = false;
    // A planet with some mines, power and factories, other stocks and now and then a job.
    bool randomStart = false;
};

inline DateTime planStart() {
    return makeDateTime(2007, 3, 5, 22, 30, 0).value();
}

// Units are drawn among those the dragging rules allow at that point, the mines and the solar
// plant more often, as real plans have them.
inline RunPlan randomPlan(std::mt19937_64& rng, const PlanShape& shape) {
    RunPlan plan;
    plan.start = planStart();
    if (shape.randomSettings) {
        plan.temperature = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-30, 80)(rng));
        // Now and then the longest click buffer, under which the run's clock goes back.
        plan.klickPuffer = (rng() % 8) == 0 ? 600 : std::uniform_int_distribution<int>(0, 30)(rng);
        plan.speedX2 = (rng() % 4) == 0;
    }
    if (shape.randomStart) {
        StartState& st = plan.startState;
        for (UnitId id :
             {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine, UnitId::SolarKraftWerk})
            st.levels[static_cast<std::size_t>(id)] = static_cast<std::int64_t>(rng() % 5);
        st.levels[static_cast<std::size_t>(UnitId::RoboterFabrik)] = static_cast<std::int64_t>(rng() % 3);
        st.metall = static_cast<std::int64_t>(rng() % 3000);
        st.kristall = static_cast<std::int64_t>(rng() % 2000);
        st.deuterium = static_cast<std::int64_t>(rng() % 500);
        if (rng() % 3 == 0)
            st.gebaeude = QueueJob{UnitId::MetallMine, static_cast<std::int64_t>(rng() % 4000)};
    }
    UnitCounters counters = startCounters(plan.startState);
    std::vector<PlanEntry> units;
    GlobaleVariablen g;
    Units prices(g);
    std::array<bool, 128> usedQueue{};
    for (int i = 0; i < shape.units; ++i) {
        std::vector<UnitId> pool;
        std::vector<double> weights;
        for (std::size_t u = 0; u < kUnitCount; ++u) {
            const auto id = static_cast<UnitId>(u);
            if (!dragRefusal(id, counters).empty()) continue;
            if (shape.noBusyUpgrades && ((id == UnitId::Forschungslabor && usedQueue['F']) ||
                                         (id == UnitId::RaumschiffWerft && usedQueue['W'])))
                continue;
            const UnitGroup group = unitKind(id).group;
            double weight = (group == UnitGroup::Mine || group == UnitGroup::SolarPlant) ? 6 : 1;
            if (shape.byPrice) {
                const Unit& unit = prices[id];
                const double price =
                    static_cast<double>(unit.KostenMetall(counters[u]) + unit.KostenKristall(counters[u]) +
                                        unit.KostenDeuterium(counters[u]));
                weight /= std::max(1.0, price) * std::max(1.0, price);
            }
            pool.push_back(id);
            weights.push_back(weight);
        }
        const UnitId id = pool[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(rng)];
        ++counters[static_cast<std::size_t>(id)];
        usedQueue[static_cast<unsigned char>(unitKind(id).queue)] = true;
        units.push_back(PlanEntry::ofUnit(id));
    }
    // Events between the units, never two orders of the same place apart.
    std::vector<int> cuts;
    for (int e = 0; e < shape.events; ++e)
        cuts.push_back(static_cast<int>(rng() % (units.size() + 1)));
    std::sort(cuts.begin(), cuts.end());
    std::size_t c = 0;
    for (std::size_t i = 0; i <= units.size(); ++i) {
        while (c < cuts.size() && cuts[c] == static_cast<int>(i)) {
            plan.entries.push_back(PlanEntry::factorChange(static_cast<std::uint8_t>(rng() % 11),
                                                           static_cast<std::uint8_t>(rng() % 11),
                                                           static_cast<std::uint8_t>(rng() % 11)));
            ++c;
        }
        if (i < units.size()) plan.entries.push_back(units[i]);
    }
    std::vector<cSchlafzeit> periods;
    for (int s = 0; s < shape.sleepPeriods; ++s) {
        cSchlafzeit p;
        const DateTime from = plan.start.plusSeconds(static_cast<std::int64_t>(rng() % (20 * 3600)));
        p.Init(from, from.plusSeconds(1800 + static_cast<std::int64_t>(rng() % (8 * 3600))));
        periods.push_back(p);
    }
    plan.sleep = SleepPeriods(std::move(periods));
    return plan;
}

} // namespace pw::test
