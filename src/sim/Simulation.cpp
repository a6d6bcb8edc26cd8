#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include "model/WholeNumbers.h"
#include "sim/EventList.h"
#include "sim/Run.h"
#include "sim/Steps.h"
#include "util/Numeric.h"
#include "util/Text.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

namespace pw {

std::optional<std::int16_t> Simulation::readTemperature(const std::string& text) {
    const std::optional<double> v = parseUserNumber(text);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

namespace {

// What the steps need of a kind, read without the unit table's rows.
struct KindFacts {
    std::uint8_t queue = 0;      // 0 buildings, 1 research, 2 shipyard
    bool energy = false;         // its level enters the energy balance
    bool upgrading = false;      // the shipyard and the lab are marked busy while they grow
    std::uint8_t shared = 0;     // 1 robotics factory, 2 shipyard, 3 lab: a level the state holds
    std::uint8_t factory = 0;    // the level that speeds its build: 1 robotics, 2 shipyard, 3 lab
    bool sameEveryLevel = false; // its costs (and so its build time) do not grow with the level
};

const std::array<KindFacts, kUnitCount>& kindFacts() {
    static const std::array<KindFacts, kUnitCount> table = [] {
        std::array<KindFacts, kUnitCount> t{};
        for (std::size_t i = 0; i < kUnitCount; ++i) {
            const UnitKind& k = unitTable()[i];
            KindFacts& f = t[i];
            f.queue = queueIndex(k.queue);
            f.energy = k.group == UnitGroup::Mine || k.group == UnitGroup::SolarPlant ||
                       k.group == UnitGroup::Satellite;
            f.sameEveryLevel = k.rule == CostRule::Constant;
            f.upgrading = k.id == UnitId::RaumschiffWerft || k.id == UnitId::Forschungslabor;
            f.shared =
                k.id == UnitId::RoboterFabrik
                    ? 1
                    : (k.id == UnitId::RaumschiffWerft ? 2 : (k.id == UnitId::Forschungslabor ? 3 : 0));
            switch (k.group) {
            case UnitGroup::Satellite:
            case UnitGroup::ShipOrDefence:
                f.factory = 2;
                break;
            case UnitGroup::Research:
                f.factory = 3;
                break;
            default:
                f.factory = 1;
                break;
            }
        }
        return t;
    }();
    return table;
}

std::uint8_t levelByte(std::int64_t stufe) {
    return static_cast<std::uint8_t>(stufe < 0 ? 0 : (stufe > 255 ? 255 : stufe));
}

std::uint32_t floatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

constexpr std::int64_t kNoLevel = std::numeric_limits<std::int64_t>::min();
constexpr std::size_t kLevelTable = 32;
constexpr UnitId kMineOrder[3] = {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine};

// How many entries from the front two lists of equal length share, compared eight bytes at a time.
static_assert(sizeof(PlanEntry) == 5 && std::has_unique_object_representations_v<PlanEntry>);
std::size_t commonPrefix(std::span<const PlanEntry> a, std::span<const PlanEntry> b) {
    const auto* p = reinterpret_cast<const unsigned char*>(a.data());
    const auto* q = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t bytes = a.size() * sizeof(PlanEntry);
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, p + i, 8);
            std::memcpy(&y, q + i, 8);
            if (x != y)
                return (i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8) / sizeof(PlanEntry);
        }
    }
    for (; i < bytes; ++i)
        if (p[i] != q[i]) return i / sizeof(PlanEntry);
    return a.size();
}

bool inLevelTable(std::int64_t level) {
    return level >= 0 && level < static_cast<std::int64_t>(kLevelTable);
}

} // namespace

// The working state of one run: the shared state, the twenty units and the event list, kept
// between runs so that a run allocates nothing once its vectors have grown.
struct Simulation::Work {
    GlobaleVariablen g;
    Units units{g};
    EventList events;
    const std::array<KindFacts, kUnitCount>& kinds = kindFacts();
    std::array<std::int64_t*, 3> queueVar{&g.GebaeudeFertigBei, &g.ForschungFertigBei, &g.WerftFertigBei};
    std::array<std::uint8_t*, 4> factoryLevel{nullptr, &g.RoboterfabrikStufe, &g.WerftStufe,
                                              &g.ForschungslaborStufe};

    // What a unit's next level takes, kept per level with the level of the building that speeds
    // it (the first levels each their own, so that the candidates of the optimiser, which take
    // them up in other orders, find them again; higher ones share one). Pure functions of the
    // levels, the temperature and the speed: they stay valid across runs with the same two.
    struct BuildTime {
        std::int64_t level = kNoLevel;
        std::uint8_t factory = 0;
        double time = 0;
    };
    std::array<std::array<BuildTime, kLevelTable + 1>, kUnitCount> buildTimes{};
    // The energy balance's parts and the mines' rates for the levels and factors they were last
    // worked out for.
    struct MineCache {
        std::int64_t useLevel = kNoLevel;
        std::uint32_t useFactor = 0;
        double use = 0;
        std::int64_t partLevel = kNoLevel;
        double levelPart = 0;              // the rate's part that depends on the level
        std::int64_t rateLevel = kNoLevel; // what the rate in the state was worked out for
        std::uint32_t rateFactor = 0;
        // The first levels each keep their own, so that a resumed run finds them again.
        std::array<double, kLevelTable> useAt{}, partAt{};
        std::array<std::uint32_t, kLevelTable> useFactorAt{};
        std::array<bool, kLevelTable> useKnown{}, partKnown{};
    };
    std::array<MineCache, 3> mines{}; // metal, crystal, deuterium
    std::int64_t plantLevel = kNoLevel, satelliteLevel = kNoLevel;
    std::array<double, 3> mineIncome{}; // the mines' base income an hour, metal, crystal, deuterium
    std::array<Currency, kLevelTable> plantAt{};
    std::array<bool, kLevelTable> plantKnown{};
    // The rates in the state are the ones worked out for the mines' cache keys and this factor;
    // false after anything else may have written them (a reset, a start state, a resume).
    bool ratesKnown = false;
    std::int64_t ratesProduktionsfaktor = 0;
    Currency plantMade{}, satelliteMade{};
    // Whole energy balances by the levels and factors they follow from: the optimiser's
    // candidates pass through the same few states again and again. Direct-mapped; a state whose
    // levels do not fit the key is worked out every time.
    struct Balance {
        std::uint64_t levels = 0;  // the three mines' and the solar plant's, 16 bits each
        std::uint64_t factors = 0; // the metal and crystal mines' factors' bits
        std::uint64_t inUse = 0;   // the deuterium mine's factor's bits, bit 32 set
        std::int64_t satellites = 0;
        std::int64_t verbrauch = 0, produktion = 0;
        Currency faktor{};
        std::array<Currency, 3> rates{}; // metal, crystal, deuterium
        std::array<std::int64_t, 3> wholeRate25{};
        std::int64_t exactSteps = 0;
    };
    static constexpr std::size_t kBalanceBits = 10;
    std::vector<Balance> balances = std::vector<Balance>(std::size_t{1} << kBalanceBits);
    // What the caches were worked out for.
    std::int32_t cachedSpeed = 0;
    std::int16_t cachedTemperature = 0;
    bool cachesValid = false;
    // The mines' hourly rates as whole numbers (deuterium, crystal, metal: the order they
    // produce in) and the longest step for which the whole-number production is proven exact for
    // all three at once; 0 when a rate is not whole.
    std::array<std::int64_t, 3> wholeRate25{}; // 25 x the whole hourly rate
    std::int64_t exactSteps = 0;
    // The pending start's entry, looked up once when it is taken up.
    std::uint32_t pendingIndex = std::numeric_limits<std::uint32_t>::max();
    Unit* pendingUnit = nullptr; // null for a factor change
    std::int64_t* pendingQueue = nullptr;

