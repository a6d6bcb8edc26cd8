/*
 * Keeps snapshots and named steps in two deques, with a cursor parting what can be undone from
 * what can be redone. There is one more state than steps. undo() and redo() only move the cursor
 * and return the state there; the caller puts it into the plan.
 */
#include "plan/PlanHistory.h"
#include <set>

namespace pw {
namespace {

// The name and key getters return references, so their empty answer must outlive the call.
const std::string kNone;

} // namespace

void PlanHistory::reset(PlanSnapshot now) {
    states_.clear();
    states_.push_back(std::move(now));
    steps_.clear();
    cursor_ = 0;
    mergeable_ = false;
}

void PlanHistory::record(std::string name, PlanSnapshot after, std::string key) {
    // A new step forgets what could have been redone.
    states_.resize(cursor_ + 1);
    steps_.resize(cursor_);
    if (mergeable_ && !key.empty() && !steps_.empty() && steps_.back().key == key) {
        // The step keeps its first name, and one undo takes back all merged changes.
        states_.back() = std::move(after);
        return;
    }
    states_.push_back(std::move(after));
    steps_.push_back({std::move(name), std::move(key)});
    ++cursor_;
    // State and step go together to keep their pairing; at 501 steps the cursor moves from 501 to
    // 500.
    while (steps_.size() > kMaxSteps) {
        states_.pop_front();
        steps_.pop_front();
        --cursor_;
    }
    mergeable_ = true;
}

const std::string& PlanHistory::undoName() const {
    return canUndo() ? steps_[cursor_ - 1].name : kNone;
}

const std::string& PlanHistory::redoName() const {
    return canRedo() ? steps_[cursor_].name : kNone;
}

const std::string& PlanHistory::undoKey() const {
    return canUndo() ? steps_[cursor_ - 1].key : kNone;
}

const PlanSnapshot& PlanHistory::undo() {
    if (canUndo()) --cursor_;
    // The next record() then starts a step of its own, even with the same key.
    mergeable_ = false;
    return states_[cursor_];
}

const PlanSnapshot& PlanHistory::redo() {
    if (canRedo()) ++cursor_;
    mergeable_ = false;
    return states_[cursor_];
}

std::size_t PlanHistory::memoryBytes() const {
    std::set<const void*> seen;
    std::size_t bytes = sizeof(*this) + states_.size() * sizeof(PlanSnapshot);
    const auto count = [&](const auto& part, auto size) {
        // insert() succeeds only for an address not met before.
        if (part && seen.insert(part.get()).second) bytes += size(*part);
    };
    for (const PlanSnapshot& s : states_) {
        count(s.tags, [](const std::string& tags) { return sizeof(tags) + tags.capacity() + 1; });
        count(s.settings, [](const PlanSettings&) { return sizeof(PlanSettings); });
        count(s.startState, [](const StartState&) { return sizeof(StartState); });
        count(s.sleepRows, [](const std::vector<SleepRow>& rows) {
            return sizeof(rows) + rows.capacity() * sizeof(SleepRow);
        });
    }
    for (const Step& s : steps_)
        bytes += sizeof(Step) + s.name.capacity();
    return bytes;
}

} // namespace pw
