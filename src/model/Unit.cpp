/*
 * Works out what a unit costs, how long it takes to build, what it yields and how long a run has
 * to wait before starting it. The order for one entry is waitingTime, then Passtime on the mines
 * to let stocks grow, then UpgradeStart to pay and UpgradeFinished to raise the level. The units
 * meet in one GlobaleVariablen: mines write hourly rates and stocks there, while robot factory,
 * shipyard and lab write the levels that build times read. After a level or factor changes, these
 * shared figures must be refreshed before anything reads them, or later waits rest on old values.
 */
#include "model/Unit.h"
#include "model/WholeNumbers.h"
#include "util/Numeric.h"
#include <cmath>
#include <utility>
#include <vector>

namespace pw {
namespace {

// Powers of the three growth bases, correctly rounded, computed once. The low levels, which
// nearly every plan stays within, have a short table of their own, so that the long one is
// only computed by a plan that needs it. Levels beyond the tables are computed directly.
constexpr std::int64_t kShortPowTableSize = 64;
constexpr std::int64_t kPowTableSize = 4096;

// Entry i holds base^i, so v[0] is 1. Powers of 1.5 and 1.6 leave the double range within the long
// table; those entries become infinity when narrowed from quad precision.
struct PowTable {
    std::vector<double> v;
    PowTable(double b, std::int64_t size) : v(static_cast<std::size_t>(size)) {
        // Successive products in quad precision: the error after n steps stays near
        // n * 2^-113, far below half a double ulp, so every entry is correctly rounded.
        __float128 p = 1;
        for (std::int64_t i = 0; i < size; ++i) {
            v[static_cast<std::size_t>(i)] = static_cast<double>(p);
            p *= b;
        }
    }
};

// Each Size has its own three tables, built together on the first call with that size. The exact
// comparison of doubles is intended: a base that is not the same double as one of the literals
// gets nullptr, and powOf then computes the power directly.
template <std::int64_t Size> const double* powTable(double base) {
    static const PowTable t11(1.1, Size), t15(1.5, Size), t16(1.6, Size);
    if (base == 1.1) return t11.v.data();
    if (base == 1.5) return t15.v.data();
    if (base == 1.6) return t16.v.data();
    return nullptr;
}

double powOf(double base, std::int64_t n) {
    if (n < 0) return 1.0 / powOf(base, -n);
    if (n < kShortPowTableSize) {
        if (const double* t = powTable<kShortPowTableSize>(base)) return t[n];
    } else if (n < kPowTableSize) {
        if (const double* t = powTable<kPowTableSize>(base)) return t[n];
    }
    // This test also keeps the cast to int below within range.
    if (n > 100000) return base > 1.0 ? HUGE_VAL : 0.0; // far beyond the double range either way
    return powCorrect(base, static_cast<int>(n));
}

struct MineConstants {
    std::int64_t k; // production factor per level
    double b;       // base income per hour
    std::int64_t e; // energy per level
};

// Every id other than the metal and crystal mine gets the deuterium mine's figures, so callers
// have to make sure first that the unit is a mine.
MineConstants mineConstants(UnitId id) {
    switch (id) {
    case UnitId::MetallMine:
        return {30, 20, 10};
    case UnitId::KristallMine:
        return {20, 10, 10};
    default:
        return {10, 0, 20};
    }
}

// Clamps instead of wrapping: level 300 becomes 255, where a plain cast would give 44.
std::uint8_t levelByte(std::int64_t stufe) {
    return static_cast<std::uint8_t>(stufe < 0 ? 0 : (stufe > 255 ? 255 : stufe));
}

bool isShipyardOrLab(UnitId id) {
    return id == UnitId::RaumschiffWerft || id == UnitId::Forschungslabor;
}

} // namespace

// ---- costs and build times ----

std::int64_t Unit::cost(std::int64_t a, std::int64_t level) const {
    // Leaves early so that a zero base cost stays 0 even where the power is infinite; zero times
    // infinity would be NaN.
    if (a == 0) return 0;
    // The level passed in is the one already reached, and the result is the price of the next.
    // With a = 100 at level 3, Doubling gives 100 * 2^3 = 800, while Power uses the exponent 4.
    const std::int64_t L = levelOf(level);
    switch (kind_->rule) {
    case CostRule::Power:
        return truncToInt(static_cast<double>(a) * powOf(kind_->q, satAdd(L, 1)));
    case CostRule::Doubling:
        // Below 62 the shifted bit stays clear of the sign bit. Higher levels go through a double
        // scaled by 2^64, and negative ones scale by 2^-64, which truncates to 0.
        if (L >= 0 && L < 62) return satMul(a, std::int64_t{1} << L);
        return truncToInt(std::ldexp(static_cast<double>(a), static_cast<int>(L < 0 ? -64 : 64)));
    case CostRule::Constant:
        return a;
    }
    return 0;
}

// Costs are taken at Stufe, while `level` is just the key of the cache entry. The two differ for
// constant costs, which are filed under 0 whatever the number built. Since ownCosts compares this
// key on each lookup, a changed Stufe needs no explicit invalidation.
void Unit::workOutOwnCosts(OwnCosts& c, std::int64_t level) const {
    c.metall = cost(kind_->aMetall, Stufe);
    c.kristall = cost(kind_->aKristall, Stufe);
    c.deuterium = cost(kind_->aDeuterium, Stufe);
    c.metallC = Currency::fromWhole(c.metall);
    c.kristallC = Currency::fromWhole(c.kristall);
    c.deuteriumC = Currency::fromWhole(c.deuterium);
    c.metallInBound = waitCostInBound(c.metallC);
    c.kristallInBound = waitCostInBound(c.kristallC);
    c.deuteriumInBound = waitCostInBound(c.deuteriumC);
    c.level = level;
    c.valid = true;
}

// The own level is answered from the cache; any other level is computed anew on each call and
// leaves the cache alone.
std::int64_t Unit::KostenMetall(std::int64_t level) const {
    return level == kOwnLevel ? ownCosts().metall : cost(kind_->aMetall, level);
}
std::int64_t Unit::KostenKristall(std::int64_t level) const {
    return level == kOwnLevel ? ownCosts().kristall : cost(kind_->aKristall, level);
}
std::int64_t Unit::KostenDeuterium(std::int64_t level) const {
    return level == kOwnLevel ? ownCosts().deuterium : cost(kind_->aDeuterium, level);
}

// Seconds for the next level, from metal and crystal alone; deuterium does not count. A building
// with a sum of 2500 at speed 1 and robot factory level 1 takes 1 * 1/2 * 3600 = 1800 s. The
// factors are applied one by one, and regrouping them can change the last bits of the result.
double Unit::GetUpgradeTime() const {
    const double K = static_cast<double>(KostenKristall(kOwnLevel));
    const double M = static_cast<double>(KostenMetall(kOwnLevel));
    const double sum = K + M;
    double t = 0;
    switch (kind_->group) {
    case UnitGroup::Mine:
    case UnitGroup::SolarPlant:
    case UnitGroup::Building:
        t = 1.0 / g_->Speedfaktor;
        t = t * (sum / 2500.0);
        t = t * (1.0 / (g_->RoboterfabrikStufe + 1));
        t = t * 3600.0;
        break;
    case UnitGroup::Satellite:
    case UnitGroup::ShipOrDefence:
        t = 1.0 / g_->Speedfaktor;
        t = t * (sum / 5000.0);
        t = t * (2.0 / (g_->WerftStufe + 1));
        t = t * 3600.0;
        break;
    case UnitGroup::Research: {
        t = (1.0 / g_->Speedfaktor) * sum;
        // Formed as a 16-bit number up to lab level 32; beyond that in 32 bits.
        const std::int32_t divisor = static_cast<std::int32_t>(g_->ForschungslaborStufe) * 1000 + 1;
        t = t / divisor;
        t = t * 3600.0;
        break;
    }
    }
    // Only the deuterium mine hands back whole seconds.
    if (kind_->id == UnitId::DeuteriumMine) return static_cast<double>(roundHalfEven(t));
    return t;
}

std::string Unit::GetUpgradecostString(std::int64_t extStufe) const {
    return "Kosten:  Met: " + std::to_string(KostenMetall(extStufe)) +
           "  Kris: " + std::to_string(KostenKristall(extStufe)) +
           "  Deut: " + std::to_string(KostenDeuterium(extStufe));
}

// ---- production and energy ----

double Unit::mineLevelPart(std::int64_t level) const {
    // Metal mine at level 10: 30 * 10 * 1.1^10 is about 778.1. For deuterium the result shrinks as
    // the temperature rises; at 11 degrees the factor is 1.258.
    double a = static_cast<double>(satMul(mineConstants(kind_->id).k, level)) * powOf(1.1, level);
    if (kind_->id == UnitId::DeuteriumMine)
        a = a * ((static_cast<double>(g_->MaxTemperatur) * (-0.002)) + 1.28);
    return a;
}

double Unit::mineBaseIncome() const {
    return mineConstants(kind_->id).b;
}

// With kOwnLevel the factor argument is ignored in favour of Prodfaktor. Mines return income per
// hour including the speed factor, whereas solar plant and satellites return energy, which speed
// does not touch.
Currency Unit::GetProduktion(std::int64_t ExterneStufe, float externerProduktionsfaktor) const {
    const std::int64_t L = levelOf(ExterneStufe);
    const float F = ExterneStufe == kOwnLevel ? Prodfaktor : externerProduktionsfaktor;
    switch (kind_->group) {
    case UnitGroup::Mine:
        return mineRate(mineLevelPart(L), mineBaseIncome(), g_->Produktionsfaktor, F, g_->Speedfaktor);
    case UnitGroup::SolarPlant:
        return Currency::fromWhole(floorToInt(static_cast<double>(satMul(20, L)) * powOf(1.1, L)));
    case UnitGroup::Satellite:
        // The whole fleet is floored once.
        return Currency::fromWhole(
            floorToInt(((static_cast<double>(g_->MaxTemperatur) / 4.0) + 20.0) * static_cast<double>(L)));
    default:
        return Currency{};
    }
}

double Unit::GetEnergieVerbrauch(std::int64_t ExterneStufe, float externerProduktionsfaktor) const {
    if (kind_->group != UnitGroup::Mine) return 0.0;
    const double e = static_cast<double>(mineConstants(kind_->id).e);
    const std::int64_t L = levelOf(ExterneStufe);
    // Because of the different precision, the same level and factor passed explicitly can give a
    // neighbouring whole number.
    if (ExterneStufe == kOwnLevel) {
        // The own-level form works in single precision, as the mines always have.
        const float p = static_cast<float>(static_cast<double>(Prodfaktor) * e);
        const float q = static_cast<float>(static_cast<double>(p) * static_cast<double>(L));
        return std::trunc(static_cast<double>(q) * powOf(1.1, L));
    }
    return std::trunc(powOf(1.1, L) *
                      ((static_cast<double>(externerProduktionsfaktor) * e) * static_cast<double>(L)));
}

// Null for all but the three mines. stock() covers the same ids, which is why Passtime may
// dereference the rate after testing the stock alone.
Currency* Unit::rate() const {
    switch (kind_->id) {
    case UnitId::MetallMine:
        return &g_->MetallProStunde;
    case UnitId::KristallMine:
        return &g_->KristallProStunde;
    case UnitId::DeuteriumMine:
        return &g_->DeuteriumProStunde;
    default:
        return nullptr;
    }
}

Currency* Unit::stock() const {
    switch (kind_->id) {
    case UnitId::MetallMine:
        return &g_->Metall;
    case UnitId::KristallMine:
        return &g_->Kristall;
    case UnitId::DeuteriumMine:
        return &g_->Deuterium;
    default:
        return nullptr;
    }
}

void Unit::RefreshProduktion() {
    if (Currency* r = rate()) *r = GetProduktion(kOwnLevel, 1.0f);
}

// Leaves the shared hourly rate as it was; RefreshProduktion has to follow before the next
// Passtime. Units other than mines ignore the call.
void Unit::SetProdfaktor(float theFaktor) {
    if (kind_->group == UnitGroup::Mine) Prodfaktor = theFaktor;
}

// Because of that rounding, passing 10 seconds at once and passing 5 twice need not give the same
// stock.
void Unit::Passtime(std::int64_t SecondsToPass) {
    Currency* x = stock();
    if (!x) return;
    // Each call rounds its own increment.
    *x += production(*rate(), SecondsToPass);
}

// ---- lifecycle ----

void Unit::refreshSharedLevel() {
    switch (kind_->id) {
    case UnitId::RoboterFabrik:
        g_->RoboterfabrikStufe = levelByte(Stufe);
        break;
    case UnitId::RaumschiffWerft:
        g_->WerftStufe = levelByte(Stufe);
        break;
    case UnitId::Forschungslabor:
        g_->ForschungslaborStufe = levelByte(Stufe);
        break;
    default:
        RefreshProduktion();
        break;
    }
}

// Climbs from 0 by paying for each level in turn, so Init(3) charges the stocks with the costs at
// levels 0, 1 and 2 and may drive them below zero. Use setLevel for levels that should cost
// nothing. Zero or a negative argument leaves the unit at level 0.
void Unit::Init(std::int16_t ExterneStufe) {
    Stufe = 0;
    if (kind_->group == UnitGroup::Mine) Prodfaktor = 1.0f;
    VerzoegerungsGrund = DelayReason{};
    refreshSharedLevel();
    while (Stufe < ExterneStufe) {
        UpgradeStart();
        UpgradeFinished();
    }
}

void Unit::setLevel(std::int64_t level) {
    Stufe = level;
    refreshSharedLevel();
}

// Does not check that the stocks suffice; the caller must have waited as waitingTime told it. The
// Upgrading flag set here blocks units whose busy check looks at the lab or shipyard until
// UpgradeFinished clears it.
void Unit::UpgradeStart() {
    if (isShipyardOrLab(kind_->id)) Upgrading = true;
    const std::int64_t km = KostenMetall(kOwnLevel), kk = KostenKristall(kOwnLevel),
                       kd = KostenDeuterium(kOwnLevel);
    g_->Metall -= Currency::fromWhole(km);
    g_->Kristall -= Currency::fromWhole(kk);
    g_->Deuterium -= Currency::fromWhole(kd);
    g_->VerbauteRessourcen = satAdd(satAdd(satAdd(g_->VerbauteRessourcen, km), kk), kd);
}

void Unit::UpgradeFinished() {
    if (isShipyardOrLab(kind_->id)) Upgrading = false;
    Stufe = satAdd(Stufe, 1);
    refreshSharedLevel();
}

// Capped at 255, while Stufe keeps the full number of ships or defence.
std::uint8_t Unit::GetStufe() const {
    return levelByte(Stufe);
}

// ---- waiting time ----

Unit::Readiness Unit::readinessAnswer(const Costs& c) const {
    const Units& u = *all_;
    switch (kind_->busy) {
    case BusyCheck::None:
        break;
    case BusyCheck::ShipyardQueue:
        // A queue that finishes exactly now counts as free, because the comparison is strict.
        if (g_->SecsGone < g_->WerftFertigBei) return {kBuildingBusy, WaitCause::Queue};
        break;
    case BusyCheck::ResearchQueue:
        if (g_->SecsGone < g_->ForschungFertigBei) return {kBuildingBusy, WaitCause::Queue};
        break;
    case BusyCheck::LabUpgrading:
        if (u[UnitId::Forschungslabor].IsUpgrading()) return {kNotPossible, WaitCause::Upgrading};
        break;
    case BusyCheck::ShipyardUpgrading:
        if (u[UnitId::RaumschiffWerft].IsUpgrading()) return {kNotPossible, WaitCause::Upgrading};
        break;
    }
    for (std::uint8_t i = 0; i < kind_->prereqCount; ++i) {
        const Requirement& r = kind_->prereqs[i];
        if (u[r.unit].GetStufe() < r.level) return {kNotPossible, WaitCause::Requirement};
    }
    // A unit that costs no deuterium skips this check, so it can start without any deuterium
    // income.
    if (c.deuterium > 0) {
        switch (kind_->deut) {
        case DeutCheck::PlantAndMine:
            if (u[UnitId::SolarKraftWerk].GetStufe() == 0 && u[UnitId::DeuteriumMine].GetStufe() == 0)
                return {kNoDeuteriumSource, WaitCause::Requirement};
            break;
        case DeutCheck::ProductionRobo:
            if (g_->DeuteriumProStunde == Currency{}) return {kNotPossible, WaitCause::Requirement};
            break;
        case DeutCheck::ProductionLab:
            if (g_->DeuteriumProStunde == Currency{}) return {kBuildingBusy, WaitCause::Requirement};
            break;
        }
    }
    return {};
}

// The resources accumulate side by side, so the longest single wait counts, not the sum: 40 s for
// metal and 90 s for crystal give 90 with Kristall as the reason. The missing amount is measured
// against the present stock, before any of the wait has passed.
std::int64_t Unit::resourceWait(const Costs& c, std::uint8_t shortOnes) {
    const GlobaleVariablen& g = *g_;
    // Ties keep the earlier resource; the reason names the one that decided the wait.
    std::int64_t wait = 0;
    DelayResource decisive = DelayResource::None;
    if (shortOnes & 1) {
        wait = waitFor(c.metall, c.metallC, c.metallInBound, g.Metall, g.MetallProStunde);
        decisive = DelayResource::Metall;
    }
    if (shortOnes & 2) {
        const std::int64_t w =
            waitFor(c.kristall, c.kristallC, c.kristallInBound, g.Kristall, g.KristallProStunde);
        if (w > wait) {
            wait = w;
            decisive = DelayResource::Kristall;
        }
    }
    if (shortOnes & 4) {
        const std::int64_t w =
            waitFor(c.deuterium, c.deuteriumC, c.deuteriumInBound, g.Deuterium, g.DeuteriumProStunde);
        if (w > wait) {
            wait = w;
            decisive = DelayResource::Deuterium;
        }
    }
    switch (decisive) {
    case DelayResource::Metall:
        VerzoegerungsGrund = {decisive, missingFor(c.metall, c.metallC, c.metallInBound, g.Metall)};
        break;
    case DelayResource::Kristall:
        VerzoegerungsGrund = {decisive, missingFor(c.kristall, c.kristallC, c.kristallInBound, g.Kristall)};
        break;
    case DelayResource::Deuterium:
        VerzoegerungsGrund = {decisive,
                              missingFor(c.deuterium, c.deuteriumC, c.deuteriumInBound, g.Deuterium)};
        break;
    case DelayResource::None:
        VerzoegerungsGrund = DelayReason{};
        break;
    }
    return wait;
}

// Sleep periods are tied to the calendar, so the present moment is formed from the start date and
// the seconds gone.
std::int64_t Unit::applySleepPeriods(std::int64_t wait) const {
    if (!g_->Schlafzeiten || g_->Schlafzeiten->empty()) return wait;
    return g_->Schlafzeiten->applyTo(g_->StartDate.plusSeconds(g_->SecsGone), wait);
}

// Fixed answers return before VerzoegerungsGrund is touched, so the reason of an earlier check
// stays in place. One short resource without income is enough for kNotPossible, even if the others
// are growing.
WaitAnswer Unit::waitingTime() {
    const Costs& c = ownCosts();
    if (const Readiness r = readinessAnswer(c); r.seconds != 0) return {r.seconds, r.cause, 0, true};
    const GlobaleVariablen& g = *g_;
    const bool shortM = c.metallC > g.Metall, shortK = c.kristallC > g.Kristall,
               shortD = c.deuteriumC > g.Deuterium;
    std::int64_t wait = 0;
    if (shortM | shortK | shortD) {
        // A short resource that nothing produces has no finite wait: wait until something changes.
        if ((shortM && g.MetallProStunde <= Currency{}) || (shortK && g.KristallProStunde <= Currency{}) ||
            (shortD && g.DeuteriumProStunde <= Currency{}))
            return {kNotPossible, WaitCause::Resources, 0, true};
        // Shifts bind tighter than the ors: metal and deuterium short gives 1 | 4 = 5.
        wait = resourceWait(c, static_cast<std::uint8_t>(shortM | shortK << 1 | shortD << 2));
    } else {
        VerzoegerungsGrund = DelayReason{};
    }
    // If sleep turns a wait of 300 s into 3600 s, the answer is 3600 with cause Sleep and 300 kept
    // as resourceSeconds.
    const std::int64_t moved = applySleepPeriods(wait);
    return {moved, moved != wait ? WaitCause::Sleep : WaitCause::Resources, wait};
}

// ---- the set of twenty ----

namespace {
// Rows are taken in table order, and Units finds a unit by using its id as the index, so the table
// must stay in UnitId order.
template <std::size_t... I>
std::array<Unit, kUnitCount> makeUnits(GlobaleVariablen& s, const Units& all, std::index_sequence<I...>) {
    return {Unit(unitTable()[I], s, all)...};
}
} // namespace

// Hands out *this before units_ exists. This works because the Unit constructor just stores the
// address; it must not read other units. The stored addresses are also why Units cannot be copied
// and why `state` has to outlive it.
Units::Units(GlobaleVariablen& state)
    : units_(makeUnits(state, *this, std::make_index_sequence<kUnitCount>{})) {}

} // namespace pw