    const RunInput* in = nullptr;
    RunOutcome* out = nullptr;
    bool facts = false;
    std::uint32_t entryCount = 0;
    std::uint32_t nextEntry = 0; // the next entry to take up
    std::int64_t startTime = 0;
    std::int64_t queueFreeTime = 0;
    // The pending start's moment was set by a fixed answer of its waiting time.
    bool pendingFixed = false;
    // Queue jobs of the start state are events after the entries: entryCount + 0, 1, 2.
    std::array<UnitId, 3> jobUnit{};

    // A run that resumes starts from the state saved when an entry was taken up; every
    // kCheckpointEvery-th entry's is kept, so that saving (and handing states from one trail to
    // the other) costs little against the run: every 12th or 16th was within 2 % on 254 entries
    // and slower on 40; every 4th was slower on both.
    static constexpr std::uint32_t kCheckpointEvery = 8;
    struct Checkpoint {
        bool valid = false;
        std::size_t step = 0; // the step at whose end the entry was taken up
        GlobaleVariablen g;
        std::array<Unit::Saved, kUnitCount> units{};
        EventList::Saved events;
        std::int64_t startTime = 0, queueFreeTime = 0;
        std::size_t notes = 0;
        std::uint32_t fixedAnswerStarts = 0;
    };
    // The checkpoints of one order and the outcome its run gave. Two are kept: a candidate of the
    // optimiser that is turned down would otherwise take with it the states of the order that
    // stays, from which the next candidate resumes.
    struct Trail {
        bool valid = false; // holds the run of `entries`
        std::vector<PlanEntry> entries;
        std::vector<Checkpoint> checkpoints; // by entry / kCheckpointEvery
        std::vector<ScheduleRecord> schedule;
        std::vector<std::int64_t> finishSecond;
        std::vector<RunNote> notes;
        RunTotals totals;
        std::uint32_t fixedAnswerStarts = 0;
        // The state the run ended in, for a run that catches up with this one; kept only once a
        // run writes the other trail, since until then the working state is this one.
        GlobaleVariablen endG;
        std::array<Unit::Saved, kUnitCount> endUnits{};
    };
    std::array<Trail, 2> trails;
    std::size_t outcomeTrail = 0; // the trail whose outcome the outcome holds
    std::size_t writing = 0;      // the trail this run saves to
    std::size_t keptFrom = 0;     // the outcome's schedule lines before this one are the trail's already
    bool saving = false;          // this run keeps checkpoints
    std::size_t step = 0;
    std::size_t lastStep = 0; // the loop runs up to this step
    // A run that reaches a checkpoint in the same state as the other trail's, with the same
    // entries from there on, goes on as that trail's run did: it stops there and takes the rest
    // of that run's outcome.
    static constexpr std::size_t kNoSource = 2;
    std::size_t source = kNoSource; // the trail it may catch up with
    bool caughtUp = false;
    // What the trails were made with: everything else the run reads, by value, so that a change
    // made in place between two runs is seen.
    struct Made {
        const RunOutcome* out = nullptr;
        DateTime start{};
        std::int16_t temperature = 0;
        std::int32_t klickPuffer = 0;
        bool speedX2 = false;
        std::vector<cSchlafzeit> sleep;
        bool hasStartState = false;
        StartState startState;
    } made;

    void run();
    bool resumeFromCheckpoint();
    void keepOutcome();
    bool saveCheckpoint();
    void aimAt(std::size_t from);
    bool sameAsSource(const Checkpoint& c, const Checkpoint& o) const;
    void takeRestFromSource(const Checkpoint& c);
    void noteWhatCheckpointsAreMadeFrom();
    bool sameSettingsAsMade() const;
    void finish();
    template <bool Facts> void steps();
    void reset();
    void applyStartState(const StartState& s);
    // The steps are folded into the loop of finish(): each is called once per step, and the
    // calls' own cost (saving and restoring registers) was a tenth of the run.
    template <bool Facts>
    [[gnu::always_inline]] inline void processStart(std::int64_t timeStep, const Event& e);
    template <bool Facts>
    [[gnu::always_inline]] inline void processFinish(std::int64_t timeStep, const Event& e);
    void applyFactorChange(const PlanEntry& entry, std::uint32_t index);
    template <bool Facts> [[gnu::always_inline]] inline void endOfStep();
    [[gnu::always_inline]] inline void takeUpNext();
    template <bool Facts> [[gnu::always_inline]] inline void recomputePending();
    void RefreshEnergie();
    void workOutEnergie();
    [[gnu::always_inline]] inline void PasstimeAll(std::int64_t SecondsToPass, bool IsStart);
    [[gnu::always_inline]] inline void noteNegativeStocks(std::uint32_t entry);
    [[gnu::noinline]] void addNegativeStocksNote(std::uint32_t entry);
    [[gnu::always_inline]] inline void recordState(std::uint8_t phase, const Event& e);
    void ratesChanged();
    [[gnu::always_inline]] inline double upgradeTime(UnitId id);
    [[gnu::always_inline]] inline void finishLevel(UnitId id);
    FactsStep* nextStep = nullptr;   // facts: where the next step is written
    FactsRates* nextRates = nullptr; // and the next rates
    std::size_t stepsWritten() const { return static_cast<std::size_t>(nextStep - out->facts.steps.data()); }
    // What the run recorded, for the readers.
    void closeFacts() {
        out->facts.count = stepsWritten();
        out->facts.rateCount = static_cast<std::size_t>(nextRates - out->facts.rates.data());
    }
    [[gnu::always_inline]] inline void recordRates();
    std::int64_t& queueFree(char queue);
};

Simulation::Simulation() : work_(std::make_unique<Work>()) {}
Simulation::~Simulation() = default;

