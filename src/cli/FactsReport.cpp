/*
 * Turns the outcome of a run into the text records that --facts prints. factsRecords() derives the
 * run's facts and makes an E record for each entry, then an S record for each state; the other
 * functions supply the words and numbers inside them. An entry's reason comes from the formatted
 * schedule and not from the facts, so that schedule must belong to the same outcome. The fields
 * are handed back raw, and the runner's record() escapes them.
 */
#include "cli/FactsReport.h"

namespace pw {

const char* waitCauseName(WaitCause cause) {
    switch (cause) {
    case WaitCause::Resources:
        return "ressourcen";
    case WaitCause::Queue:
        return "warteschlange";
    case WaitCause::Upgrading:
        return "ausbau";
    case WaitCause::Requirement:
        return "voraussetzung";
    case WaitCause::Sleep:
        return "schlafzeit";
    case WaitCause::ClickBuffer:
        return "klickpuffer";
    }
    return "?";
}

std::string fixedPointText(Currency c) {
    // The magnitude as unsigned, so that the most negative amount has one too.
    const bool negative = c.raw < 0;
    const std::uint64_t m =
        negative ? 0 - static_cast<std::uint64_t>(c.raw) : static_cast<std::uint64_t>(c.raw);
    // The remainder has one to four digits, so the padding count cannot go below zero. Raw 1234500
    // gives 123 and "4500", so "123.4500"; raw -1 gives 0 and "1", padded to "0001", so "-0.0001".
    std::string frac = std::to_string(m % 10000);
    frac.insert(0, 4 - frac.size(), '0');
    return (negative ? "-" : "") + std::to_string(m / 10000) + "." + frac;
}

std::string reasonOfTag(const std::string& tag) {
    const std::size_t bar = tag.find(" | ");
    return bar == std::string::npos ? std::string() : tag.substr(bar + 3);
}

std::vector<std::vector<std::string>> factsRecords(std::span<const PlanEntry> entries,
                                                   const RunOutcome& outcome, const Schedule& schedule) {
    std::vector<std::vector<std::string>> out;
    const RunFacts facts = runFacts(entries, outcome);
    const auto& lines = schedule.lines;

    // The schedule's lines are in start order; each names the entry it started.
    std::vector<const std::string*> tagOf(facts.entries.size(), nullptr);
    // An entry without a row keeps nullptr and gets an empty reason; with several rows the first
    // one counts.
    for (std::size_t row = 0; row < outcome.schedule.size() && row < lines.size(); ++row) {
        const std::uint32_t entry = outcome.schedule[row].entry;
        if (entry < tagOf.size() && !tagOf[entry]) tagOf[entry] = &lines[row].tag;
    }

    for (std::size_t i = 0; i < facts.entries.size(); ++i) {
        const EntryFacts& e = facts.entries[i];
        std::vector<std::string> r{"E",
                                   std::to_string(i + 1),
                                   std::string(1, e.queue),
                                   std::to_string(e.takenUp),
                                   std::to_string(e.start),
                                   std::to_string(e.finish),
                                   tagOf[i] ? reasonOfTag(*tagOf[i]) : std::string()};
        // The segments of all entries lie in one list, from which the entry names its slice. An E
        // record therefore varies in length: seven fixed fields, then one "cause:seconds" field
        // per segment.
        for (std::size_t s = e.firstSegment;
             s < std::size_t{e.firstSegment} + e.segmentCount && s < facts.segments.size(); ++s)
            r.push_back(std::string(waitCauseName(facts.segments[s].cause)) + ":" +
                        std::to_string(facts.segments[s].seconds));
        out.push_back(std::move(r));
    }
    for (const StateFacts& s : facts.states)
        out.push_back({"S", std::to_string(s.second), fixedPointText(s.metall), fixedPointText(s.kristall),
                       fixedPointText(s.deuterium), fixedPointText(s.metallProStunde),
                       fixedPointText(s.kristallProStunde), fixedPointText(s.deuteriumProStunde),
                       std::to_string(s.energieProduktion), std::to_string(s.energieVerbrauch)});
    return out;
}

} // namespace pw
