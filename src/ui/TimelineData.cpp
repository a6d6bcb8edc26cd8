/*
 * Turns a finished run into the plain seconds-based records that the timeline paints, and formats
 * the texts for its moments and spans. fromRun walks the schedule first to number the rows, then
 * the entries for bars and waiting segments, then adds start jobs, sleep periods and states. It
 * ends with finish, which sorts the states and fixes the end. valuesAt relies on that sorting, so
 * data filled by hand must go through finish before it is read.
 */
#include "ui/TimelineData.h"
#include "model/UnitFacts.h"
#include "sim/RunText.h"
#include "ui/UiText.h"
#include <algorithm>

namespace pw::ui {

// A letter other than 'F' or 'W' lands in the building lane, so the result is a valid lane for
// whatever letter comes in.
Lane laneOfQueue(char queue) {
    switch (queue) {
    case 'F':
        return Lane::Forschung;
    case 'W':
        return Lane::Werft;
    default:
        return Lane::Gebaeude;
    }
}

QString laneName(Lane lane) {
    switch (lane) {
    case Lane::Forschung:
        return QStringLiteral("Forschung");
    case Lane::Werft:
        return QStringLiteral("Werft");
    default:
        return QStringLiteral("Gebäude");
    }
}

QString waitCauseLabel(WaitCause cause) {
    switch (cause) {
    case WaitCause::Resources:
        return QStringLiteral("Ressourcen");
    case WaitCause::Queue:
        return QStringLiteral("Warteschlange");
    case WaitCause::Upgrading:
        return QStringLiteral("Ausbau");
    case WaitCause::Requirement:
        return QStringLiteral("Voraussetzung");
    case WaitCause::Sleep:
        return QStringLiteral("Schlafzeit");
    case WaitCause::ClickBuffer:
        return QStringLiteral("Klickpuffer");
    }
    // Reached when the value matches none of the cases; the label is then a null string.
    return {};
}

namespace {

CurveValues curveValues(const StateFacts& s) {
    CurveValues v;
    v.second = s.second;
    v.metall = s.metall.toDouble();
    v.kristall = s.kristall.toDouble();
    v.deuterium = s.deuterium.toDouble();
    v.metallProStunde = s.metallProStunde.toDouble();
    v.kristallProStunde = s.kristallProStunde.toDouble();
    v.deuteriumProStunde = s.deuteriumProStunde.toDouble();
    v.energieProduktion = s.energieProduktion;
    v.energieVerbrauch = s.energieVerbrauch;
    return v;
}

} // namespace

TimelineData TimelineData::fromRun(const RunPlan& plan, const RunOutcome& outcome) {
    return fromRun(plan, outcome, runFacts(plan.entries, outcome));
}

TimelineData TimelineData::fromRun(const RunPlan& plan, const RunOutcome& outcome, const RunFacts& facts) {
    TimelineData d;
    d.start = plan.start;
    // Facts may cover fewer entries than the plan has. The shorter length bounds the indexes into
    // both lists, and entries beyond it get no bar.
    const std::size_t n = std::min(plan.entries.size(), facts.entries.size());

    std::vector<const ScheduleRecord*> records(n, nullptr);
    d.rowOfEntry_.assign(n, -1);
    // The first record of an entry wins and later ones are passed over. Rows count the accepted
    // records: a schedule naming entries 2, 0, 2 gives entry 2 row 0 and entry 0 row 1. Entries
    // without a record keep row -1.
    for (const ScheduleRecord& r : outcome.schedule)
        if (r.entry < n && !records[r.entry]) {
            records[r.entry] = &r;
            d.rowOfEntry_[r.entry] = static_cast<int>(d.entryOfRow_.size());
            d.entryOfRow_.push_back(static_cast<int>(r.entry));
        }

    d.bars.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const EntryFacts& e = facts.entries[i];
        const PlanEntry& entry = plan.entries[i];
        TimelineBar bar;
        bar.entry = static_cast<std::uint32_t>(i);
        bar.lane = laneOfQueue(e.queue);
        bar.start = e.start;
        // A finish before the start is raised to the start, so no bar has a negative length.
        bar.finish = std::max(e.start, e.finish);
        bar.event = !entry.isUnit();
        if (const ScheduleRecord* r = records[i]) {
            bar.label = qs(scheduleLineText(entry, *r));
            if (r->showsReason) bar.reason = qs(delayReasonText(r->reason));
        }
        d.bars.push_back(bar);

        // The segments follow each other from the moment the entry was taken up.
        std::int64_t t = e.takenUp;
        // Both bounds are cut to the segment list, so an index range reaching past its end yields
        // fewer gaps instead of a read beyond it.
        const std::size_t first = std::min<std::size_t>(e.firstSegment, facts.segments.size());
        const std::size_t last = std::min<std::size_t>(first + e.segmentCount, facts.segments.size());
        for (std::size_t s = first; s < last && t < e.start; ++s) {
            const WaitSegment& seg = facts.segments[s];
            if (seg.seconds <= 0) continue;
            // The last segment is cut at the entry's start, so no gap runs under its bar. Taken up
            // at 100 and started at 160 with segments of 40 and 30 seconds, the gaps are 100 to
            // 140 and 140 to 160.
            const std::int64_t to = std::min(e.start, t + seg.seconds);
            d.gaps.push_back({bar.entry, bar.lane, t, to, seg.cause});
            t = to;
        }
    }