void Simulation::run(const RunInput& in, RunOutcome& out, RunOptions options) {
    work_->in = &in;
    work_->out = &out;
    work_->facts = options.facts;
    work_->saving = options.resume && !options.facts;
    work_->source = Work::kNoSource;
    work_->caughtUp = false;
    if (!work_->saving) work_->made.out = nullptr; // what is saved no longer matches the outcome
    if (!work_->saving || !work_->resumeFromCheckpoint()) work_->run();
    if (work_->saving) work_->keepOutcome();
    work_->in = nullptr;
    work_->out = nullptr;
}

const GlobaleVariablen& Simulation::state() const {
    return work_->g;
}

const Units& Simulation::units() const {
    return work_->units;
}

bool Simulation::caughtUp() const {
    return work_->caughtUp;
}

RunOutcome simulate(const RunInput& in, RunOptions options) {
    Simulation sim;
    RunOutcome out;
    sim.run(in, out, options);
    return out;
}

std::int64_t& Simulation::Work::queueFree(char queue) {
    if (queue == 'W') return g.WerftFertigBei;
    if (queue == 'F') return g.ForschungFertigBei;
    return g.GebaeudeFertigBei;
}

// ---- preparation ----

void Simulation::Work::reset() {
    g.Speedfaktor = in->speedX2 ? 2 : 1;
    g.Schlafzeiten = in->sleep;
    g.StartDate = in->start;
    g.MaxTemperatur = in->temperature;
    g.Metall = Currency::fromWhole(500);
    g.Kristall = Currency::fromWhole(500);
    g.Deuterium = Currency{};
    g.Produktionsfaktor = Currency{};
    g.EnergieProduktion = 0;
    g.SecsGone = 0;
    g.EnergieVerbrauch = 0;
    g.VerbauteRessourcen = 0;
    g.GebaeudeFertigBei = g.ForschungFertigBei = g.WerftFertigBei = 0;
    // What Init(0) does to every unit, without asking for the mines' rates: the energy balance
    // that follows the reset works them out.
    for (Unit& u : units) {
        u.Stufe = 0;
        if (u.kind().group == UnitGroup::Mine) u.Prodfaktor = 1.0f;
        u.VerzoegerungsGrund = DelayReason{};
        u.Upgrading = false; // a reused workspace starts idle
    }
    g.RoboterfabrikStufe = g.WerftStufe = g.ForschungslaborStufe = 0;
    if (!cachesValid || cachedSpeed != g.Speedfaktor || cachedTemperature != g.MaxTemperatur) {
        for (auto& perLevel : buildTimes)
            perLevel.fill(BuildTime{});
        mines.fill(MineCache{});
        plantLevel = satelliteLevel = kNoLevel;
        plantKnown.fill(false);
        std::fill(balances.begin(), balances.end(), Balance{});
        for (std::size_t m = 0; m < 3; ++m)
            mineIncome[m] = units[kMineOrder[m]].mineBaseIncome();
        cachedSpeed = g.Speedfaktor;
        cachedTemperature = g.MaxTemperatur;
        cachesValid = true;
    }
    ratesKnown = false;
    events.ResetEvents();
    pendingIndex = std::numeric_limits<std::uint32_t>::max();
    nextEntry = 0;
    pendingFixed = false;

    RunOutcome& o = *out;
    o.schedule.clear();
    o.schedule.reserve(entryCount);
    o.finishSecond.assign(entryCount, 0);
    o.notes.clear();
    o.fixedAnswerStarts = 0;
    o.facts.count = 0;
    o.facts.rateCount = 0;
    o.facts.entryCount = entryCount;
    if (facts) {
        // Written in place and counted at the end: no growth check per event. The room stays for
        // the next run. The rates are worked out at the start and after a step at most.
        const std::size_t most = 2 * std::size_t{entryCount} + 4;
        if (o.facts.steps.size() < most) o.facts.steps.resize(most);
        if (o.facts.rates.size() < most) o.facts.rates.resize(most);
        nextStep = o.facts.steps.data();
        nextRates = o.facts.rates.data();
    }
}

void Simulation::Work::applyStartState(const StartState& s) {
    // Levels reached before second 0 are set, not bought: the stocks stay as entered and the
    // points count only what the plan builds.
    for (Unit& u : units) {
        const std::int64_t level = s.level(u.kind().id);
        if (level != 0) u.setLevel(level);
    }
    g.Metall = Currency::fromWhole(s.metall);
    g.Kristall = Currency::fromWhole(s.kristall);
    g.Deuterium = Currency::fromWhole(s.deuterium);
    const std::optional<QueueJob>* jobs[3] = {&s.gebaeude, &s.forschung, &s.werft};
    const char queues[3] = {'G', 'F', 'W'};
    for (std::uint32_t q = 0; q < 3; ++q) {
        if (!*jobs[q]) continue;
        const QueueJob& job = **jobs[q];
        jobUnit[q] = job.unit;
        Unit& u = units[job.unit];
        if (job.unit == UnitId::RaumschiffWerft || job.unit == UnitId::Forschungslabor) u.Upgrading = true;
        const std::int64_t finish = std::max<std::int64_t>(job.remaining, 0);
        events.SetEvent(events.freePosition(EventList::kFinishPosition), finish, Event::Phase::Finish,
                        entryCount + q);
        queueFree(queues[q]) = satAdd(satAdd(finish, 1), in->klickPuffer);
    }
    events.SortEvents();
}

void Simulation::Work::run() {
    entryCount = static_cast<std::uint32_t>(in->entries.size());
    reset();
    const bool emptyPlanet = !in->startState || in->startState->isEmptyPlanet();
    if (!emptyPlanet) applyStartState(*in->startState);
    RefreshEnergie();
    out->facts.firstDueAtZero = emptyPlanet;
    if (facts) {
        recordRates();
        recordState(0, Event{});
    }
    if (entryCount == 0) {
        if (facts) closeFacts();
        return;
    }

    if (emptyPlanet) {
        // The first entry is due at second 0 whatever the stocks, queues or sleep periods.
        events.SetEvent(1, g.SecsGone, Event::Phase::Start, 0);
        nextEntry = 1;
    } else {
        // A real planet's player can only click what the planet can pay: the first entry waits
        // like every later one.
        takeUpNext();
        if (facts)
            recomputePending<true>();
        else
            recomputePending<false>();
        events.SortEvents();
    }

    if (saving) {
        Trail& t = trails[writing];
        t.checkpoints.resize((entryCount + kCheckpointEvery - 1) / kCheckpointEvery);
        for (Checkpoint& c : t.checkpoints)
            c.valid = false;
        t.entries.assign(in->entries.begin(), in->entries.end());
        t.valid = true;
        keptFrom = 0;
        noteWhatCheckpointsAreMadeFrom();
        aimAt(1 - writing);
    }
    step = 0;
    finish();
}

