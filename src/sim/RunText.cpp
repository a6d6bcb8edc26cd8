#include "sim/RunText.h"
#include "model/Unit.h"
#include "util/Nuetzliches.h"
#include "util/Numeric.h"
#include "util/Text.h"

namespace pw {

std::string delayReasonText(const DelayReason& reason) {
    const char* name = nullptr;
    switch (reason.resource) {
    case DelayResource::None:
        return Unit::kNoDelay;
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
    return "Es fehlten: " + std::to_string(reason.missing) + name;
}

std::string scheduleLineText(const PlanEntry& entry, const ScheduleRecord& record) {
    if (!entry.isUnit())
        return std::to_string(entry.steps[0] * 10) + "% " + std::to_string(entry.steps[1] * 10) + "% " +
               std::to_string(entry.steps[2] * 10) + "%";
    const UnitKind& kind = unitKind(entry.unit);
    std::string text(kind.linePrefix);
    if (kind.numbered) text += std::to_string(record.level);
    return text;
}

void formatSchedule(const RunInput& in, const RunOutcome& out, Schedule& schedule) {
    schedule.clear();
    schedule.lines.reserve(out.schedule.size());
    for (const ScheduleRecord& r : out.schedule)
        schedule.AddBauzeit(in.start, r.second, scheduleLineText(in.entries[r.entry], r),
                            r.showsReason ? delayReasonText(r.reason) : std::string());
}

ResultLabels formatResults(const RunTotals& t) {
    ResultLabels labels;
    labels.Timegone = "Dauer: " + FormatDauer(clampToInt32(t.secsGone), "s", "dd(0)hh:mm:ss", "d");
    labels.Timegone2 = labels.Timegone;
    labels.Met = std::to_string(t.metall.truncated());
    labels.Kris = std::to_string(t.kristall.truncated());
    labels.Deut = std::to_string(t.deuterium.truncated());
    labels.ENergie = std::to_string(satSub(t.energieProduktion, t.energieVerbrauch)) + " / " +
                     std::to_string(t.energieProduktion);
    labels.Punkte = roundedDecimalText(static_cast<double>(t.verbauteRessourcen) / 1000.0, 3) + " P";
    // Summed exactly in fixed point before the division.
    const Currency all = Currency::fromWhole(t.verbauteRessourcen) + t.deuterium + t.kristall + t.metall;
    labels.PunkteToolTip = "Inkl. Res.: " + roundedDecimalText(all.toDouble() / 1000.0, 3) + " Punkte";
    return labels;
}

std::vector<RunMessage> runMessages(const RunOutcome& out) {
    std::vector<RunMessage> messages;
    for (const RunNote& n : out.notes) {
        if (n.kind == RunNote::Kind::Beep) {
            messages.push_back(RunMessage{true, {}, {}, MsgIcon::None});
            continue;
        }
        messages.push_back(RunMessage{false,
                                      "Negative Ressourcen: Metall: " + currencyText(n.metall) +
                                          "    Kristall:" + currencyText(n.kristall) +
                                          "    Deuterium: " + currencyText(n.deuterium),
                                      "Simulations-Fehler, bitte melden", MsgIcon::Critical});
    }
    return messages;
}

} // namespace pw
