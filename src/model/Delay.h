#pragma once
// Why an entry waits: the resource its schedule line names, and the causes of its wait.
#include <cstdint>

namespace pw {

// Why an entry had to wait for its resources, as its schedule line tells it.
enum class DelayResource : std::uint8_t { None, Metall, Kristall, Deuterium };
struct DelayReason {
    DelayResource resource = DelayResource::None; // None: "Keine Verzögerung wegen der Ressourcen!"
    std::int64_t missing = 0;                     // whole units short, as the line shows them
    friend bool operator==(const DelayReason&, const DelayReason&) = default;
};

// What held an entry back in a stretch of its wait.
enum class WaitCause : std::uint8_t {
    Resources,   // the stocks did not cover the costs yet
    Queue,       // its queue was still busy with an earlier entry
    Upgrading,   // the research lab or the shipyard was being upgraded
    Requirement, // a requirement was not met yet (a level, a deuterium production)
    Sleep,       // a sleep period moved the start
    ClickBuffer, // the player's reaction time after the start became possible
};

} // namespace pw