// The steps from the one after `step` on, and the totals.
void Simulation::Work::finish() {
    const std::size_t jobs = in->startState ? in->startState->gebaeude.has_value() +
                                                  in->startState->forschung.has_value() +
                                                  in->startState->werft.has_value()
                                            : 0;
    lastStep = std::size_t{entryCount} * 2 + jobs;
    if (facts)
        this->steps<true>();
    else
        this->steps<false>();

    if (facts) closeFacts();
    if (caughtUp) return;

    RunTotals& t = out->totals;
    t.secsGone = g.SecsGone;
    t.metall = g.Metall;
    t.kristall = g.Kristall;
    t.deuterium = g.Deuterium;
    t.energieProduktion = g.EnergieProduktion;
    t.energieVerbrauch = g.EnergieVerbrauch;
    t.verbauteRessourcen = g.VerbauteRessourcen;
}

// The loop in two forms, so that the plain run has no branch for the facts at all.
template <bool Facts> void Simulation::Work::steps() {
    for (++step; step <= lastStep; ++step) {
        const Event e = events.at(1);
        if (e.phase == Event::Phase::Start)
            processStart<Facts>(satSub(e.time, g.SecsGone), e);
        else if (e.phase == Event::Phase::Finish)
            processFinish<Facts>(satSub(e.time, g.SecsGone), e);
        else
            out->notes.push_back(RunNote{RunNote::Kind::Beep});
        endOfStep<Facts>();
    }
}

// ---- resuming ----

void Simulation::Work::noteWhatCheckpointsAreMadeFrom() {
    made.out = out;
    made.start = in->start;
    made.temperature = in->temperature;
    made.klickPuffer = in->klickPuffer;
    made.speedX2 = in->speedX2;
    if (in->sleep)
        made.sleep.assign(in->sleep->periods().begin(), in->sleep->periods().end());
    else
        made.sleep.clear();
    made.hasStartState = in->startState != nullptr;
    made.startState = in->startState ? *in->startState : StartState{};
}

bool Simulation::Work::sameSettingsAsMade() const {
    const RunInput& i = *in;
    if (made.start != i.start || made.temperature != i.temperature || made.klickPuffer != i.klickPuffer ||
        made.speedX2 != i.speedX2 || made.hasStartState != (i.startState != nullptr) ||
        (i.startState && !(made.startState == *i.startState)))
        return false;
    const std::size_t periods = i.sleep ? i.sleep->periods().size() : 0;
    if (made.sleep.size() != periods) return false;
    for (std::size_t p = 0; p < periods; ++p) {
        const cSchlafzeit& a = made.sleep[p];
        const cSchlafzeit& b = i.sleep->periods()[p];
        if (a.Startzeit != b.Startzeit || a.Endzeit != b.Endzeit) return false;
    }
    return true;
}

// The state just before an entry is taken up depends on the entries before it alone. True when
// the run has caught up with its source there and is done.
bool Simulation::Work::saveCheckpoint() {
    Checkpoint& c = trails[writing].checkpoints[nextEntry / kCheckpointEvery];
    c.valid = events.save(c.events);
    if (!c.valid) return false;
    c.step = step;
    c.g = g;
    for (std::size_t i = 0; i < kUnitCount; ++i)
        units[static_cast<UnitId>(i)].saveTo(c.units[i]);
    c.startTime = startTime;
    c.queueFreeTime = queueFreeTime;
    c.notes = out->notes.size();
    c.fixedAnswerStarts = out->fixedAnswerStarts;
    if (source == kNoSource) return false;
    const Checkpoint& o = trails[source].checkpoints[nextEntry / kCheckpointEvery];
    if (!o.valid || !sameAsSource(c, o)) return false;
    takeRestFromSource(c);
    return true;
}

// The run may catch up with the run of trail `from`.
void Simulation::Work::aimAt(std::size_t from) {
    const Trail& t = trails[from];
    if (t.valid && t.entries.size() == in->entries.size() && !t.checkpoints.empty()) source = from;
}

// The entries from here to the end are the source's, and everything the run reads from here on
// is the same in the state saved in `c` as in the source's `o`, exactly. The settings are the
// same by the trails' making; the pending start's two times are worked out afresh once the next
// entry is taken up, and the caches are functions of the state.
bool Simulation::Work::sameAsSource(const Checkpoint& c, const Checkpoint& o) const {
    const GlobaleVariablen &a = c.g, &b = o.g;
    // The clock and the stocks first: they tell most states apart.
    if (a.SecsGone != b.SecsGone || a.Metall != b.Metall || a.Kristall != b.Kristall ||
        a.Deuterium != b.Deuterium)
        return false;
    if (c.step != o.step || a.MetallProStunde != b.MetallProStunde ||
        a.KristallProStunde != b.KristallProStunde || a.DeuteriumProStunde != b.DeuteriumProStunde ||
        a.Produktionsfaktor != b.Produktionsfaktor || a.EnergieProduktion != b.EnergieProduktion ||
        a.EnergieVerbrauch != b.EnergieVerbrauch || a.VerbauteRessourcen != b.VerbauteRessourcen ||
        a.RoboterfabrikStufe != b.RoboterfabrikStufe || a.WerftStufe != b.WerftStufe ||
        a.ForschungslaborStufe != b.ForschungslaborStufe || a.GebaeudeFertigBei != b.GebaeudeFertigBei ||
        a.ForschungFertigBei != b.ForschungFertigBei || a.WerftFertigBei != b.WerftFertigBei)
        return false;
    for (std::size_t u = 0; u < kUnitCount; ++u) {
        const Unit::Saved &x = c.units[u], &y = o.units[u];
        // The delay reason too, though only a start reads it: a later order that builds a unit
        // no entry from here on builds would read it from the states taken from the source.
        if (x.Stufe != y.Stufe || floatBits(x.Prodfaktor) != floatBits(y.Prodfaktor) ||
            x.Upgrading != y.Upgrading || !(x.VerzoegerungsGrund == y.VerzoegerungsGrund))
            return false;
    }
    // The entries from here on, asked only of a state that is the same so far: most are not.
    const Trail& src = trails[source];
    if (std::memcmp(src.entries.data() + nextEntry, in->entries.data() + nextEntry,
                    (entryCount - nextEntry) * sizeof(PlanEntry)) != 0)
        return false;
    // The list by position, which is all its steps read; the slots behind may lie elsewhere.
    if (c.events.size != o.events.size) return false;
    for (std::size_t p = 0; p < c.events.size; ++p) {
        const Event &x = c.events.slots[c.events.order[p]], &y = o.events.slots[o.events.order[p]];
        if (x.time != y.time || x.phase != y.phase || x.entry != y.entry) return false;
        // A pending finish finishes the entry it names in this order.
        if (x.phase == Event::Phase::Finish && x.entry < entryCount &&
            !(src.entries[x.entry] == in->entries[x.entry]))
            return false;
    }
    return true;
}

