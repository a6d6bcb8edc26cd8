#pragma once
// The dialog "Startzustand" as texts: what the user typed for every level, count, stock and
// queue job, and the check that turns it into a start state or names the first wrong field.
#include "model/StartState.h"
#include "model/UnitFacts.h"
#include <array>
#include <string>
#include <variant>

namespace pw {

struct StartStateForm {
    struct Job {
        std::string code;      // unit code; empty for an idle queue
        std::string remaining; // "hh:mm:ss" or whole seconds
        friend bool operator==(const Job&, const Job&) = default;
    };
    std::array<std::string, kUnitCount> levels; // by UnitId
    std::string metall, kristall, deuterium;
    std::array<Job, 3> jobs; // building queue, research, shipyard
    friend bool operator==(const StartStateForm&, const StartStateForm&) = default;
};

inline constexpr char kStartQueues[3] = {'G', 'F', 'W'};

// "1:00:00" for 3600 seconds.
std::string formatRemaining(std::int64_t seconds);

StartStateForm formOf(const StartState& s);
// The start state, or the message that names the first field that is not valid.
std::variant<StartState, std::string> readStartStateForm(const StartStateForm& form);

} // namespace pw
