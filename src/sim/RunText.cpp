/*
 * Turns the plain values a run records into the German texts the user reads. Schedule lines and
 * result labels are built straight from the run's input and outcome, while notes take two passes:
 * one message per note, then a fold that merges messages sharing a title. Nothing is kept between
 * calls, and the run is not changed. The records hold indexes into the plan's entries, so the
 * input passed in must be the one that produced the outcome.
 */
#include "sim/RunText.h"
#include "model/Unit.h"
#include "model/UnitFacts.h"
#include "util/Nuetzliches.h"
#include "util/Numeric.h"
#include "util/Text.h"
#include <algorithm>
#include <charconv>
#include <limits>

namespace pw {

namespace {

// The longest 64-bit value, the minimum with its sign, takes 20 characters, so 24 always suffice
// and the conversion result needs no error check.
void appendNumber(std::string& out, std::int64_t v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// Every path assigns before it appends, so a string reused from the previous line leaves nothing
// behind.
void writeDelayReason(std::string& out, const DelayReason& reason) {
    const char* name = nullptr;
    switch (reason.resource) {
    case DelayResource::None:
        out.assign(Unit::kNoDelay);
        return;
    case DelayResource::Metall:
        name = " Metall";
        break;
    case DelayResource::Kristall:
        name = " Kristall";
        break;
    case DelayResource::Deuterium:
        name = " Deuterium";
        break;
    }
    out.assign("Es fehlten: ");
    appendNumber(out, reason.missing);
    out.append(name);
}

void writeLineText(std::string& out, const PlanEntry& entry, const ScheduleRecord& record) {
    out.clear();
    if (!entry.isUnit()) {
        // Steps are tenths of full production: 10, 5 and 0 give "100% 50% 0%".
        for (int i = 0; i < 3; ++i) {
            appendNumber(out, entry.steps[i] * 10);
            out.append(i < 2 ? "% " : "%");
        }
        return;
    }
    appendScheduleText(out, entry.unit, record.level);
}

} // namespace

std::string delayReasonText(const DelayReason& reason) {
    std::string text;
    writeDelayReason(text, reason);
    return text;
}

std::string scheduleLineText(const PlanEntry& entry, const ScheduleRecord& record) {
    std::string text;
    writeLineText(text, entry, record);
    return text;
}

void formatSchedule(const RunInput& in, const RunOutcome& out, Schedule& schedule) {
    // Lines are written over the previous run's, whose strings keep their memory.
    std::vector<ScheduleLine>& lines = schedule.lines;
    lines.resize(out.schedule.size());
    // Declared outside the loop so that their buffers are reused from line to line.
    std::string text, reason;
    for (std::size_t i = 0; i < out.schedule.size(); ++i) {
        const ScheduleRecord& r = out.schedule[i];
        writeLineText(text, in.entries[r.entry], r);
        if (r.showsReason)
            writeDelayReason(reason, r.reason);
        else
            reason.clear();
        // The record holds seconds since the plan's start, so the start moment goes along with it.
        Schedule::writeLine(lines[i], in.start, r.second, text, reason);
    }
}

ResultLabels formatResults(const RunTotals& t) {
    ResultLabels labels;
    labels.Timegone = "Dauer: " + FormatDauer(clampToInt32(t.secsGone), "s", "dd(0)hh:mm:ss", "d");
    labels.Timegone2 = labels.Timegone;
    labels.Met = std::to_string(t.metall.truncated());
    labels.Kris = std::to_string(t.kristall.truncated());
    labels.Deut = std::to_string(t.deuterium.truncated());
    // The balance comes first and may be negative: 100 produced and 120 used give "-20 / 100".
    labels.ENergie = std::to_string(satSub(t.energieProduktion, t.energieVerbrauch)) + " / " +
                     std::to_string(t.energieProduktion);
    labels.Punkte = roundedDecimalText(static_cast<double>(t.verbauteRessourcen) / 1000.0, 3) + " P";
    // Summed exactly in fixed point before the division, in a type wide enough for every sum;
    // only the sum saturates.
    const Int128 sum =
        static_cast<Int128>(t.verbauteRessourcen) * 10000 + t.deuterium.raw + t.kristall.raw + t.metall.raw;
    const Currency all = Currency::fromRaw(static_cast<std::int64_t>(std::clamp<Int128>(
        sum, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max())));
    // The raw sum counts ten-thousandths: 1500 built and 500 metal in stock make 20000000 raw,
    // which is 2000 resources or 2 points.
    labels.PunkteToolTip = "Inkl. Res.: " + roundedDecimalText(all.toDouble() / 1000.0, 3) + " Punkte";
    return labels;
}

std::vector<RunMessage> runMessages(const RunOutcome& out) {
    std::vector<RunMessage> messages;
    for (const RunNote& n : out.notes) {
        if (n.kind == RunNote::Kind::Beep) {
            messages.push_back(RunMessage{true, {}, {}, MsgIcon::None, {}});
            continue;
        }
        // Collects only the stocks below zero, while the main text shows all three; metal at -5
        // and deuterium at -1 give "Metall, Deuterium".
        std::string below;
        const Currency zero{};
        for (const auto& [stock, name] : {std::pair{n.metall, "Metall"}, std::pair{n.kristall, "Kristall"},
                                          std::pair{n.deuterium, "Deuterium"}})
            if (stock < zero) below += (below.empty() ? "" : ", ") + std::string(name);
        messages.push_back(RunMessage{
            false,
            "Negative Ressourcen: Metall: " + currencyText(n.metall) +
                "    Kristall:" + currencyText(n.kristall) + "    Deuterium: " + currencyText(n.deuterium),
            "Simulations-Fehler, bitte melden", MsgIcon::Critical,
            "Nach dem Start von Eintrag Nr. " + std::to_string(n.entry + 1) + " unter null: " + below});
    }
    return messages;
}

// Titles alone decide what belongs together. For messages A, beep, A, beep, B the order becomes 0,
// -1, 1, and the result is A with one repeat noted, one beep, then B.
std::vector<RunMessage> foldRunMessages(const std::vector<RunMessage>& messages) {
    struct Box {
        // Points into the caller's list, which stays unchanged until the boxes are written out.
        const RunMessage* first;
        std::size_t repeats;
    };
    std::vector<Box> boxes;
    std::vector<int> order; // -1 the beep, else an index into boxes
    for (const RunMessage& m : messages) {
        if (m.beep) {
            if (std::find(order.begin(), order.end(), -1) == order.end()) order.push_back(-1);
            continue;
        }
        const auto same =
            std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.first->title == m.title; });
        if (same != boxes.end()) {
            ++same->repeats;
            continue;
        }
        // The index is taken before the box is added, so it names the box pushed next.
        order.push_back(static_cast<int>(boxes.size()));
        boxes.push_back({&m, 0});
    }
    std::vector<RunMessage> out;
    for (int i : order) {
        if (i < 0) {
            out.push_back(RunMessage{true, {}, {}, MsgIcon::None, {}});
            continue;
        }
        const Box& b = boxes[static_cast<std::size_t>(i)];
        // A copy, because the input is const; the first message's text and details stand for the
        // group, and later ones add only to the count.
        RunMessage m = *b.first;
        if (b.repeats > 0)
            m.text += "\n\n… und " + std::to_string(b.repeats) + " weitere Meldungen dieser Art.";
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace pw