// The outcome from the checkpoint `c` just saved on is the source's; so are the checkpoints
// after it, but for what counts from the start of the run.
void Simulation::Work::takeRestFromSource(const Checkpoint& c) {
    const Trail& src = trails[source];
    Trail& dst = trails[writing];
    const std::size_t at = nextEntry / kCheckpointEvery;
    const Checkpoint& o = src.checkpoints[at];
    RunOutcome& r = *out;
    r.schedule.insert(r.schedule.end(), src.schedule.begin() + nextEntry, src.schedule.end());
    std::copy(src.finishSecond.begin() + nextEntry, src.finishSecond.end(),
              r.finishSecond.begin() + nextEntry);
    for (std::size_t p = 0; p < c.events.size; ++p) {
        const Event& e = c.events.slots[p];
        if (e.phase == Event::Phase::Finish && e.entry < entryCount)
            r.finishSecond[e.entry] = src.finishSecond[e.entry];
    }
    r.notes.insert(r.notes.end(), src.notes.begin() + static_cast<std::ptrdiff_t>(o.notes), src.notes.end());
    r.fixedAnswerStarts += src.fixedAnswerStarts - o.fixedAnswerStarts;
    r.totals = src.totals;
    for (std::size_t k = at + 1; k < dst.checkpoints.size(); ++k) {
        Checkpoint& d = dst.checkpoints[k];
        d = src.checkpoints[k];
        d.notes = d.notes - o.notes + c.notes;
        d.fixedAnswerStarts = d.fixedAnswerStarts - o.fixedAnswerStarts + c.fixedAnswerStarts;
    }
    // The state the run ends in, as a full run leaves it.
    g = src.endG;
    g.Schlafzeiten = in->sleep;
    for (std::size_t u = 0; u < kUnitCount; ++u)
        units[static_cast<UnitId>(u)].restore(src.endUnits[u]);
    caughtUp = true;
    lastStep = 0;
}

// False when this run must start from the beginning; then `writing` names the trail it saves to.
bool Simulation::Work::resumeFromCheckpoint() {
    const RunInput& i = *in;
    if (made.out != out || !sameSettingsAsMade()) {
        trails[0].valid = trails[1].valid = false;
        writing = 0;
        return false;
    }
    // The state when entry k x kCheckpointEvery is taken up depends on the entries before it.
    std::array<std::size_t, 2> same{}, k{};
    for (std::size_t t = 0; t < 2; ++t) {
        const Trail& tr = trails[t];
        if (!tr.valid || tr.entries.size() != i.entries.size() || tr.checkpoints.empty()) continue;
        same[t] = commonPrefix(tr.entries, i.entries);
        k[t] = std::min(same[t] / kCheckpointEvery, tr.checkpoints.size() - 1);
        while (k[t] > 0 && !tr.checkpoints[k[t]].valid)
            --k[t];
    }
    // The trail that agrees with this order for fewer entries is written over, on a tie the
    // older one: after a candidate that was turned down, the one that agrees longer with the
    // order that stays.
    writing = same[0] != same[1] ? (same[0] < same[1] ? 0 : 1) : 1 - outcomeTrail;
    if (writing != outcomeTrail) {
        // The last run's end state is still the working state, and its trail stays.
        Trail& last = trails[outcomeTrail];
        last.endG = g;
        for (std::size_t u = 0; u < kUnitCount; ++u)
            units[static_cast<UnitId>(u)].saveTo(last.endUnits[u]);
    }
    const std::size_t from = 1 - writing;
    if (k[from] == 0) return false;
    const std::size_t at = k[from];
    const Trail& src = trails[from];
    Trail& dst = trails[writing];
    // The trail written to holds this order's states up to the checkpoint: its own where the
    // orders agree, the other trail's beyond.
    if (!dst.valid || dst.entries.size() != i.entries.size()) {
        same[writing] = 0;
        dst.entries.resize(i.entries.size());
        dst.checkpoints.resize(src.checkpoints.size());
    }
    for (std::size_t c = same[writing] / kCheckpointEvery + 1; c <= at; ++c)
        dst.checkpoints[c] = src.checkpoints[c];
    for (std::size_t c = at + 1; c < dst.checkpoints.size(); ++c)
        dst.checkpoints[c].valid = false;
    std::copy(i.entries.begin() + static_cast<std::ptrdiff_t>(same[writing]), i.entries.end(),
              dst.entries.begin() + static_cast<std::ptrdiff_t>(same[writing]));
    dst.valid = true;
    aimAt(from);
    const Checkpoint& c = src.checkpoints[at];
    entryCount =
        static_cast<std::uint32_t>(i.entries.size()); // the last run's list may have had another length
    nextEntry = static_cast<std::uint32_t>(at * kCheckpointEvery);
    // The outcome up to the checkpoint: the last run's where it is the same trail's.
    if (from != outcomeTrail) {
        out->schedule.assign(src.schedule.begin(), src.schedule.begin() + nextEntry);
        out->notes.assign(src.notes.begin(), src.notes.begin() + static_cast<std::ptrdiff_t>(c.notes));
        out->finishSecond.assign(src.finishSecond.begin(), src.finishSecond.end());
    }
    keptFrom = std::min({same[writing], std::size_t{nextEntry}, dst.schedule.size()});
    g = c.g;
    g.Schlafzeiten = in->sleep; // equal to the saved run's by value; that run's may be gone
    for (std::size_t u = 0; u < kUnitCount; ++u)
        units[static_cast<UnitId>(u)].restore(c.units[u]);
    events.restore(c.events);
    ratesChanged();
    ratesKnown = false;
    pendingIndex = std::numeric_limits<std::uint32_t>::max(); // the entries from here on may differ
    startTime = c.startTime;
    queueFreeTime = c.queueFreeTime;
    out->notes.resize(c.notes);
    out->fixedAnswerStarts = c.fixedAnswerStarts;
    out->schedule.resize(nextEntry); // the entries before it have started, in list order
    step = c.step;
    // The rest of the step at whose end the checkpoint was taken.
    takeUpNext();
    recomputePending<false>();
    events.SortEvents();
    finish();
    return true;
}

// The outcome of the run just made, kept with its trail for a later run that resumes from it.
void Simulation::Work::keepOutcome() {
    Trail& t = trails[writing];
    const RunOutcome& o = *out;
    // Lines before `keptFrom` belong to entries both orders share.
    t.schedule.resize(o.schedule.size());
    std::copy(o.schedule.begin() + static_cast<std::ptrdiff_t>(keptFrom), o.schedule.end(),
              t.schedule.begin() + static_cast<std::ptrdiff_t>(keptFrom));
    t.finishSecond.assign(o.finishSecond.begin(), o.finishSecond.end());
    t.notes.assign(o.notes.begin(), o.notes.end());
    t.totals = o.totals;
    t.fixedAnswerStarts = o.fixedAnswerStarts;
    outcomeTrail = writing;
}

// ---- steps ----

