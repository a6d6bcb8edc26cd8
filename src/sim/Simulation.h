#pragma once
// One run: plays the build list forward event by event, writes the schedule and the results.
#include "app/Platform.h"
#include "model/GlobaleVariablen.h"
#include "model/Schedule.h"
#include "model/Unit.h"
#include "sim/EventList.h"
#include "sim/RunInputs.h"
#include <optional>
#include <string>
#include <vector>

namespace pw {

class Simulation {
  public:
    static constexpr const char* kErrorTitle = "Schwerer Ausnahmefehler 1337 !";
    static constexpr const char* kProgramName = "PlanWerk";

    Simulation(GlobaleVariablen& state, Units& units, Schedule& schedule, ResultLabels& labels,
               Platform& platform)
        : g_(state), units_(units), schedule_(schedule), labels_(labels), platform_(platform) {}

    // Returns true when the run went through to its results; false when a check stopped it.
    bool Simulate(bool silent, const std::vector<std::string>& tags, RunInputs& in);
    void ResetSimulation(const std::string& tempMaxText);
    bool ReadStartDate(StartDateBoxes& boxes, WeekdayLabel& weekday);
    void RefreshEnergie();
    void PasstimeAll(std::int64_t& SecondsToPass, bool IsStart);
    void ShowResults();

    EventList& events() { return events_; }

    // The temperature as a run reads it: a number rounded half to even that fits 16 bits.
    static std::optional<std::int16_t> readTemperature(const std::string& text);

  private:
    void processStart(std::int64_t timeStep);
    void processFinish(std::int64_t timeStep);
    void endOfStep(const std::vector<std::string>& tags);
    void applyFactorChange(const Event& e);
    void reportNegativeStocks();
    std::int64_t* queueFreeVariable(const std::string& type);
    Unit* unitFor(const Event& e);

    GlobaleVariablen& g_;
    Units& units_;
    Schedule& schedule_;
    ResultLabels& labels_;
    Platform& platform_;
    EventList events_;

    // The energy balance is recomputed after every event, mostly from unchanged inputs; the last
    // inputs and results are kept so that such a call can be seen to change nothing.
    struct EnergyInputs {
        std::int64_t levels[5] = {};
        float factors[3] = {};
        std::int16_t temperature = 0;
        std::int32_t speed = 0;
        std::int64_t results[6] = {}; // use, production, factor, metal, crystal and deuterium rates
        bool operator==(const EnergyInputs&) const = default;
    };
    EnergyInputs currentEnergyInputs() const;
    EnergyInputs lastEnergy_{};
    bool lastEnergyValid_ = false;

    // Working values of the current run.
    std::int32_t klickPuffer_ = 0;
    std::size_t nextEntry_ = 1;
    std::int64_t startTime_ = 0;
    std::int64_t queueFreeTime_ = 0;
};

} // namespace pw
