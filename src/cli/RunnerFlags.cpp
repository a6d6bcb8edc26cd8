#include "cli/RunnerFlags.h"
#include <algorithm>
#include <array>

namespace pw {

namespace {

// Grouped by what they belong to; within a group in the order of the usage text.
constexpr std::array kFlags{
    // The report
    RunnerFlag{"--tsv", "", "maschinenlesbarer Bericht (L-, M-, B- und R-Zeilen)"},
    RunnerFlag{"--facts", "", "die Fakten des Durchlaufs (E-Zeilen je Eintrag, S-Zeilen je Ereignis)"},
    // The calendar
    RunnerFlag{"--ics", "KALENDER.ics", "schreibt den Zeitplan zusätzlich als Kalenderdatei"},
    RunnerFlag{"--alarm", "SEKUNDEN", "mit --ics: Erinnerung vor jedem Klick (Vorgabe 10, leer: keine)"},
    RunnerFlag{"--sleep-events", "", "mit --ics: die Schlafenszeiten als Termine"},
    // The search for a quicker order
    RunnerFlag{"--optimise", "SEKUNDEN",
               "sucht so lange eine schnellere Reihenfolge (0: ohne Zeitgrenze, mit --evaluations)"},
    RunnerFlag{"--goal", "ZIEL", "dauer (Vorgabe) oder entry:CODE:K, das Ende des K-ten CODE"},
    // The composition of a whole list for a target
    RunnerFlag{"--compose", "SEKUNDEN", "stellt so lange die Bauliste für --target zusammen"},
    RunnerFlag{"--target", "CODE:K,...",
               "mit --compose: Stufe oder Anzahl K je CODE, Startzustand mitgezählt"},
    RunnerFlag{"--seed", "S", "Startwert des Zufalls (Vorgabe 1)"},
    RunnerFlag{"--threads", "N", "so viele Threads, 1 bis 64 (Vorgabe: alle Kerne)"},
    RunnerFlag{"--evaluations", "N", "höchstens N Bewertungen"},
    RunnerFlag{"--out", "AUS.pwf", "mit --optimise oder --compose: die Datei für die neue Bauliste"},
    // The runner itself
    RunnerFlag{"--help", "", "zeigt diese Hilfe"},
};

constexpr std::size_t kHelpColumn = 26;

} // namespace

std::span<const RunnerFlag> runnerFlags() {
    return kFlags;
}

const RunnerFlag* runnerFlag(std::string_view name) {
    const auto it =
        std::find_if(kFlags.begin(), kFlags.end(), [&](const RunnerFlag& f) { return f.name == name; });
    return it == kFlags.end() ? nullptr : &*it;
}

std::string runnerUsage() {
    std::string out =
        "Aufruf: planwerk-sim [OPTION ...] DATEI.pwf\n"
        "       planwerk-sim --optimise SEKUNDEN --out AUS.pwf [OPTION ...] DATEI.pwf\n"
        "       planwerk-sim --compose SEKUNDEN --target CODE:K[,...] --out AUS.pwf [OPTION ...] DATEI.pwf\n"
        "       planwerk-sim --help\n"
        "\n"
        "Optionen:\n";
    for (const RunnerFlag& f : kFlags) {
        std::string head = "  " + std::string(f.name);
        if (!f.value.empty()) head += " " + std::string(f.value);
        // A flag too long for its column puts its help on a line of its own.
        head += head.size() < kHelpColumn ? std::string(kHelpColumn - head.size(), ' ')
                                          : "\n" + std::string(kHelpColumn, ' ');
        out += head + std::string(f.help) + '\n';
    }
    return out;
}

} // namespace pw