template <bool Facts> void Simulation::Work::processStart(std::int64_t timeStep, const Event& e) {
    if (pendingFixed) ++out->fixedAnswerStarts;
    pendingFixed = false;
    PasstimeAll(timeStep, true);
    const PlanEntry& entry = in->entries[e.entry];
    if (entry.isUnit()) {
        Unit& u = units[entry.unit];
        ScheduleRecord line;
        line.entry = e.entry;
        line.second = g.SecsGone;
        line.level = satAdd(u.Stufe, 1);
        line.reason = u.VerzoegerungsGrund;
        line.showsReason = entry.unit != UnitId::Forschungslabor;
        out->schedule.push_back(line);
        // UpgradeStart from the costs kept for this level.
        const KindFacts& k = kinds[static_cast<std::size_t>(entry.unit)];
        if (k.upgrading) u.Upgrading = true;
        const Unit::OwnCosts& c = u.ownCosts();
        g.Metall -= c.metallC;
        g.Kristall -= c.kristallC;
        g.Deuterium -= c.deuteriumC;
        g.VerbauteRessourcen =
            satAdd(satAdd(satAdd(g.VerbauteRessourcen, c.metall), c.kristall), c.deuterium);
        const double t = upgradeTime(entry.unit);
        const std::size_t finish = events.freePosition(EventList::kFinishPosition);
        events.SetEvent(finish, roundHalfEven(static_cast<double>(g.SecsGone) + t), Event::Phase::Finish,
                        e.entry);
        // Its own rounded sum: differs from finish + 1 + k when t ends in exactly .5.
        *queueVar[k.queue] = roundHalfEven(((t + static_cast<double>(g.SecsGone)) + 1.0) + in->klickPuffer);
    } else {
        applyFactorChange(entry, e.entry);
        if constexpr (Facts) recordRates(); // its energy balance
    }
    noteNegativeStocks(e.entry);
    if constexpr (Facts) recordState(1, e);
}

void Simulation::Work::applyFactorChange(const PlanEntry& entry, std::uint32_t index) {
    units[UnitId::MetallMine].SetProdfaktor(static_cast<float>(entry.steps[0]) / 10.0f);
    units[UnitId::KristallMine].SetProdfaktor(static_cast<float>(entry.steps[1]) / 10.0f);
    units[UnitId::DeuteriumMine].SetProdfaktor(static_cast<float>(entry.steps[2]) / 10.0f);
    ScheduleRecord line;
    line.entry = index;
    line.second = g.SecsGone;
    line.showsReason = false;
    out->schedule.push_back(line);
    events.SetEvent(events.freePosition(EventList::kFinishPosition), g.SecsGone, Event::Phase::Finish, index);
    RefreshEnergie();
}

void Simulation::Work::noteNegativeStocks(std::uint32_t entry) {
    // Some stock is below 0 exactly when the three together have the sign bit set.
    if ((g.Metall.raw | g.Kristall.raw | g.Deuterium.raw) < 0) addNegativeStocksNote(entry);
}

void Simulation::Work::addNegativeStocksNote(std::uint32_t entry) {
    out->notes.push_back(RunNote{RunNote::Kind::NegativeStocks, g.Metall, g.Kristall, g.Deuterium, entry});
}

template <bool Facts> void Simulation::Work::processFinish(std::int64_t timeStep, const Event& e) {
    PasstimeAll(timeStep, false);
    bool energyChanged = true; // a factor change settles here: its factors were set at its start
    if (e.entry < entryCount) {
        const PlanEntry& entry = in->entries[e.entry];
        if (entry.isUnit()) {
            finishLevel(entry.unit);
            energyChanged = kinds[static_cast<std::size_t>(entry.unit)].energy;
        }
        out->finishSecond[e.entry] = g.SecsGone;
    } else {
        finishLevel(jobUnit[e.entry - entryCount]);
        energyChanged = kinds[static_cast<std::size_t>(jobUnit[e.entry - entryCount])].energy;
    }
    // Only the levels of the mines, the solar plant and the satellites enter the balance; after
    // any other finish it would come out as it stands.
    if (energyChanged) {
        RefreshEnergie();
        if constexpr (Facts) recordRates();
    }
    if constexpr (Facts) recordState(2, e);
}

template <bool Facts> void Simulation::Work::endOfStep() {
    events.ClearEvent(1);
    if (nextEntry < entryCount && events.NoStartEvent()) {
        if (saving && nextEntry % kCheckpointEvery == 0 && saveCheckpoint()) return;
        takeUpNext();
    }
    recomputePending<Facts>();
    events.SortEvents();
}

void Simulation::Work::takeUpNext() {
    events.SetEvent(events.freePosition(EventList::kStartPosition), 0, Event::Phase::Start, nextEntry);
    ++nextEntry;
}

// The pending start is due when its unit can start it and its queue is free; both are asked
// afresh after every event.
template <bool Facts> void Simulation::Work::recomputePending() {
    const std::size_t p = events.pendingStartSlot();
    if (p == EventList::kNoSlot) return;
    const std::uint32_t index = events.inSlot(p).entry;
    if (index != pendingIndex) {
        const PlanEntry& entry = in->entries[index];
        pendingIndex = index;
        pendingUnit = entry.isUnit() ? &units[entry.unit] : nullptr;
        const std::size_t queue = entry.isUnit() ? kinds[static_cast<std::size_t>(entry.unit)].queue : 0;
        pendingQueue = queueVar[queue];
    }
    queueFreeTime = *pendingQueue;
    WaitAnswer w;
    if (pendingUnit) {
        w = pendingUnit->waitingTime();
        startTime = satAdd(g.SecsGone, w.seconds);
    } else {
        startTime = g.SecsGone;
    }
    // No deuterium source starts the entry without a look at the stocks, whatever the queue says.
    const bool noSource = w.seconds == Unit::kNoDeuteriumSource && pendingUnit;
    pendingFixed = w.fixed && (noSource || startTime >= queueFreeTime);
    events.setTimeInSlot(p, std::max(startTime, queueFreeTime));
    if constexpr (Facts) {
        // Taken raw; the step's causes are worked out when the facts are read.
        FactsStep& f = nextStep[-1];
        f.startTime = startTime;
        f.queueFree = queueFreeTime;
        f.resourceSeconds = w.resourceSeconds;
        f.cause = w.cause;
        f.noSource = noSource;
    }
}

void Simulation::Work::recordState(std::uint8_t phase, const Event& e) {
    // Room for it was made at the reset: one step at the start and one per processed event, and
    // a run processes at most 2 x entries + 3 start-state jobs events.
    FactsStep& step = *nextStep++;
    step.second = g.SecsGone;
    std::memcpy(&step.metall, &g.Metall, 3 * sizeof(Currency)); // the stocks stand in a row in both
    step.eventEntry = e.entry;
    step.phase = phase;
}

