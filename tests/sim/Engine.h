#pragma once
// A run's parts without a session: state, units, schedule, labels and a recording platform.
#include "app/RecordingPlatform.h"
#include "sim/Simulation.h"

namespace pw::test {

struct Engine {
    GlobaleVariablen g;
    Schedule schedule;
    Units units{g, schedule};
    ResultLabels labels;
    RecordingPlatform platform;
    Simulation sim{g, units, schedule, labels, platform};
    RunInputs in;

    Engine() {
        in.dateBoxes = {"5", "3", "2007", "22", "30"};
        for (Unit& u : units)
            u.Init(0);
    }
    bool run(const std::vector<std::string>& tags, bool silent = false) {
        return sim.Simulate(silent, tags, in);
    }
};

inline double val(Currency c) {
    return c.toDouble();
}

} // namespace pw::test
