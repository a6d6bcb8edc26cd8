#include "sim/Simulation.h"
#include "util/Nuetzliches.h"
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

// ---- preparation ----

bool Simulation::ReadStartDate(StartDateBoxes& boxes, WeekdayLabel& weekday) {
    const std::string text =
        boxes.Tag + "." + boxes.Monat + "." + boxes.Jahr + " " + boxes.Stunden + ":" + boxes.Minuten + ":00";
    PadZeros(boxes.Tag, 2);
    PadZeros(boxes.Monat, 2);
    const std::optional<DateTime> start = parseDateTime(text);
    if (!start) {
        platform_.message("Kein gültiges Datum eingegeben...", kErrorTitle, MsgIcon::Critical);
        return false;
    }
    g_.StartDate = *start;
    weekday.caption = weekdayShort(*start) + ".";
    weekday.tooltip = weekdayLong(*start);
    return true;
}

void Simulation::ResetSimulation(const std::string& tempMaxText) {
    labels_.Timegone2 = ResultLabels::kNoDuration;
    labels_.Punkte = "0";
    schedule_.clear();
    // A text that is no temperature keeps the previous one; every run checks it again.
    if (const auto t = readTemperature(tempMaxText)) g_.MaxTemperatur = *t;
    g_.Metall = Currency::fromWhole(500);
    g_.Kristall = Currency::fromWhole(500);
    g_.Deuterium = Currency{};
    g_.Produktionsfaktor = Currency{};
    g_.EnergieProduktion = 0;
    g_.SecsGone = 0;
    g_.EnergieVerbrauch = 0;
    g_.VerbauteRessourcen = 0;
    g_.GebaeudeFertigBei = g_.ForschungFertigBei = g_.WerftFertigBei = 0;
    for (Unit& u : units_)
        u.Init(0);
    events_.ResetEvents();
}

bool Simulation::Simulate(bool silent, const std::vector<std::string>& tags, RunInputs& in) {
    g_.Speedfaktor = in.speedfaktorChecked ? 2 : 1;
    g_.Schlafzeiten.clear();
    for (const SleepRow& row : in.sleepRows) {
        const auto start = parseDateTime(row.start);
        const auto end = parseDateTime(row.end);
        if (!start || !end) continue; // only a damaged file could bring such a row, and the loader refuses it
        cSchlafzeit period;
        period.Init(*start, *end);
        g_.Schlafzeiten.push_back(period);
    }
    if (tags.empty()) {
        if (!silent) platform_.message("Die Bauliste ist leer...", kErrorTitle, MsgIcon::Critical);
        return false;
    }
    if (!readTemperature(in.tempMax)) {
        platform_.message("Keine gültige Temperatur eingegeben...", kErrorTitle, MsgIcon::Critical);
        return false;
    }
    if (!ReadStartDate(in.dateBoxes, in.weekday)) return false;
    ResetSimulation(in.tempMax);
    schedule_.lines.reserve(tags.size());
    klickPuffer_ = in.klickPuffer;
    startTime_ = 0;
    queueFreeTime_ = 0;

    // The first entry is due at second 0 whatever the stocks, queues or sleep periods.
    const std::string& first = tags.front();
    events_.SetEvent(1, g_.SecsGone, first.substr(0, 1), first.size() > 1 ? first.substr(1) : std::string(),
                     1);
    nextEntry_ = 2;

    const std::size_t steps = tags.size() * 2;
    for (std::size_t step = 1; step <= steps; ++step) {
        const Event& e = events_.at(1);
        if (e.startFinish == 1 || e.startFinish == 0) {
            const std::int64_t timeStep = satSub(e.time, g_.SecsGone);
            if (e.startFinish == 1)
                processStart(timeStep);
            else
                processFinish(timeStep);
        } else {
            platform_.beep();
        }
        endOfStep(tags);
    }
    ShowResults();
    return true;
}

// ---- steps ----

Unit* Simulation::unitFor(const Event& e) {
    return e.unit >= 0 ? &units_[static_cast<UnitId>(e.unit)] : nullptr;
}

std::int64_t* Simulation::queueFreeVariable(const std::string& type) {
    if (type == "G") return &g_.GebaeudeFertigBei;
    if (type == "W") return &g_.WerftFertigBei;
    if (type == "F") return &g_.ForschungFertigBei;
    return nullptr;
}

