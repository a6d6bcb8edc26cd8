#include "persist/Calendar.h"
#include "sim/RunText.h"
#include <algorithm>
#include <cstdio>
#include <map>

namespace pw {
namespace {

constexpr std::size_t kMaxOctets = 75;

DateTime lastWritable() {
    return makeDateTime(9999, 12, 31, 23, 59, 59).value();
}

std::string stamp(DateTime t) {
    const CivilTime c = toCivil(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    return buf;
}

// A UID may only hold what every calendar keeps as it is: other bytes of the name are written
// as %XX, so that the same name always gives the same UID.
std::string uidName(std::string_view name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out.empty() ? "Bauliste" : out;
}

// Grows with every export (one per second since 2024), so that a calendar takes a re-export
// as the newer version of its events.
std::int64_t sequenceOf(DateTime stampUtc) {
    const std::int64_t since = stampUtc.secs - makeDateTime(2024, 1, 1).value().secs;
    return std::clamp<std::int64_t>(since, 0, 2147483647);
}

class Writer {
  public:
    void line(std::string_view name, std::string_view value) {
        std::string l(name);
        l += ':';
        l += value;
        out_ += foldCalendarLine(l);
    }
    void text(std::string_view name, std::string_view value) { line(name, escapeCalendarText(value)); }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

} // namespace

std::string escapeCalendarText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case ';':
            out += "\\;";
            break;
        case ',':
            out += "\\,";
            break;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n') break; // CR LF is one break
            out += "\\n";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            // Other control characters are not allowed in a text value.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or of its longest well-formed
// beginning as a negative number (at least -1), so that each broken piece is replaced once.
int sequenceLength(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    int n = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0; // no overlong forms
        if (c == 0xED) hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F; // nothing beyond U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i < n; ++i) {
        if (static_cast<std::size_t>(i) >= s.size()) return -i;
        const unsigned char t = b(static_cast<std::size_t>(i));
        if (i == 1 ? (t < lo || t > hi) : (t & 0xC0) != 0x80) return -i;
    }
    return n;
}

} // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const int n = sequenceLength(text);
        if (n > 0) {
            out.append(text.substr(0, static_cast<std::size_t>(n)));
        } else {
            out.append("\xEF\xBF\xBD");
        }
        text.remove_prefix(static_cast<std::size_t>(n > 0 ? n : -n));
    }
    return out;
}

std::string foldCalendarLine(std::string_view line) {
    std::string out;
    std::size_t limit = kMaxOctets; // the first part; every further one begins with a blank
    while (line.size() > limit) {
        std::size_t cut = limit;
        // Never inside a UTF-8 sequence: back up to the byte that begins a character.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut == 0) cut = limit; // no character start at all: not UTF-8, cut where it is
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = kMaxOctets - 1;
    }
    out.append(line);
    out += "\r\n";
    return out;
}

std::string leftOutMessage(std::size_t leftOut) {
    return "Ein Kalender reicht nur bis zum 31.12.9999: " + std::to_string(leftOut) +
           (leftOut == 1 ? " Termin danach wurde ausgelassen." : " Termine danach wurden ausgelassen.");
}

