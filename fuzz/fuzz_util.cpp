// The small readers and writers every layer leans on: dates, user numbers, whole-number keys,
// code pages, field splitting, zero filling, duration formatting, and the sleep editor that
// turns typed texts into periods. The whole input is the
// text for the readers; numbers for the writers are taken from its end.
#include "sleep/SleepEditor.h"
#include "util/DateTime.h"
#include "util/Nuetzliches.h"
#include "util/Text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Aborting makes the fuzzer stop and keep the input that broke the property; the text on stderr
// names which one it was.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_util: %s\n", what);
    std::abort();
}

// Two halves: a text that reads as a date must survive being written and read again, while anySecs
// and step, which may be any 64-bit values, only have to be shown without failing.
void dates(const std::string& text, std::int64_t anySecs, std::int64_t step) {
    if (const auto t = pw::parseDateTime(text)) {
        const pw::CivilTime c = pw::toCivil(*t);
        check(c.year >= 100 && c.year <= 9999, "a read date outside the years");
        const auto back = pw::parseDateTime(pw::formatDate(*t) + " " + pw::formatTime(*t));
        check(back && *back == *t, "a date does not read back");
        const auto row = pw::parseDateTime(pw::formatSleepRow(*t));
        // A sleep row carries no seconds, so the expected value is rounded down to the full
        // minute. The second modulo keeps this right before the zero moment: -30 gives a remainder
        // of 30 and so -60, where a single % would give 0.
        check(row && row->secs == t->secs - ((t->secs % 60) + 60) % 60, "a sleep row does not read back");
        check(pw::weekdayIndex(*t) >= 0 && pw::weekdayIndex(*t) <= 6, "weekday out of range");
    }
    // Any moment at all can be shown, however far from the calendar's years.
    const pw::DateTime any{anySecs};
    (void)pw::formatScheduleTag(any.plusSeconds(step));
    (void)pw::formatSleepRow(any);
    (void)pw::formatSleepPreview(any);
    check(pw::weekdayIndex(any) >= 0 && pw::weekdayIndex(any) <= 6, "weekday out of range");
}