void Simulation::processStart(std::int64_t timeStep) {
    PasstimeAll(timeStep, true);
    const Event e = events_.at(1);
    if (Unit* u = unitFor(e)) {
        u->UpgradeStart(false);
        double t = u->GetUpgradeTime();
        const std::size_t finish = events_.freePosition(EventList::kFinishPosition);
        events_.SetEvent(finish, roundHalfEven(static_cast<double>(g_.SecsGone) + t), e.type, e.detail, 0);
        t = u->GetUpgradeTime();
        const std::int32_t k = klickPuffer_;
        // Its own rounded sum: differs from finish + 1 + k when t ends in exactly .5.
        if (std::int64_t* q = queueFreeVariable(e.type))
            *q = roundHalfEven(((t + static_cast<double>(g_.SecsGone)) + 1.0) + k);
    } else if (e.unit == Event::kFactorChange) {
        applyFactorChange(e);
    } else {
        platform_.message("STARTAUFTRAG NICHT ERKANNT", kProgramName, MsgIcon::Critical);
    }
    reportNegativeStocks();
}

void Simulation::applyFactorChange(const Event& e) {
    std::int64_t steps[3];
    for (int i = 0; i < 3; ++i) {
        const double v = parseUserNumber(GetField(e.factor, i + 2, ":")).value_or(0.0);
        steps[i] = truncToInt(v);
    }
    units_[UnitId::MetallMine].SetProdfaktor(static_cast<float>(steps[0]) / 10.0f);
    units_[UnitId::KristallMine].SetProdfaktor(static_cast<float>(steps[1]) / 10.0f);
    units_[UnitId::DeuteriumMine].SetProdfaktor(static_cast<float>(steps[2]) / 10.0f);
    const std::string text = std::to_string(steps[0] * 10) + "% " + std::to_string(steps[1] * 10) + "% " +
                             std::to_string(steps[2] * 10) + "%";
    schedule_.AddBauzeit(g_.StartDate, g_.SecsGone, text, std::string());
    events_.SetEvent(events_.freePosition(EventList::kFinishPosition), g_.SecsGone, "G", "X", 0);
    RefreshEnergie();
}

void Simulation::reportNegativeStocks() {
    const Currency zero{};
    if (g_.Metall < zero || g_.Kristall < zero || g_.Deuterium < zero)
        platform_.message("Negative Ressourcen: Metall: " + currencyText(g_.Metall) + "    Kristall:" +
                              currencyText(g_.Kristall) + "    Deuterium: " + currencyText(g_.Deuterium),
                          "Simulations-Fehler, bitte melden", MsgIcon::Critical);
}

void Simulation::processFinish(std::int64_t timeStep) {
    PasstimeAll(timeStep, false);
    const Event& e = events_.at(1);
    if (Unit* u = unitFor(e))
        u->UpgradeFinished();
    else if (e.unit == Event::kFactorChange)
        RefreshEnergie();
    else
        platform_.message("BEENDIGUNGSAUFTRAG NICHT ERKANNT", kProgramName, MsgIcon::Critical);
}

void Simulation::endOfStep(const std::vector<std::string>& tags) {
    RefreshEnergie();
    events_.ClearEvent(1);
    if (nextEntry_ <= tags.size() && events_.NoStartEvent()) {
        const std::string& tag = tags[nextEntry_ - 1];
        events_.SetEvent(events_.freePosition(EventList::kStartPosition), 0, tag.substr(0, 1),
                         tag.size() > 1 ? tag.substr(1) : std::string(), 1);
        ++nextEntry_;
    }
    if (const std::size_t p = events_.pendingStartPosition()) {
        const Event& e = events_.at(p);
        if (const std::int64_t* q = queueFreeVariable(e.type)) queueFreeTime_ = *q;
        if (Unit* u = unitFor(e))
            startTime_ = satAdd(g_.SecsGone, u->GetTimeUntilUpgradeIsPossible());
        else if (e.unit == Event::kFactorChange)
            startTime_ = g_.SecsGone;
        else
            platform_.message("UpgrdingensSAUFTRAG NICHT ERKANNT", kProgramName, MsgIcon::Critical);
        events_.setTime(p, std::max(startTime_, queueFreeTime_));
    }
    events_.SortEvents();
    RefreshEnergie();
}

// ---- economy between events ----

