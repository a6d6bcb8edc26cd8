#pragma once
// The runner's command-line flags as one list: the usage text is printed from it, the parser
// refuses any flag it does not hold, and a test holds the manual page to it. A new flag is one
// more row in RunnerFlags.cpp (and its paragraph in packaging/planwerk-sim.1).
#include <span>
#include <string>
#include <string_view>

namespace pw {

struct RunnerFlag {
    std::string_view name;  // "--tsv"
    std::string_view value; // what follows the flag ("SEKUNDEN"); empty for a switch
    std::string_view help;  // one line of the usage text
};

std::span<const RunnerFlag> runnerFlags();

// The flag of that name, or nullptr.
const RunnerFlag* runnerFlag(std::string_view name);

// What `--help` prints, and what a wrong call prints on standard error.
std::string runnerUsage();

} // namespace pw