// Only the energy balance writes the rates and the energy totals.
void Simulation::Work::recordRates() {
    FactsRates& r = *nextRates++;
    r.step = stepsWritten();
    std::memcpy(&r.metallProStunde, &g.MetallProStunde, 3 * sizeof(Currency));
    r.energieProduktion = g.EnergieProduktion;
    r.energieVerbrauch = g.EnergieVerbrauch;
}
static_assert(std::is_trivially_copyable_v<FactsStep> && std::is_trivially_copyable_v<Currency>);
static_assert(offsetof(FactsStep, deuterium) - offsetof(FactsStep, metall) == 2 * sizeof(Currency) &&
              offsetof(FactsStep, kristall) - offsetof(FactsStep, metall) == sizeof(Currency) &&
              offsetof(GlobaleVariablen, Kristall) - offsetof(GlobaleVariablen, Metall) == sizeof(Currency) &&
              offsetof(GlobaleVariablen, Deuterium) - offsetof(GlobaleVariablen, Metall) ==
                  2 * sizeof(Currency));
static_assert(offsetof(FactsRates, deuteriumProStunde) - offsetof(FactsRates, metallProStunde) ==
                  2 * sizeof(Currency) &&
              offsetof(FactsRates, kristallProStunde) - offsetof(FactsRates, metallProStunde) ==
                  sizeof(Currency) &&
              offsetof(GlobaleVariablen, KristallProStunde) - offsetof(GlobaleVariablen, MetallProStunde) ==
                  sizeof(Currency) &&
              offsetof(GlobaleVariablen, DeuteriumProStunde) - offsetof(GlobaleVariablen, MetallProStunde) ==
                  2 * sizeof(Currency));

// ---- economy between events ----

void RefreshEnergie(GlobaleVariablen& g, Units& units) {
    const double use = units[UnitId::MetallMine].GetEnergieVerbrauch(Unit::kOwnLevel, 1.0f) +
                       units[UnitId::KristallMine].GetEnergieVerbrauch(Unit::kOwnLevel, 1.0f) +
                       units[UnitId::DeuteriumMine].GetEnergieVerbrauch(Unit::kOwnLevel, 1.0f);
    g.EnergieVerbrauch = roundHalfEven(use);
    const Currency made = units[UnitId::Solarsatellit].GetProduktion(Unit::kOwnLevel) +
                          units[UnitId::SolarKraftWerk].GetProduktion(Unit::kOwnLevel);
    g.EnergieProduktion = roundHalfEven(made.toDouble());
    if (g.EnergieVerbrauch != 0)
        g.Produktionsfaktor = Currency::fromDouble(static_cast<double>(g.EnergieProduktion) /
                                                   static_cast<double>(g.EnergieVerbrauch));
    else
        g.Produktionsfaktor = Currency::fromWhole(1);
    if (g.Produktionsfaktor > Currency::fromWhole(1)) g.Produktionsfaktor = Currency::fromWhole(1);
    units[UnitId::MetallMine].RefreshProduktion();
    units[UnitId::KristallMine].RefreshProduktion();
    units[UnitId::DeuteriumMine].RefreshProduktion();
}

void PasstimeAll(GlobaleVariablen& g, Units& /*units*/, std::int64_t& SecondsToPass, bool IsStart,
                 std::int32_t klickPuffer) {
    if (IsStart) SecondsToPass = satAdd(SecondsToPass, klickPuffer);
    // The mines' Passtime, in their order, on the shared state directly (inline, no dispatch).
    g.Deuterium += production(g.DeuteriumProStunde, SecondsToPass);
    g.Kristall += production(g.KristallProStunde, SecondsToPass);
    g.Metall += production(g.MetallProStunde, SecondsToPass);
    g.SecsGone = satAdd(g.SecsGone, SecondsToPass);
}

// RefreshEnergie above, for the levels and factors as they stand: a balance met before is taken
// as it was worked out.
void Simulation::Work::RefreshEnergie() {
    const Unit& metal = units[UnitId::MetallMine];
    const Unit& crystal = units[UnitId::KristallMine];
    const Unit& deut = units[UnitId::DeuteriumMine];
    const Unit& plant = units[UnitId::SolarKraftWerk];
    constexpr std::uint64_t kMost = 0xFFFF;
    const auto l0 = static_cast<std::uint64_t>(metal.Stufe), l1 = static_cast<std::uint64_t>(crystal.Stufe),
               l2 = static_cast<std::uint64_t>(deut.Stufe), l3 = static_cast<std::uint64_t>(plant.Stufe);
    // Negative levels turn into large ones here and are worked out too.
    if ((l0 | l1 | l2 | l3) > kMost) return workOutEnergie();
    const std::uint64_t levels = l0 | l1 << 16 | l2 << 32 | l3 << 48;
    const std::uint64_t factors = floatBits(metal.Prodfaktor) | std::uint64_t{floatBits(crystal.Prodfaktor)}
                                                                    << 32;
    const std::uint64_t inUse = floatBits(deut.Prodfaktor) | std::uint64_t{1} << 32;
    const std::int64_t satellites = units[UnitId::Solarsatellit].Stufe;
    std::uint64_t h = levels ^ (static_cast<std::uint64_t>(satellites) * 0xD6E8FEB86659FD93u) ^
                      (factors * 0xA0761D6478BD642Fu) ^ inUse;
    h *= 0x9E3779B97F4A7C15u;
    Balance& b = balances[h >> (64 - kBalanceBits)];
    if (b.levels == levels && b.satellites == satellites && b.factors == factors && b.inUse == inUse) {
        g.EnergieVerbrauch = b.verbrauch;
        g.EnergieProduktion = b.produktion;
        g.Produktionsfaktor = b.faktor;
        g.MetallProStunde = b.rates[0];
        g.KristallProStunde = b.rates[1];
        g.DeuteriumProStunde = b.rates[2];
        wholeRate25 = b.wholeRate25;
        exactSteps = b.exactSteps;
        ratesKnown = false; // the mines' keys do not say what stands in the state now
        return;
    }
    workOutEnergie();
    b.levels = levels;
    b.factors = factors;
    b.inUse = inUse;
    b.satellites = satellites;
    b.verbrauch = g.EnergieVerbrauch;
    b.produktion = g.EnergieProduktion;
    b.faktor = g.Produktionsfaktor;
    b.rates = {g.MetallProStunde, g.KristallProStunde, g.DeuteriumProStunde};
    b.wholeRate25 = wholeRate25;
    b.exactSteps = exactSteps;
}

