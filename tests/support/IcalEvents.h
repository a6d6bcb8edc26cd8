/*
 * Turns iCalendar text into values a test can compare, using libical for the parsing so that the
 * check does not depend on the program's own idea of the format. readIcal walks the events
 * directly below the root, copies their fields into an IcalFile and frees the parsed tree before
 * it returns.
 */
#pragma once
// An iCalendar file as a real reader (libical) sees it: its events with the fields the tests
// look at, and the number of errors the reader found.
#include <libical/ical.h>
#include <optional>
#include <string>
#include <vector>

namespace pw::test {

struct IcalEvent {
    std::string uid, summary, description;
    int sequence = 0;
    icaltimetype start{};
    bool floating = false;             // no time zone and not UTC
    std::optional<int> triggerSeconds; // of its one alarm
    int alarms = 0;
    std::string alarmAction;
};

struct IcalFile {
    // Stays false both when libical returns no component and when the outermost one is not a
    // VCALENDAR.
    bool parsed = false;
    int errors = 0;
    std::vector<IcalEvent> events;
};

// An absent property comes back from libical as null, which std::string must not be built from;
// absent and empty text therefore look the same.
inline std::string textOf(const char* s) {
    return s ? std::string(s) : std::string();
}

inline IcalFile readIcal(const std::string& bytes) {
    IcalFile out;
    icalcomponent* cal = icalparser_parse_string(bytes.c_str());
    if (!cal) return out;
    out.parsed = icalcomponent_isa(cal) == ICAL_VCALENDAR_COMPONENT;
    out.errors = icalcomponent_count_errors(cal);
    for (icalcomponent* ev = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        IcalEvent e;
        e.uid = textOf(icalcomponent_get_uid(ev));
        e.summary = textOf(icalcomponent_get_summary(ev));
        e.description = textOf(icalcomponent_get_description(ev));
        e.sequence = icalcomponent_get_sequence(ev);
        e.start = icalcomponent_get_dtstart(ev);
        // A TZID parameter counts as a zone even if libical attached none to the time.
        // 20070305T223000 is floating; with a final Z it is not.
        e.floating = !icaltime_is_utc(e.start) && icaltime_get_timezone(e.start) == nullptr &&
                     !icalproperty_get_first_parameter(
                         icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY), ICAL_TZID_PARAMETER);
        e.alarms = icalcomponent_count_components(ev, ICAL_VALARM_COMPONENT);
        if (icalcomponent* alarm = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT)) {
            // Seconds relative to the event, negative before it: -PT10M gives -600.
            if (icalproperty* t = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))
                e.triggerSeconds = icaldurationtype_as_int(icalproperty_get_trigger(t).duration);
            if (icalproperty* a = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY))
                e.alarmAction = textOf(icalproperty_get_value_as_string(a));
        }
        out.events.push_back(std::move(e));
    }
    icalcomponent_free(cal);
    return out;
}

} // namespace pw::test
