#pragma once
// The sleep periods as the run reads them: typed once from the editor's rows, in list order.
// Moving a wait past the periods looks at each period once, in list order, against the wait as
// already moved; an index over the list finds the next period that matters without walking
// every one, and gives exactly the walk's answer, also for overlapping or unsorted periods.
#include "sleep/cSchlafzeit.h"
#include <cstdint>
#include <string>
#include <vector>

namespace pw {

struct SleepRow {
    std::string start; // "dd.mm.yyyy hh:mm" (date only at midnight)
    std::string end;
};

class SleepPeriods {
  public:
    SleepPeriods() = default;
    explicit SleepPeriods(std::vector<cSchlafzeit> periods);
    // Rows that are not two dates are skipped (only a damaged file could bring one, and the
    // loader refuses those).
    static SleepPeriods fromRows(const std::vector<SleepRow>& rows);

    const std::vector<cSchlafzeit>& periods() const { return periods_; }
    bool empty() const { return periods_.empty(); }

    // The wait after every period in list order has been looked at: a period in which the moment
    // now + wait falls pushes the wait to the period's end.
    std::int64_t applyTo(DateTime now, std::int64_t wait) const;
    // The same walk, one period at a time, kept as the reference the index is tested against.
    std::int64_t applyByWalk(DateTime now, std::int64_t wait) const;

  private:
    // First position >= from whose period holds the moment t, or periods_.size().
    std::size_t nextHolding(std::size_t from, DateTime t) const;
    void build();

    std::vector<cSchlafzeit> periods_;
    // A tree over list positions: each node keeps the earliest start and the latest end below it.
    std::size_t leaves_ = 0;
    std::vector<std::int64_t> minStart_, maxEnd_;
};

} // namespace pw