// The balance from the parts worked out for the levels and factors as they stand.
void Simulation::Work::workOutEnergie() {
    const auto& kMine = kMineOrder;
    double use[3];
    for (std::size_t m = 0; m < 3; ++m) {
        MineCache& c = mines[m];
        const Unit& u = units[kMine[m]];
        const std::uint32_t f = floatBits(u.Prodfaktor);
        if (inLevelTable(u.Stufe)) {
            const auto L = static_cast<std::size_t>(u.Stufe);
            if (!c.useKnown[L] || c.useFactorAt[L] != f) {
                c.useAt[L] = u.GetEnergieVerbrauch(Unit::kOwnLevel, 1.0f);
                c.useFactorAt[L] = f;
                c.useKnown[L] = true;
            }
            use[m] = c.useAt[L];
            continue;
        }
        if (c.useLevel != u.Stufe || c.useFactor != f) {
            c.use = u.GetEnergieVerbrauch(Unit::kOwnLevel, 1.0f);
            c.useLevel = u.Stufe;
            c.useFactor = f;
        }
        use[m] = c.use;
    }
    g.EnergieVerbrauch = roundHalfEven(use[0] + use[1] + use[2]);
    const Unit& sat = units[UnitId::Solarsatellit];
    if (satelliteLevel != sat.Stufe) {
        satelliteMade = sat.GetProduktion(Unit::kOwnLevel);
        satelliteLevel = sat.Stufe;
    }
    const Unit& plant = units[UnitId::SolarKraftWerk];
    if (inLevelTable(plant.Stufe)) {
        const auto L = static_cast<std::size_t>(plant.Stufe);
        if (!plantKnown[L]) {
            plantAt[L] = plant.GetProduktion(Unit::kOwnLevel);
            plantKnown[L] = true;
        }
        plantMade = plantAt[L];
        plantLevel = kNoLevel; // the single entry no longer holds plantMade's level
    } else if (plantLevel != plant.Stufe) {
        plantMade = plant.GetProduktion(Unit::kOwnLevel);
        plantLevel = plant.Stufe;
    }
    g.EnergieProduktion = roundHalfEven((satelliteMade + plantMade).toDouble());
    if (g.EnergieVerbrauch > 0 && g.EnergieProduktion >= g.EnergieVerbrauch) {
        // The quotient is at least 1 in double as well, and the factor is capped at 1.
        g.Produktionsfaktor = Currency::fromWhole(1);
    } else if (g.EnergieVerbrauch != 0) {
        g.Produktionsfaktor = Currency::fromDouble(static_cast<double>(g.EnergieProduktion) /
                                                   static_cast<double>(g.EnergieVerbrauch));
        if (g.Produktionsfaktor > Currency::fromWhole(1)) g.Produktionsfaktor = Currency::fromWhole(1);
    } else {
        g.Produktionsfaktor = Currency::fromWhole(1);
    }
    // The rates stand as they were worked out last unless the factor or a mine changed since.
    bool same = ratesKnown && ratesProduktionsfaktor == g.Produktionsfaktor.raw;
    for (std::size_t m = 0; m < 3; ++m) {
        const Unit& u = units[kMine[m]];
        same = same && mines[m].rateLevel == u.Stufe && mines[m].rateFactor == floatBits(u.Prodfaktor);
    }
    if (same) return;
    ratesKnown = true;
    ratesProduktionsfaktor = g.Produktionsfaktor.raw;
    Currency* const rates[3] = {&g.MetallProStunde, &g.KristallProStunde, &g.DeuteriumProStunde};
    for (std::size_t m = 0; m < 3; ++m) {
        MineCache& c = mines[m];
        const Unit& u = units[kMine[m]];
        double part;
        if (inLevelTable(u.Stufe)) {
            const auto L = static_cast<std::size_t>(u.Stufe);
            if (!c.partKnown[L]) {
                c.partAt[L] = u.mineLevelPart(u.Stufe);
                c.partKnown[L] = true;
            }
            part = c.partAt[L];
        } else {
            if (c.partLevel != u.Stufe) {
                c.levelPart = u.mineLevelPart(u.Stufe);
                c.partLevel = u.Stufe;
            }
            part = c.levelPart;
        }
        *rates[m] = Unit::mineRate(part, mineIncome[m], g.Produktionsfaktor, u.Prodfaktor, g.Speedfaktor);
        c.rateLevel = u.Stufe;
        c.rateFactor = floatBits(u.Prodfaktor);
    }
    ratesChanged();
}

void Simulation::Work::ratesChanged() {
    const Currency rates[3] = {g.DeuteriumProStunde, g.KristallProStunde, g.MetallProStunde};
    std::int64_t largest = 0;
    bool whole = true;
    for (std::size_t m = 0; m < 3; ++m) {
        const std::int64_t r = rates[m].raw / 10000;
        whole = whole && r * 10000 == rates[m].raw;
        wholeRate25[m] = 25 * r;
        largest = std::max(largest, r < 0 ? -r : r);
    }
    // |rate x step| stays within the proven bound for every mine when |step| does within this.
    exactSteps =
        !whole ? 0
               : (largest == 0 ? std::numeric_limits<std::int64_t>::max() : kExactProductionBound / largest);
}

void Simulation::Work::PasstimeAll(std::int64_t SecondsToPass, bool IsStart) {
    if (IsStart) SecondsToPass = satAdd(SecondsToPass, in->klickPuffer);
    if (SecondsToPass <= exactSteps && SecondsToPass >= -exactSteps) {
        // production() for each mine, whose whole-number form every one of them takes here.
        Currency* const stocks[3] = {&g.Deuterium, &g.Kristall, &g.Metall};
        for (std::size_t m = 0; m < 3; ++m) {
            // round(n / 9), never a tie, is floor((n + 4) / 9) on both sides of 0; shifted by a
            // multiple of 9 above |n| (at most 25 x the bound) it is a division of a positive number.
            constexpr std::uint64_t kShift = 1000000000000000; // 10^15, 9 x 10^15 > 25 x 10^14
            const std::int64_t n = wholeRate25[m] * SecondsToPass;
            const std::uint64_t up = static_cast<std::uint64_t>(n + 4) + 9 * kShift;
            *stocks[m] += Currency::fromRaw(static_cast<std::int64_t>(up / 9 - kShift));
        }
        g.SecsGone = satAdd(g.SecsGone, SecondsToPass);
        return;
    }
    pw::PasstimeAll(g, units, SecondsToPass, false, in->klickPuffer);
}

// ---- a unit's next level ----

double Simulation::Work::upgradeTime(UnitId id) {
    const Unit& u = units[id];
    const KindFacts& k = kinds[static_cast<std::size_t>(id)];
    const std::uint8_t factory = *factoryLevel[k.factory];
    const std::int64_t level = k.sameEveryLevel ? 0 : u.Stufe;
    BuildTime& f = buildTimes[static_cast<std::size_t>(id)]
                             [inLevelTable(level) ? static_cast<std::size_t>(level) : kLevelTable];
    if (f.level != level || f.factory != factory) {
        f.time = u.GetUpgradeTime();
        f.level = level;
        f.factory = factory;
    }
    return f.time;
}

// UpgradeFinished without the rate it refreshes for a mine: the energy balance that follows
// every such finish works all three out again.
void Simulation::Work::finishLevel(UnitId id) {
    const KindFacts& k = kinds[static_cast<std::size_t>(id)];
    Unit& u = units[id];
    if (k.upgrading) u.Upgrading = false;
    u.Stufe = satAdd(u.Stufe, 1);
    if (k.shared != 0) *factoryLevel[k.shared] = levelByte(u.Stufe);
}

} // namespace pw
