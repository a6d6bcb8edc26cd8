#include "model/GlobaleVariablen.h"
#include "model/Unit.h"
#include "model/WholeNumbers.h"
#include "sim/EventList.h"
#include "sim/Run.h"
#include "sim/Steps.h"
#include "util/Numeric.h"
#include "util/Text.h"
#include <algorithm>
#include <cmath>

namespace pw {

std::optional<std::int16_t> Simulation::readTemperature(const std::string& text) {
    const std::optional<double> v = parseUserNumber(text);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

namespace {

bool changesEnergy(UnitId id) {
    const UnitGroup group = unitKind(id).group;
    return group == UnitGroup::Mine || group == UnitGroup::SolarPlant || group == UnitGroup::Satellite;
}

char queueOf(const PlanEntry& e) {
    return e.isUnit() ? unitKind(e.unit).queue : 'G';
}

} // namespace

// The working state of one run: the shared state, the twenty units and the event list, kept
// between runs so that a run allocates nothing once its vectors have grown.
struct Simulation::Work {
    GlobaleVariablen g;
    Units units{g};
    EventList events;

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

    // The pending entry's wait as its facts record it: the stretch since `waitMark` is put down to
    // `waitCause`; the mark moves back only for a start due before it (the -1 answer), so the
    // stretches add up to start - taken up.
    std::int64_t waitMark = 0;
    WaitCause waitCause = WaitCause::Resources;
    // A wait for resources that ends inside a sleep period is the resources' until then and the
    // period's after that.
    std::int64_t sleepFrom = 0;
    bool sleepAfter = false;
    // The pending start is due one second before now (the -1 answer): its wait is negative.
    bool waitsMinusOne = false;

    // A run that resumes starts from the state saved when an entry was taken up; every
    // kCheckpointEvery-th entry's is kept, so that saving costs little against the run.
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
    std::vector<Checkpoint> checkpoints; // by entry / kCheckpointEvery
    bool saving = false;                 // this run keeps checkpoints
    std::size_t step = 0;
    // What the checkpoints were made from: everything the run reads, by value, so that a
    // change made in place between two runs is seen.
    struct Made {
        const RunOutcome* out = nullptr;
        std::vector<PlanEntry> entries;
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
    void saveCheckpoint();
    void noteWhatCheckpointsAreMadeFrom();
    bool sameSettingsAsMade() const;
    void finish();
    void reset();
    void applyStartState(const StartState& s);
    void processStart(std::int64_t timeStep, const Event& e);
    void processFinish(std::int64_t timeStep, const Event& e);
    void applyFactorChange(const PlanEntry& entry, std::uint32_t index);
    void endOfStep();
    void takeUpNext();
    void recomputePending();
    void RefreshEnergie();
    void PasstimeAll(std::int64_t SecondsToPass, bool IsStart);
    void noteNegativeStocks(std::uint32_t entry);
    void recordState();
    void closeWait(std::int64_t until);
    void addWait(WaitCause cause, std::int64_t seconds);
    std::int64_t& queueFree(char queue);
};

Simulation::Simulation() : work_(std::make_unique<Work>()) {}
Simulation::~Simulation() = default;

void Simulation::run(const RunInput& in, RunOutcome& out, RunOptions options) {
    work_->in = &in;
    work_->out = &out;
    work_->facts = options.facts;
    work_->saving = options.resume && !options.facts;
    if (!work_->saving) work_->made.out = nullptr; // what is saved no longer matches the outcome
    if (!work_->saving || !work_->resumeFromCheckpoint()) work_->run();
    work_->in = nullptr;
    work_->out = nullptr;
}

const GlobaleVariablen& Simulation::state() const {
    return work_->g;
}

const Units& Simulation::units() const {
    return work_->units;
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
    for (Unit& u : units) {
        u.Init(0);
        u.Upgrading = false; // a reused workspace starts idle
    }
    events.ResetEvents();
    nextEntry = 0;
    pendingFixed = false;
    waitMark = 0;
    waitCause = WaitCause::Resources;
    sleepAfter = false;
    waitsMinusOne = false;

    RunOutcome& o = *out;
    o.schedule.clear();
    o.schedule.reserve(entryCount);
    o.finishSecond.assign(entryCount, 0);
    o.notes.clear();
    o.fixedAnswerStarts = 0;
    o.facts.entries.clear();
    o.facts.segments.clear();
    o.facts.states.clear();
    if (facts) {
        o.facts.entries.resize(entryCount);
        o.facts.states.reserve(2 * std::size_t{entryCount} + 4);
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
    if (facts) recordState();
    if (entryCount == 0) return;

    if (emptyPlanet) {
        // The first entry is due at second 0 whatever the stocks, queues or sleep periods.
        events.SetEvent(1, g.SecsGone, Event::Phase::Start, 0);
        nextEntry = 1;
        waitMark = 0;
    } else {
        // A real planet's player can only click what the planet can pay: the first entry waits
        // like every later one.
        takeUpNext();
        recomputePending();
        events.SortEvents();
    }

    if (saving) {
        checkpoints.resize((entryCount + kCheckpointEvery - 1) / kCheckpointEvery);
        for (Checkpoint& c : checkpoints)
            c.valid = false;
        noteWhatCheckpointsAreMadeFrom();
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
    const std::size_t steps = std::size_t{entryCount} * 2 + jobs;
    for (++step; step <= steps; ++step) {
        const Event e = events.at(1);
        if (e.phase == Event::Phase::Start)
            processStart(satSub(e.time, g.SecsGone), e);
        else if (e.phase == Event::Phase::Finish)
            processFinish(satSub(e.time, g.SecsGone), e);
        else
            out->notes.push_back(RunNote{RunNote::Kind::Beep});
        endOfStep();
    }

    RunTotals& t = out->totals;
    t.secsGone = g.SecsGone;
    t.metall = g.Metall;
    t.kristall = g.Kristall;
    t.deuterium = g.Deuterium;
    t.energieProduktion = g.EnergieProduktion;
    t.energieVerbrauch = g.EnergieVerbrauch;
    t.verbauteRessourcen = g.VerbauteRessourcen;
}

// ---- resuming ----

void Simulation::Work::noteWhatCheckpointsAreMadeFrom() {
    made.out = out;
    made.entries.assign(in->entries.begin(), in->entries.end());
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

// The state just before an entry is taken up depends on the entries before it alone.
void Simulation::Work::saveCheckpoint() {
    Checkpoint& c = checkpoints[nextEntry / kCheckpointEvery];
    c.valid = events.save(c.events);
    if (!c.valid) return;
    c.step = step;
    c.g = g;
    for (std::size_t i = 0; i < kUnitCount; ++i)
        c.units[i] = units[static_cast<UnitId>(i)].save();
    c.startTime = startTime;
    c.queueFreeTime = queueFreeTime;
    c.notes = out->notes.size();
    c.fixedAnswerStarts = out->fixedAnswerStarts;
}

// False when this run must start from the beginning.
bool Simulation::Work::resumeFromCheckpoint() {
    const RunInput& i = *in;
    if (made.out != out || checkpoints.empty() || made.entries.size() != i.entries.size() ||
        !sameSettingsAsMade())
        return false;
    std::size_t same = 0;
    while (same < i.entries.size() && made.entries[same] == i.entries[same])
        ++same;
    // The state when entry k x kCheckpointEvery is taken up depends on the entries before it.
    std::size_t k = std::min(same / kCheckpointEvery, checkpoints.size() - 1);
    while (k > 0 && !checkpoints[k].valid)
        --k;
    if (k == 0) return false;
    const Checkpoint& c = checkpoints[k];
    // The entries from the checkpoint on are this run's; the outcome up to it stays as it is.
    std::copy(i.entries.begin() + static_cast<std::ptrdiff_t>(same), i.entries.end(),
              made.entries.begin() + static_cast<std::ptrdiff_t>(same));
    g = c.g;
    for (std::size_t u = 0; u < kUnitCount; ++u)
        units[static_cast<UnitId>(u)].restore(c.units[u]);
    events.restore(c.events);
    startTime = c.startTime;
    queueFreeTime = c.queueFreeTime;
    out->notes.resize(c.notes);
    out->fixedAnswerStarts = c.fixedAnswerStarts;
    nextEntry = static_cast<std::uint32_t>(k * kCheckpointEvery);
    out->schedule.resize(nextEntry); // the entries before it have started, in list order
    step = c.step;
    // The rest of the step at whose end the checkpoint was taken.
    takeUpNext();
    recomputePending();
    events.SortEvents();
    finish();
    return true;
}

// ---- steps ----

void Simulation::Work::processStart(std::int64_t timeStep, const Event& e) {
    if (facts) {
        if (waitsMinusOne && e.time < waitMark) {
            // The start lies before the mark: a wait below 0, so that the segments still add up
            // to start - taken up.
            addWait(waitCause, e.time - waitMark);
            waitMark = e.time;
        }
        closeWait(e.time);
    }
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
        u.UpgradeStart();
        const double t = u.GetUpgradeTime();
        const std::size_t finish = events.freePosition(EventList::kFinishPosition);
        events.SetEvent(finish, roundHalfEven(static_cast<double>(g.SecsGone) + t), Event::Phase::Finish,
                        e.entry);
        // Its own rounded sum: differs from finish + 1 + k when t ends in exactly .5.
        queueFree(u.kind().queue) =
            roundHalfEven(((t + static_cast<double>(g.SecsGone)) + 1.0) + in->klickPuffer);
    } else {
        applyFactorChange(entry, e.entry);
    }
    noteNegativeStocks(e.entry);
    if (facts) {
        EntryFacts& f = out->facts.entries[e.entry];
        if (g.SecsGone > waitMark)
            out->facts.segments.push_back({WaitCause::ClickBuffer, g.SecsGone - waitMark});
        f.segmentCount = static_cast<std::uint32_t>(out->facts.segments.size()) - f.firstSegment;
        f.start = g.SecsGone;
        f.finish = g.SecsGone;
        f.queue = queueOf(entry);
        recordState();
    }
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
    const Currency zero{};
    if (g.Metall < zero || g.Kristall < zero || g.Deuterium < zero) {
        out->notes.push_back(
            RunNote{RunNote::Kind::NegativeStocks, g.Metall, g.Kristall, g.Deuterium, entry});
    }
}

void Simulation::Work::processFinish(std::int64_t timeStep, const Event& e) {
    PasstimeAll(timeStep, false);
    bool energyChanged = true; // a factor change settles here: its factors were set at its start
    if (e.entry < entryCount) {
        const PlanEntry& entry = in->entries[e.entry];
        if (entry.isUnit()) {
            units[entry.unit].UpgradeFinished();
            energyChanged = changesEnergy(entry.unit);
            if (facts) out->facts.entries[e.entry].finish = g.SecsGone;
        }
        out->finishSecond[e.entry] = g.SecsGone;
    } else {
        units[jobUnit[e.entry - entryCount]].UpgradeFinished();
        energyChanged = changesEnergy(jobUnit[e.entry - entryCount]);
    }
    // Only the levels of the mines, the solar plant and the satellites enter the balance; after
    // any other finish it would come out as it stands.
    if (energyChanged) RefreshEnergie();
    if (facts) recordState();
}

void Simulation::Work::endOfStep() {
    events.ClearEvent(1);
    if (nextEntry < entryCount && events.NoStartEvent()) {
        if (saving && nextEntry % kCheckpointEvery == 0) saveCheckpoint();
        takeUpNext();
    }
    recomputePending();
    events.SortEvents();
}

void Simulation::Work::takeUpNext() {
    events.SetEvent(events.freePosition(EventList::kStartPosition), 0, Event::Phase::Start, nextEntry);
    if (facts) {
        EntryFacts& f = out->facts.entries[nextEntry];
        f.takenUp = g.SecsGone;
        f.firstSegment = static_cast<std::uint32_t>(out->facts.segments.size());
        waitMark = g.SecsGone;
    }
    ++nextEntry;
}

// The pending start is due when its unit can start it and its queue is free; both are asked
// afresh after every event.
void Simulation::Work::recomputePending() {
    const std::size_t p = events.pendingStartSlot();
    if (p == EventList::kNoSlot) return;
    const Event& e = events.inSlot(p);
    const PlanEntry& entry = in->entries[e.entry];
    queueFreeTime = queueFree(queueOf(entry));
    WaitAnswer w;
    if (entry.isUnit()) {
        w = units[entry.unit].waitingTime();
        startTime = satAdd(g.SecsGone, w.seconds);
    } else {
        startTime = g.SecsGone;
    }
    // No deuterium source starts the entry without a look at the stocks, whatever the queue says.
    pendingFixed =
        entry.isUnit() && w.fixed && (w.seconds == Unit::kNoDeuteriumSource || startTime >= queueFreeTime);
    events.setTimeInSlot(p, std::max(startTime, queueFreeTime));
    if (facts) {
        closeWait(g.SecsGone);
        sleepAfter = false;
        waitsMinusOne = entry.isUnit() && w.seconds == Unit::kNoDeuteriumSource && startTime >= queueFreeTime;
        if (queueFreeTime > startTime) {
            waitCause = WaitCause::Queue;
        } else if (w.cause == WaitCause::Sleep && w.resourceSeconds > 0) {
            waitCause = WaitCause::Resources;
            sleepAfter = true;
            sleepFrom = satAdd(g.SecsGone, w.resourceSeconds);
        } else {
            waitCause = w.cause;
        }
    }
}

void Simulation::Work::closeWait(std::int64_t until) {
    if (until <= waitMark) return;
    if (sleepAfter && sleepFrom > waitMark && sleepFrom < until) {
        addWait(waitCause, sleepFrom - waitMark);
        addWait(WaitCause::Sleep, until - sleepFrom);
    } else {
        addWait(sleepAfter && waitMark >= sleepFrom ? WaitCause::Sleep : waitCause, until - waitMark);
    }
    waitMark = until;
}

// Stretches of one cause in a row make one segment.
void Simulation::Work::addWait(WaitCause cause, std::int64_t seconds) {
    std::vector<WaitSegment>& segments = out->facts.segments;
    const std::uint32_t first = out->facts.entries[nextEntry - 1].firstSegment;
    if (segments.size() > first && segments.back().cause == cause)
        segments.back().seconds += seconds;
    else
        segments.push_back({cause, seconds});
}

void Simulation::Work::recordState() {
    out->facts.states.push_back(StateFacts{g.SecsGone, g.Metall, g.Kristall, g.Deuterium, g.MetallProStunde,
                                           g.KristallProStunde, g.DeuteriumProStunde, g.EnergieProduktion,
                                           g.EnergieVerbrauch});
}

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

void Simulation::Work::RefreshEnergie() {
    pw::RefreshEnergie(g, units);
}

void Simulation::Work::PasstimeAll(std::int64_t SecondsToPass, bool IsStart) {
    pw::PasstimeAll(g, units, SecondsToPass, IsStart, in->klickPuffer);
}

} // namespace pw