    const StartState& start = plan.startState;
    for (const std::optional<QueueJob>* job : {&start.gebaeude, &start.forschung, &start.werft}) {
        // job points to an optional, hence the double dereference. The job runs from second 0, so
        // its remaining seconds are also its finish.
        if (!*job || (*job)->remaining <= 0) continue;
        const UnitId unit = (*job)->unit;
        d.startJobs.push_back({laneOfQueue(unitKind(unit).queue), (*job)->remaining,
                               qs(entryDisplayName(unit, start.level(unit) + 1))});
    }

    for (const cSchlafzeit& p : plan.sleep.periods()) {
        // Periods become seconds after the plan's start. One that begins earlier gets a negative
        // `from`, and empty or reversed ones are dropped.
        const std::int64_t from = p.Startzeit.secs - plan.start.secs, to = p.Endzeit.secs - plan.start.secs;
        if (to > from) d.sleep.push_back({from, to});
    }
    d.states.reserve(facts.states.size());
    for (const StateFacts& s : facts.states)
        d.states.push_back(curveValues(s));
    d.finish();
    return d;
}

void TimelineData::finish() {
    // The sort must be stable: of several states at one moment, valuesAt takes the last, which has
    // to be the last in the run's order.
    std::stable_sort(states.begin(), states.end(),
                     [](const CurveValues& a, const CurveValues& b) { return a.second < b.second; });
    end_ = 1;
    for (const TimelineBar& b : bars)
        end_ = std::max(end_, b.finish);
    for (const StartJobBar& j : startJobs)
        end_ = std::max(end_, j.finish);
    // Equal sizes mean that fromRun has already numbered the rows by the schedule, and that
    // numbering must stay.
    if (rowOfEntry_.size() == bars.size()) return;
    // Hand-made data: the schedule lines in start order.
    rowOfEntry_.assign(bars.size(), -1);
    entryOfRow_.clear();
    std::vector<std::uint32_t> order(bars.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return bars[a].start < bars[b].start; });
    for (std::uint32_t i : order) {
        rowOfEntry_[i] = static_cast<int>(entryOfRow_.size());
        entryOfRow_.push_back(static_cast<int>(i));
    }
}

CurveValues TimelineData::valuesAt(double second) const {
    if (states.empty()) return {};
    // The plan ends with its last finish; its stocks are not grown beyond.
    second = std::min(second, static_cast<double>(std::max(end_, states.back().second)));
    // Finds the first state after the moment; the one before it is in force. A moment equal to a
    // state's second therefore already shows that state.
    auto it = std::upper_bound(states.begin(), states.end(), second, [](double t, const CurveValues& v) {
        return t < static_cast<double>(v.second);
    });
    if (it == states.begin()) return states.front();
    CurveValues v = *(it - 1);
    // Rates are per hour: a stock of 1000 at 3600 per hour reads 1090 after 90 seconds.
    const double hours = (second - static_cast<double>(v.second)) / 3600.0;
    v.metall += v.metallProStunde * hours;
    v.kristall += v.kristallProStunde * hours;
    v.deuterium += v.deuteriumProStunde * hours;
    v.second = static_cast<std::int64_t>(second);
    return v;
}

int TimelineData::scheduleRowOf(std::uint32_t entry) const {
    return entry < rowOfEntry_.size() ? rowOfEntry_[entry] : -1;
}

int TimelineData::entryOfScheduleRow(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < entryOfRow_.size()
               ? entryOfRow_[static_cast<std::size_t>(row)]
               : -1;
}

QString startJobText(const StartJobBar& job) {
    return QStringLiteral("Aus dem Startzustand: ") + job.label;
}

QString momentText(DateTime start, std::int64_t second) {
    return qs(formatScheduleTag(start.plusSeconds(second)));
}

QString spanText(std::int64_t seconds) {
    const bool negative = seconds < 0;
    // Negating in unsigned arithmetic keeps the smallest 64-bit value from overflowing.
    const std::uint64_t m =
        negative ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    // 93784 seconds split into 1 day and a rest of 7384, which is 2 hours, 3 minutes and 4
    // seconds: "1 T 02:03:04".
    const std::uint64_t days = m / 86400, rest = m % 86400;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                       .arg(rest / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(rest % 60, 2, 10, QLatin1Char('0'));
    if (days > 0) text = QStringLiteral("%1 T ").arg(days) + text;
    return negative ? QStringLiteral("-") + text : text;
}

} // namespace pw::ui
