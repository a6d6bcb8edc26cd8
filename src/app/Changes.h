#pragma once
// What the session tells its view to show again, as bits of one mask.

namespace pw {

enum Change : unsigned {
    ChangedBuildList = 1u << 0, // entries, counters, level labels
    ChangedSchedule = 1u << 1,
    ChangedResults = 1u << 2,   // result labels and the points tooltip
    ChangedSettings = 1u << 3,  // settings panel inputs, weekday, click buffer, names toggle
    ChangedPanels = 1u << 4,    // visibility and stacking of the four option panels
    ChangedSpecial = 1u << 5,   // special-events scroll bars and labels
    ChangedSleep = 1u << 6,     // sleep inputs, preview, rows, selection
    ChangedSkinPanel = 1u << 7, // skin options, list, web address
    ChangedPictures = 1u << 8,  // pictures to load: see Session::pictures()
    ChangedTitle = 1u << 9,
    ChangedAlarms = 1u << 10,  // alarm check boxes and timers, lead time
    ChangedHistory = 1u << 11, // what undo and redo would do, the refusal of the last edit
    ChangedFollow = 1u << 12,  // a change waits for its run (Session::followPending)
    ChangedNewPlan = 1u << 13, // a whole plan replaced the list (start, load, "Neu"): shown from its top
    ChangedAll = 0xFFFFFFFFu
};

} // namespace pw
