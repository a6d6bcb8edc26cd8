#pragma once
// The section [Startzustand] of a plan file: the planet the plan starts from. One key per unit
// code with its level or number, the three stocks, and one key per queue for the job running
// at the start ("Auftrag_G=GM:3600": unit code and remaining seconds; empty for an idle queue).
#include "model/StartState.h"
#include <cstdint>
#include <optional>
#include <string>

namespace pw {

class IniDocument;

inline constexpr const char* kStartStateSection = "Startzustand";
inline constexpr std::int64_t kMaxStartStock = 999999999999;
inline constexpr std::int64_t kMaxJobSeconds = 2147483647; // the run's event times are 32 bits

// Buildings and research 0..99, ships and defence 0..9999999, the small shield dome 0..1.
std::int64_t maxStartLevel(UnitId id);
// "Auftrag_G", "Auftrag_F", "Auftrag_W"
std::string jobKey(char queue);
std::optional<QueueJob>& jobOf(StartState& s, char queue);
const std::optional<QueueJob>& jobOf(const StartState& s, char queue);

// True when every value is in range and every job fits its queue and the unit's limit.
bool isValidStartState(const StartState& s);

// nullopt for damage: a value out of range or not a whole number, a job that is no
// "CODE:SECONDS" of its queue. Missing keys keep their empty-planet value; others are ignored.
// With `damagedKey`, the key that stopped the reading is written there.
std::optional<StartState> readStartStateSection(const IniDocument& doc, std::string* damagedKey = nullptr);
// Every key of the section, also those at their empty-planet value.
void writeStartStateSection(IniDocument& doc, const StartState& s);

} // namespace pw
