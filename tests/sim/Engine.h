/*
 * Turns tags into a plan, simulates it with facts recorded and derives the facts, schedule lines
 * and result labels from that one outcome. Settings such as click buffer, speed or sleep are made
 * on the plan before calling run, which replaces just the entries, so they carry over to a later
 * run.
 */
#pragma once
// A run without a session: a plan given by its tags, started Monday 05.03.2007 22:30, run with
// its facts and formatted as the session formats it.
#include "buildlist/BuildList.h"
#include "sim/Run.h"
#include "sim/RunText.h"
#include <stdexcept>
#include <string>
#include <vector>

namespace pw::test {

struct Engine {
    RunPlan plan;
    RunOutcome out;
    Schedule schedule;
    ResultLabels labels;
    RunFacts facts;

    Engine() { plan.start = makeDateTime(2007, 3, 5, 22, 30, 0).value(); }

    static std::vector<PlanEntry> entries(const std::vector<std::string>& tags) {
        std::vector<PlanEntry> out;
        for (const std::string& t : tags) {
            const auto e = planEntryOfTag(t);
            // Skipping an unknown tag instead would shift the indexes by which tests look up
            // entries.
            if (!e) throw std::invalid_argument("no entry: " + t);
            out.push_back(*e);
        }
        return out;
    }
    void setSleep(std::vector<SleepRow> rows) { plan.sleep = SleepPeriods::fromRows(rows); }
    // The returned reference is to the member out, which the next run on this Engine overwrites.
    const RunOutcome& run(const std::vector<std::string>& tags) {
        plan.entries = entries(tags);
        out = simulate(plan.input(), RunOptions{true});
        facts = runFacts(plan.entries, out);
        formatSchedule(plan.input(), out, schedule);
        labels = formatResults(out.totals);
        return out;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const RunMessage& m : runMessages(out))
            texts.push_back(m.beep ? "<beep>" : m.text);
        return texts;
    }
};

inline double val(Currency c) {
    return c.toDouble();
}

} // namespace pw::test