// Blanks, an optional sign, digits, blanks.
bool plainWhole(const std::string& text) {
    const std::string t = pw::trimBlanks(text);
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    // An empty text (i = 0) and a lone sign (i = 1) both end here, since neither has a digit.
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

void numbers(const std::string& text) {
    const auto v = pw::parseUserNumber(text);
    check(!v || !std::isnan(*v), "a number read as NaN");
    check(!v || std::isfinite(*v), "a number read as infinite");
    check(pw::IsNumeric(text) == v.has_value(), "IsNumeric disagrees");

    const auto w = pw::parseWholeKey(text);
    // The first text may carry blanks, a plus sign or leading zeros, so the number is compared and
    // not the text: " +007 " reads as 7, and "7" must read as 7 again.
    if (w) check(pw::parseWholeKey(std::to_string(*w)) == w, "a whole key does not read back");
    // strtoll stops at a NUL, so it can't judge a text that holds one; such a text belongs to the
    // branch that expects a refusal.
    if (plainWhole(text) && text.find('\0') == std::string::npos) {
        const std::string t = pw::trimBlanks(text);
        // strtoll sets errno only on failure, so a value left from an earlier call would look like
        // an overflow. 9223372036854775807 must still be read, one more must be refused.
        errno = 0;
        char* end = nullptr;
        const long long ref = std::strtoll(t.c_str(), &end, 10);
        if (errno == ERANGE)
            check(!w, "an out-of-range key was read");
        else
            check(w && *w == ref, "a whole key reads wrong");
    } else {
        check(!w, "a key with other characters was read");
    }
}

void codePages(const std::string& text) {
    // Here the input is taken as Windows-1252: each of the 256 byte values must become one
    // character of its own and come back as the same byte.
    const std::string utf8 = pw::cp1252ToUtf8(text);
    check(pw::utf8ToCp1252(utf8) == text, "Windows-1252 does not survive UTF-8");
    check(pw::utf8Length(utf8) == text.size(), "one character per byte expected");
    // Now the same input is taken as UTF-8, valid or not. The first conversion may lose
    // characters, but its result must then stay fixed.
    const std::string bytes = pw::utf8ToCp1252(text);
    check(bytes.size() <= text.size(), "the single-byte text grew");
    check(pw::utf8ToCp1252(pw::cp1252ToUtf8(bytes)) == bytes, "a converted text changes again");
    check(pw::utf8Length(text) <= text.size(), "more characters than bytes");
    const std::string trimmed = pw::trimBlanks(text);
    check(trimmed.size() <= text.size(), "trimming grew the text");
}

void fields(const std::string& text, FuzzedDataProvider& fdp) {
    // The field number may be negative, zero or far beyond the last field, and the separator may
    // be empty.
    const std::int32_t n = fdp.ConsumeIntegral<std::int32_t>();
    const std::string sep = fdp.ConsumeRandomLengthString(4);
    const std::string field = pw::GetField(text, n, sep);
    check(field.size() <= text.size() + sep.size(), "a field longer than its text");
    (void)pw::TextBefore(text, sep);
    (void)pw::TextAfter(text, sep);
}

void padding(const std::string& text, FuzzedDataProvider& fdp) {
    // Wide widths are legitimate requests for that many zeros; a few thousand cover every path.
    const std::int32_t width = fdp.ConsumeIntegralInRange<std::int32_t>(-16, 4096);
    // PadZeros and PadDecimals change their argument and also return it, so each works on a copy
    // and text keeps the length to compare with.
    std::string a = text;
    const std::string padded = pw::PadZeros(a, width);
    check(padded == a, "PadZeros returns another text than it leaves");
    check(a.size() >= text.size(), "PadZeros shortened the text");
    std::string b = text;
    const std::string decimals = pw::PadDecimals(b, width);
    check(decimals == b, "PadDecimals returns another text than it leaves");
    check(b.size() >= text.size(), "PadDecimals shortened the text");
}

void durations(FuzzedDataProvider& fdp) {
    static const char* units[] = {"s", "m", "h", "d", "x", ""};
    static const char* largest[] = {"d", "h", "m", "s", "", "Tag"};
    const std::int32_t value = fdp.ConsumeIntegral<std::int32_t>();
    // The bound 5 is the last index of both six-entry tables; it must follow when an entry is
    // added or removed.
    const char* unit = units[fdp.ConsumeIntegralInRange<std::size_t>(0, 5)];
    const char* top = largest[fdp.ConsumeIntegralInRange<std::size_t>(0, 5)];
    const std::string pattern = fdp.ConsumeRandomLengthString(256);
    (void)pw::FormatDauer(value, unit, pattern, top);

    // The fields of the full split add up to the (bounded) duration.
    const std::int64_t per = unit[0] == 's'   ? 1
                             : unit[0] == 'm' ? 60
                             : unit[0] == 'h' ? 3600
                             : unit[0] == 'd' ? 86400
                                              : 0;
    const std::string parts = pw::FormatDauer(value, unit, "d|h|m|s", "d");
    // "x" and the empty unit end up here, as the unit's first character matches none of the four
    // known ones.
    if (per == 0) {
        check(parts.empty(), "an unknown unit gave a text");
        return;
    }
    long long d = 0, h = 0, m = 0, s = 0;
    check(std::sscanf(parts.c_str(), "%lld|%lld|%lld|%lld", &d, &h, &m, &s) == 4,
          "duration fields unreadable");
    // Widened before multiplying, then held to the 32-bit range: 100000 days are 8640000000 s,
    // bounded to 2147483647, which must read 24855|3|14|7.
    long long total = static_cast<long long>(value) * per;
    if (total > 2147483647LL) total = 2147483647LL;
    if (total < -2147483648LL) total = -2147483648LL;
    // Only the days may be negative, so -1 s has to appear as -1|23|59|59: -86400 + 86399 = -1.
    check(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60, "duration field out of range");
    check(d * 86400 + h * 3600 + m * 60 + s == total, "duration fields do not add up");
}

// The sleep editor as the user types into it: any calendar day, any texts in the four boxes.
void sleepEditor(FuzzedDataProvider& fdp) {
    pw::SleepEditor editor;
    editor.calendarDay = pw::DateTime{fdp.ConsumeIntegral<std::int64_t>()};
    editor.startHours = fdp.ConsumeRandomLengthString(24);
    editor.startMinutes = fdp.ConsumeRandomLengthString(24);
    // 400 characters leave room for a number too large for a double, which the short limits of the
    // start boxes don't.
    editor.durationHours = fdp.ConsumeRandomLengthString(400);
    editor.durationMinutes = fdp.ConsumeRandomLengthString(400);
    // The rows stay between rounds and only the duration's hours are typed anew, so later rounds
    // can meet periods already added.
    for (int i = 0; i < 3; ++i) {
        editor.RefreshSchlafendzeit();
        const std::size_t before = editor.rows().size();
        const auto error = editor.addPeriod();
        // A set error means refusal and must leave the row count alone; no error means exactly one
        // more row.
        check(editor.rows().size() == before + (error ? 0 : 1), "a period was added and refused at once");
        if (!error) {
            // Relies on addPeriod placing the new row last.
            const auto start = pw::parseDateTime(editor.rows().back().start);
            const auto end = pw::parseDateTime(editor.rows().back().end);
            check(start && end, "an added period does not read back");
            check(*start <= *end, "an added period ends before it starts");
        }
        editor.durationHours = fdp.ConsumeRandomLengthString(8);
    }
    // If all three additions were refused, the list is empty and index 0 names no row; removing
    // must cope with that too.
    editor.selected = 0;
    editor.removeSelected();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzedDataProvider fdp(data, size);
    // The provider takes numbers from the end of the input and strings from its front, so the
    // order of all the calls below decides what a stored input means; reordering them changes what
    // it tests. Once the bytes run out, numbers come back as the lowest of their range, so an
    // empty input tests the smallest 64-bit moment and step.
    const auto anySecs = fdp.ConsumeIntegral<std::int64_t>();
    const auto step = fdp.ConsumeIntegral<std::int64_t>();
    dates(text, anySecs, step);
    numbers(text);
    codePages(text);
    fields(text, fdp);
    padding(text, fdp);
    durations(fdp);
    sleepEditor(fdp);
    return 0;
}
