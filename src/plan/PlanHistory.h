#pragma once
// The undo and redo history of a plan: one snapshot per step, each sharing the parts it did not
// change with the one before, so that a long history of a long plan costs little. A step has a
// name for the menu («Metallmine entfernen») and a key: consecutive steps with the same key
// (typing in one field) merge into one.
#include "plan/Plan.h"
#include <cstddef>
#include <deque>
#include <string>

namespace pw {

class PlanHistory {
  public:
    // Older steps are dropped beyond this many.
    static constexpr std::size_t kMaxSteps = 500;

    // A fresh history whose only state is `now` (a load, the program's start).
    void reset(PlanSnapshot now);
    // A step to `after`. A step with a non-empty key equal to the latest step's merges into it.
    void record(std::string name, PlanSnapshot after, std::string key = {});

    const PlanSnapshot& current() const { return states_[cursor_]; }
    bool canUndo() const { return cursor_ > 0; }
    bool canRedo() const { return cursor_ + 1 < states_.size(); }
    // The step an undo or a redo would take back or do again; empty when there is none.
    const std::string& undoName() const;
    const std::string& redoName() const;
    const std::string& undoKey() const;
    // Moves one step and returns the state to restore.
    const PlanSnapshot& undo();
    const PlanSnapshot& redo();

    std::size_t steps() const { return steps_.size(); }
    // The bytes the snapshots hold, each shared part counted once.
    std::size_t memoryBytes() const;

  private:
    struct Step {
        std::string name, key;
    };
    std::deque<PlanSnapshot> states_{PlanSnapshot{}}; // states_[i + 1] is the state after steps_[i]
    std::deque<Step> steps_;
    std::size_t cursor_ = 0;
    bool mergeable_ = false; // the latest step was just recorded (not undone, redone or merged away)
};

} // namespace pw
