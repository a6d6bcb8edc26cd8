#include "sleep/SleepPeriods.h"
#include "util/Numeric.h"
#include <algorithm>
#include <limits>

namespace pw {

SleepPeriods::SleepPeriods(std::vector<cSchlafzeit> periods) : periods_(std::move(periods)) {
    build();
}

SleepPeriods SleepPeriods::fromRows(const std::vector<SleepRow>& rows) {
    std::vector<cSchlafzeit> periods;
    periods.reserve(rows.size());
    for (const SleepRow& row : rows) {
        const auto start = parseDateTime(row.start);
        const auto end = parseDateTime(row.end);
        if (!start || !end) continue;
        cSchlafzeit p;
        p.Init(*start, *end);
        periods.push_back(p);
    }
    return SleepPeriods(std::move(periods));
}

void SleepPeriods::build() {
    leaves_ = 1;
    while (leaves_ < periods_.size())
        leaves_ *= 2;
    // Empty leaves can never hold a moment: their start is after everything, their end before.
    minStart_.assign(2 * leaves_, std::numeric_limits<std::int64_t>::max());
    maxEnd_.assign(2 * leaves_, std::numeric_limits<std::int64_t>::min());
    for (std::size_t i = 0; i < periods_.size(); ++i) {
        minStart_[leaves_ + i] = periods_[i].Startzeit.secs;
        maxEnd_[leaves_ + i] = periods_[i].Endzeit.secs;
    }
    for (std::size_t n = leaves_; n-- > 1;) {
        minStart_[n] = std::min(minStart_[2 * n], minStart_[2 * n + 1]);
        maxEnd_[n] = std::max(maxEnd_[2 * n], maxEnd_[2 * n + 1]);
    }
}

std::size_t SleepPeriods::nextHolding(std::size_t from, DateTime t) const {
    // A period holds t when start < t <= end (cSchlafzeit::CheckifInside). A subtree whose
    // earliest start is not before t, or whose latest end is before t, holds no such period.
    const std::size_t n = periods_.size();
    if (from >= n) return n;
    std::size_t node = leaves_ + from;
    auto holds = [&](std::size_t v) { return minStart_[v] < t.secs && t.secs <= maxEnd_[v]; };
    // Climb until a subtree to the right of `from` may hold t, then descend to its first leaf
    // that does; a descent that finds nothing climbs on.
    while (true) {
        if (holds(node)) {
            while (node < leaves_) {
                node = holds(2 * node) ? 2 * node : 2 * node + 1;
                if (!holds(node)) break;
            }
            if (node >= leaves_ && holds(node)) return std::min(node - leaves_, n);
        }
        // Next subtree to the right: climb while we are a right child.
        while (node & 1) {
            node >>= 1;
            if (node == 0) return n;
        }
        if (node == 0) return n;
        ++node;
    }
}

std::int64_t SleepPeriods::applyTo(DateTime now, std::int64_t wait) const {
    std::size_t i = 0;
    while (true) {
        i = nextHolding(i, now.plusSeconds(wait));
        if (i >= periods_.size()) return wait;
        wait = periods_[i].SecondsFrom_Insert_ToEnd(now);
        ++i;
    }
}

std::int64_t SleepPeriods::applyByWalk(DateTime now, std::int64_t wait) const {
    for (const cSchlafzeit& period : periods_)
        if (period.CheckifInside(now.plusSeconds(wait))) wait = period.SecondsFrom_Insert_ToEnd(now);
    return wait;
}

} // namespace pw