std::vector<CalendarClick> calendarClicks(const RunInput& in, const RunOutcome& out, const Units& units) {
    std::vector<CalendarClick> clicks;
    clicks.reserve(out.schedule.size());
    for (const ScheduleRecord& r : out.schedule) {
        if (r.entry >= in.entries.size()) continue;
        const PlanEntry& entry = in.entries[r.entry];
        CalendarClick c;
        c.moment = in.start.plusSeconds(r.second);
        c.text = scheduleLineText(entry, r);
        if (entry.isUnit()) {
            const Unit& u = units[entry.unit];
            // The line names the level being started; its costs are those of the level before.
            const std::int64_t from = std::max<std::int64_t>(r.level - 1, 0);
            c.unitCode = std::string(unitKind(entry.unit).code);
            c.description = "Kosten: " + std::to_string(u.KostenMetall(from)) + " Metall, " +
                            std::to_string(u.KostenKristall(from)) + " Kristall, " +
                            std::to_string(u.KostenDeuterium(from)) + " Deuterium";
        } else {
            c.unitCode = "GX";
            c.description = "Produktionsfaktoren: Metall " + std::to_string(entry.steps[0] * 10) +
                            "%, Kristall " + std::to_string(entry.steps[1] * 10) + "%, Deuterium " +
                            std::to_string(entry.steps[2] * 10) + "%";
        }
        if (r.showsReason) c.description += "\n" + delayReasonText(r.reason);
        clicks.push_back(std::move(c));
    }
    return clicks;
}

CalendarFile makeCalendar(const CalendarPlan& plan) {
    CalendarFile file;
    Writer w;
    const std::string name = uidName(plan.planName);
    const std::string dtstamp = stamp(plan.stampUtc) + "Z";
    const std::string sequence = std::to_string(sequenceOf(plan.stampUtc));
    const DateTime last = lastWritable();

    w.line("BEGIN", "VCALENDAR");
    w.line("VERSION", "2.0");
    w.line("PRODID", "-//PlanWerk//Zeitplan//DE");
    w.line("CALSCALE", "GREGORIAN");
    w.line("METHOD", "PUBLISH");
    // The file name's bytes may be in any encoding; the calendar is UTF-8.
    w.text("X-WR-CALNAME",
           "PlanWerk: " + (plan.planName.empty() ? std::string("Bauliste") : validUtf8(plan.planName)));

    std::map<std::string, std::int64_t> occurrence;
    for (const CalendarClick& click : plan.clicks) {
        // The k-th entry of a unit keeps its UID when the list around it changes.
        const std::int64_t k = ++occurrence[click.unitCode];
        if (click.moment > last) {
            ++file.leftOut;
            continue;
        }
        const std::string summary = "Klicken: " + click.text;
        ++file.events;
        w.line("BEGIN", "VEVENT");
        w.line("UID", name + "-" + uidName(click.unitCode) + "-" + std::to_string(k) + "@planwerk");
        w.line("DTSTAMP", dtstamp);
        w.line("SEQUENCE", sequence);
        w.line("DTSTART", stamp(click.moment));
        w.line("DURATION", "PT1M");
        w.text("SUMMARY", summary);
        if (!click.description.empty()) w.text("DESCRIPTION", click.description);
        w.line("TRANSP", "TRANSPARENT");
        if (plan.alarmLead) {
            w.line("BEGIN", "VALARM");
            w.line("ACTION", "DISPLAY");
            w.text("DESCRIPTION", summary);
            w.line("TRIGGER", (*plan.alarmLead > 0 ? "-PT" : "PT") + std::to_string(*plan.alarmLead) + "S");
            w.line("END", "VALARM");
        }
        w.line("END", "VEVENT");
    }
    std::int64_t k = 0;
    for (const cSchlafzeit& period : plan.sleepPeriods) {
        ++k;
        if (period.Startzeit > period.Endzeit) continue; // no period at all
        if (period.Endzeit > last) {
            ++file.leftOut;
            continue;
        }
        ++file.events;
        w.line("BEGIN", "VEVENT");
        w.line("UID", name + "-Schlafzeit-" + std::to_string(k) + "@planwerk");
        w.line("DTSTAMP", dtstamp);
        w.line("SEQUENCE", sequence);
        w.line("DTSTART", stamp(period.Startzeit));
        w.line("DTEND", stamp(period.Endzeit));
        w.text("SUMMARY", "Schlafzeit");
        w.line("TRANSP", "OPAQUE");
        w.line("END", "VEVENT");
    }
    w.line("END", "VCALENDAR");
    file.bytes = w.take();
    return file;
}

} // namespace pw