Simulation::EnergyInputs Simulation::currentEnergyInputs() const {
    EnergyInputs in;
    const UnitId ids[5] = {UnitId::MetallMine, UnitId::KristallMine, UnitId::DeuteriumMine,
                           UnitId::SolarKraftWerk, UnitId::Solarsatellit};
    for (int i = 0; i < 5; ++i)
        in.levels[i] = units_[ids[i]].Stufe;
    for (int i = 0; i < 3; ++i)
        in.factors[i] = units_[ids[i]].Prodfaktor;
    in.temperature = g_.MaxTemperatur;
    in.speed = g_.Speedfaktor;
    in.results[0] = g_.EnergieVerbrauch;
    in.results[1] = g_.EnergieProduktion;
    in.results[2] = g_.Produktionsfaktor.raw;
    in.results[3] = g_.MetallProStunde.raw;
    in.results[4] = g_.KristallProStunde.raw;
    in.results[5] = g_.DeuteriumProStunde.raw;
    return in;
}

void Simulation::RefreshEnergie() {
    // Same inputs, and the state still holds what the last call wrote: it would write it again.
    const EnergyInputs before = currentEnergyInputs();
    if (lastEnergyValid_ && before == lastEnergy_) return;
    const double use = units_[UnitId::MetallMine].GetEnergieVerbrauch(Unit::kOwnLevel, 1.0f) +
                       units_[UnitId::KristallMine].GetEnergieVerbrauch(Unit::kOwnLevel, 1.0f) +
                       units_[UnitId::DeuteriumMine].GetEnergieVerbrauch(Unit::kOwnLevel, 1.0f);
    g_.EnergieVerbrauch = roundHalfEven(use);
    const Currency made = units_[UnitId::Solarsatellit].GetProduktion(Unit::kOwnLevel) +
                          units_[UnitId::SolarKraftWerk].GetProduktion(Unit::kOwnLevel);
    g_.EnergieProduktion = roundHalfEven(made.toDouble());
    if (g_.EnergieVerbrauch != 0)
        g_.Produktionsfaktor = Currency::fromDouble(static_cast<double>(g_.EnergieProduktion) /
                                                    static_cast<double>(g_.EnergieVerbrauch));
    else
        g_.Produktionsfaktor = Currency::fromWhole(1);
    if (g_.Produktionsfaktor > Currency::fromWhole(1)) g_.Produktionsfaktor = Currency::fromWhole(1);
    units_[UnitId::MetallMine].RefreshProduktion();
    units_[UnitId::KristallMine].RefreshProduktion();
    units_[UnitId::DeuteriumMine].RefreshProduktion();
    lastEnergy_ = currentEnergyInputs();
    lastEnergyValid_ = true;
}

void Simulation::PasstimeAll(std::int64_t& SecondsToPass, bool IsStart) {
    if (IsStart) SecondsToPass = satAdd(SecondsToPass, klickPuffer_);
    units_[UnitId::DeuteriumMine].Passtime(SecondsToPass);
    units_[UnitId::KristallMine].Passtime(SecondsToPass);
    units_[UnitId::MetallMine].Passtime(SecondsToPass);
    g_.SecsGone = satAdd(g_.SecsGone, SecondsToPass);
}

// ---- results ----

void Simulation::ShowResults() {
    labels_.Timegone = "Dauer: " + FormatDauer(clampToInt32(g_.SecsGone), "s", "dd(0)hh:mm:ss", "d");
    labels_.Timegone2 = labels_.Timegone;
    labels_.Met = std::to_string(g_.Metall.truncated());
    labels_.Kris = std::to_string(g_.Kristall.truncated());
    labels_.Deut = std::to_string(g_.Deuterium.truncated());
    labels_.ENergie = std::to_string(satSub(g_.EnergieProduktion, g_.EnergieVerbrauch)) + " / " +
                      std::to_string(g_.EnergieProduktion);
    labels_.Punkte = roundedDecimalText(static_cast<double>(g_.VerbauteRessourcen) / 1000.0, 3) + " P";
    // Summed exactly in fixed point before the division.
    const Currency all = Currency::fromWhole(g_.VerbauteRessourcen) + g_.Deuterium + g_.Kristall + g_.Metall;
    labels_.PunkteToolTip = "Inkl. Res.: " + roundedDecimalText(all.toDouble() / 1000.0, 3) + " Punkte";
}

} // namespace pw
