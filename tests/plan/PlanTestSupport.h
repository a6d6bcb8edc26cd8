#pragma once
// Plans built from tags, and the list as texts, for comparing an edited plan with one built
// afresh in the same order.
#include "plan/Plan.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pw::test {

inline void appendTags(Plan& plan, const std::vector<std::string>& tags) {
    for (const std::string& tag : tags) {
        const auto id = unitByCode(tag);
        ASSERT_TRUE(id ? plan.append(*id).done : plan.appendEvent(tag).done) << tag;
    }
}

// Each entry as "position|tag|description|factor|colour".
inline std::vector<std::string> rows(const Plan& plan) {
    std::vector<std::string> out;
    for (const BuildEntry& e : plan.list().entries())
        out.push_back(e.Text + "|" + e.Tag + "|" + e.Desc + "|" + e.Factor +
                      (e.factorRed ? "|rot" : "|schwarz"));
    return out;
}

inline std::vector<std::string> freshRows(const std::vector<std::string>& tags,
                                          const StartState& start = {}) {
    Plan fresh;
    fresh.setStartState(start);
    appendTags(fresh, tags);
    return rows(fresh);
}

} // namespace pw::test
