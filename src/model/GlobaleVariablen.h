#pragma once
// The state that one run and the twenty unit objects share. Exactly one instance exists,
// owned by the session and handed to the units by reference; a run overwrites it.
#include "sleep/SleepPeriods.h"
#include "util/Currency.h"
#include "util/DateTime.h"
#include <cstdint>
#include <vector>

namespace pw {

struct GlobaleVariablen {
    Currency Metall = Currency::fromWhole(500);
    Currency Kristall = Currency::fromWhole(500);
    Currency Deuterium{};
    Currency MetallProStunde{};
    Currency KristallProStunde{};
    Currency DeuteriumProStunde{};
    Currency Produktionsfaktor{};
    // Energy totals, points and times are 64 bits wide so that a huge plan saturates instead of
    // wrapping; event times written to the event list are capped at 2147483647.
    std::int64_t EnergieProduktion = 0;
    std::int64_t EnergieVerbrauch = 0;
    std::int64_t VerbauteRessourcen = 0;
    std::int64_t SecsGone = 0;
    DateTime StartDate{};
    std::int32_t Speedfaktor = 1;
    std::int16_t MaxTemperatur = 11;
    std::uint8_t RoboterfabrikStufe = 0;
    std::uint8_t WerftStufe = 0;
    std::uint8_t ForschungslaborStufe = 0;
    std::int64_t GebaeudeFertigBei = 0;
    std::int64_t ForschungFertigBei = 0;
    std::int64_t WerftFertigBei = 0;
    const SleepPeriods* Schlafzeiten = nullptr; // none when null
};

} // namespace pw
