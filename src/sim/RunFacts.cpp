// The run's facts from what the run wrote down raw: the wait of each entry is cut into stretches
// of one cause here, replaying the steps in order, so that the run itself only copies values.
#include "model/Unit.h"
#include "sim/EventList.h"
#include "sim/Run.h"
#include "util/Numeric.h"
#include <algorithm>

namespace pw {

namespace {

// The pending entry's wait as the steps went: the stretch since `mark` is put down to `cause`;
// the mark moves back only for a start due before it (the -1 answer), so that the stretches add
// up to start - taken up.
struct WaitReplay {
    RunFacts& facts;
    std::int64_t mark = 0;
    WaitCause cause = WaitCause::Resources;
    // A wait for resources that ends inside a sleep period is the resources' until then and the
    // period's after that.
    std::int64_t sleepFrom = 0;
    bool sleepAfter = false;
    // The pending start is due one second before now (the -1 answer): its wait is negative.
    bool minusOne = false;
    std::uint32_t segments = 0; // the pending entry's so far

    // Stretches of one cause in a row make one segment.
    void add(WaitCause c, std::int64_t seconds) {
        if (segments > 0 && facts.segments.back().cause == c) {
            facts.segments.back().seconds += seconds;
        } else {
            facts.segments.push_back({c, seconds});
            ++segments;
        }
    }
    void close(std::int64_t until) {
        if (until <= mark) return;
        if (sleepAfter && sleepFrom > mark && sleepFrom < until) {
            add(cause, sleepFrom - mark);
            add(WaitCause::Sleep, until - sleepFrom);
        } else {
            add(sleepAfter && mark >= sleepFrom ? WaitCause::Sleep : cause, until - mark);
        }
        mark = until;
    }
    void takeUp(std::int64_t now) {
        segments = 0;
        mark = now;
    }
    // The pending start asked again at the end of a step.
    void asked(const FactsStep& s) {
        const std::int64_t now = s.second;
        close(now);
        sleepAfter = false;
        minusOne = s.noSource && s.startTime >= s.queueFree;
        if (s.queueFree > s.startTime) {
            cause = WaitCause::Queue;
        } else if (s.cause == WaitCause::Sleep && s.resourceSeconds > 0) {
            cause = WaitCause::Resources;
            sleepAfter = true;
            sleepFrom = satAdd(now, s.resourceSeconds);
        } else {
            cause = s.cause;
        }
    }
    // The pending start carried out at `time`, the clock at `now` after it.
    void started(std::int64_t time, std::int64_t now, EntryFacts& e) {
        if (minusOne && time < mark) {
            add(cause, time - mark);
            mark = time;
        }
        close(time);
        if (now > mark) {
            facts.segments.push_back({WaitCause::ClickBuffer, now - mark});
            ++segments;
        }
        e.segmentCount = segments;
        e.start = now;
        e.finish = now;
    }
};

} // namespace

RunFacts runFacts(std::span<const PlanEntry> entries, const RunOutcome& outcome) {
    RunFacts facts;
    const FactsRecord& r = outcome.facts;
    if (r.count == 0 || r.count > r.steps.size() || r.rateCount == 0 || r.rateCount > r.rates.size() ||
        r.entryCount != entries.size())
        return facts;
    const std::span<const FactsStep> steps(r.steps.data(), r.count);
    const std::span<const FactsRates> rates(r.rates.data(), r.rateCount);
    facts.states.reserve(steps.size());
    std::size_t at = 0; // the rates in force
    for (std::size_t k = 0; k < steps.size(); ++k) {
        while (at + 1 < rates.size() && rates[at + 1].step <= k)
            ++at;
        const FactsStep& s = steps[k];
        const FactsRates& p = rates[at];
        facts.states.push_back({s.second, s.metall, s.kristall, s.deuterium, p.metallProStunde,
                                p.kristallProStunde, p.deuteriumProStunde, p.energieProduktion,
                                p.energieVerbrauch});
    }
    const std::size_t n = entries.size();
    facts.entries.assign(n, EntryFacts{});    // an entry never taken up keeps these
    facts.segments.reserve(steps.size() + n); // about one a step and the click buffers
    if (n == 0) return facts;

    WaitReplay wait{facts};
    std::uint32_t next = 0; // the next entry to take up
    // An entry taken up has not started yet: the run asked its start again at each step's end.
    bool waiting = false;
    auto takeUp = [&](std::int64_t now) {
        EntryFacts& e = facts.entries[next];
        e = EntryFacts{queueOf(entries[next])};
        e.takenUp = now;
        e.firstSegment = static_cast<std::uint32_t>(facts.segments.size());
        wait.takeUp(now);
        ++next;
        waiting = true;
    };
    // When the pending start is due: as the last step before it set its event; the first entry
    // of an empty planet at the clock's start, unasked.
    std::int64_t due = EventList::clampTime(steps[0].second);
    if (r.firstDueAtZero) {
        facts.entries[0] = EntryFacts{queueOf(entries[0])};
        next = 1;
    } else {
        takeUp(steps[0].second);
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const FactsStep& s = steps[k];
        if (k > 0 && s.eventEntry < n) {
            if (s.phase == 1) {
                wait.started(due, s.second, facts.entries[s.eventEntry]);
                waiting = false;
                // The run takes up the next entry in the step that started the one before.
                if (next < n) takeUp(s.second);
            } else if (s.phase == 2 && entries[s.eventEntry].isUnit()) {
                facts.entries[s.eventEntry].finish = s.second;
            }
        }
        if (waiting) {
            wait.asked(s);
            due = EventList::clampTime(std::max(s.startTime, s.queueFree));
        }
    }
    return facts;
}

} // namespace pw
