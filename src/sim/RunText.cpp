#include "sim/RunText.h"
#include "model/Unit.h"
#include "model/UnitFacts.h"
#include "util/Digits.h"
#include "util/Nuetzliches.h"
#include "util/Numeric.h"
#include "util/Text.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace pw {

namespace {

// The string resized to n bytes (within its memory when it held as many before) and its bytes.
char* sized(std::string& s, std::size_t n) {
    s.resize(n);
    return s.data();
}
void overwrite(std::string& s, std::string_view text) {
    std::memcpy(sized(s, text.size()), text.data(), text.size());
}
char* put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}
// The number of bytes putNumber writes for v: from the bit length, the digits of its highest
// power of two, then one more when v reaches the next power of ten.
std::size_t numberLength(std::int64_t v) {
    static constexpr auto kPowers = [] {
        std::array<std::uint64_t, 20> p{1};
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    // Unsigned: the most negative value has no positive counterpart.
    const std::uint64_t u = v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const std::size_t sign = v < 0 ? 1 : 0;
    if (u < 10) return sign + 1;
    const auto bits = static_cast<std::size_t>(64 - __builtin_clzll(u));
    const std::size_t digits = (bits * 1233) >> 12; // 1233 / 4096 just above log10(2)
    return sign + digits + (u >= kPowers[digits] ? 1 : 0);
}

// v's decimal digits, as to_chars writes them: `length` bytes, numberLength(v).
char* putNumber(char* at, std::int64_t v, std::size_t length) {
    char* const end = at + length;
    if (v < 0) *at = '-';
    std::uint64_t u = v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char* p = end;
    while (u >= 100) {
        p -= 2;
        writeTwoDigits(p, static_cast<unsigned>(u % 100));
        u /= 100;
    }
    if (u >= 10)
        writeTwoDigits(p - 2, static_cast<unsigned>(u));
    else
        p[-1] = static_cast<char>('0' + u);
    return end;
}
char* putNumber(char* at, std::int64_t v) {
    return putNumber(at, v, numberLength(v));
}

// "01 Tage 02:03:04": the duration text of the labels, what FormatDauer(seconds, "s",
// "dd(0)hh:mm:ss", "d") gives, without taking the pattern apart.
char* putDuration(char* at, std::int32_t seconds) {
    const std::int64_t t = seconds;
    const std::int64_t days = t / 86400 - (t % 86400 < 0);
    const auto rest = static_cast<int>(t - days * 86400);
    const auto two = [&](std::int64_t v) {
        if (v < 0) *at++ = '-';
        const std::int64_t magnitude = v < 0 ? -v : v;
        if (magnitude < 10) *at++ = '0';
        at = putNumber(at, magnitude);
    };
    two(days);
    at = put(at, " Tage ");
    two(rest / 3600);
    *at++ = ':';
    two(rest / 60 % 60);
    *at++ = ':';
    two(rest % 60);
    return at;
}

// A whole number of thousandths as the labels show it: up to three decimals, trailing zeros
// dropped, decimal comma ("12,5", "-0,075", "3").
char* putMilli(char* at, bool negative, std::uint64_t milli) {
    if (negative && milli != 0) *at++ = '-';
    at = putNumber(at, static_cast<std::int64_t>(milli / 1000));
    const std::uint64_t fraction = milli % 1000;
    if (fraction == 0) return at;
    *at++ = ',';
    char digits[3] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                      static_cast<char>('0' + fraction % 10)};
    const std::size_t n = digits[2] != '0' ? 3 : (digits[1] != '0' ? 2 : 1);
    return put(at, {digits, n});
}

// The spent resources in thousands, rounded to three decimals: roundedDecimalText(v / 1000.0, 3).
// Up to 10^15 the double quotient lies within a quarter of a thousandth of v / 1000, which has
// three decimals itself, so the rounding gives v / 1000 exactly.
char* putThousandths(char* at, std::int64_t v) {
    constexpr std::int64_t kExact = 1'000'000'000'000'000;
    if (v > kExact || v < -kExact) return put(at, roundedDecimalText(static_cast<double>(v) / 1000.0, 3));
    const bool negative = v < 0;
    return putMilli(at, negative, static_cast<std::uint64_t>(negative ? -v : v));
}

// An amount in thousands, rounded to three decimals: roundedDecimalText(c.toDouble() / 1000.0, 3).
// The two roundings of the double form stay within a quarter of a ten-thousandth of a
// thousandth of the exact quotient; away from a tie they round to its nearest thousandth, near
// one the double form itself decides.
char* putAmountInThousands(char* at, Currency c) {
    constexpr std::int64_t kExact = 1'000'000'000'000'000;
    const bool negative = c.raw < 0;
    const std::uint64_t magnitude =
        negative ? 0u - static_cast<std::uint64_t>(c.raw) : static_cast<std::uint64_t>(c.raw);
    const std::uint64_t rest = magnitude % 10000; // in ten-thousandths of a thousandth
    if (magnitude > kExact || (rest > 4990 && rest < 5010))
        return put(at, roundedDecimalText(c.toDouble() / 1000.0, 3));
    return putMilli(at, negative, magnitude / 10000 + (rest > 5000));
}

constexpr std::string_view kNoDelay = Unit::kNoDelay;

// The name after a shortfall: " Metall"; empty for none.
std::string_view shortResourceName(DelayResource r) {
    switch (r) {
    case DelayResource::None:
        break;
    case DelayResource::Metall:
        return " Metall";
    case DelayResource::Kristall:
        return " Kristall";
    case DelayResource::Deuterium:
        return " Deuterium";
    }
    return {};
}

constexpr std::string_view kShortOf = "Es fehlten: ";

// "Keine Verzögerung wegen der Ressourcen!" or "Es fehlten: 123 Metall": its length first, then
// the bytes written where the caller made room for them.
struct DelayReasonText {
    const DelayReason& reason;
    std::size_t digits = reason.resource == DelayResource::None ? 0 : numberLength(reason.missing);
    std::size_t length() const {
        return reason.resource == DelayResource::None
                   ? kNoDelay.size()
                   : kShortOf.size() + digits + shortResourceName(reason.resource).size();
    }
    char* put(char* at) const {
        if (reason.resource == DelayResource::None) return pw::put(at, kNoDelay);
        return pw::put(putNumber(pw::put(at, kShortOf), reason.missing, digits),
                       shortResourceName(reason.resource));
    }
};

[[gnu::always_inline]] inline void writeLineText(std::string& out, const PlanEntry& entry,
                                                 const ScheduleRecord& record) {
    if (!entry.isUnit()) {
        // "100% 50% 0%"
        char buf[72];
        char* at = buf;
        for (int i = 0; i < 3; ++i) {
            at = putNumber(at, static_cast<std::int64_t>(entry.steps[i]) * 10);
            at = put(at, i < 2 ? "% " : "%");
        }
        overwrite(out, {buf, static_cast<std::size_t>(at - buf)});
        return;
    }
    const UnitKind& kind = unitKind(entry.unit);
    if (!kind.numbered) {
        overwrite(out, kind.linePrefix);
        return;
    }
    const std::size_t digits = numberLength(record.level);
    putNumber(put(sized(out, kind.linePrefix.size() + digits), kind.linePrefix), record.level, digits);
}

} // namespace

std::string delayReasonText(const DelayReason& reason) {
    const DelayReasonText text{reason};
    std::string out(text.length(), '\0');
    text.put(out.data());
    return out;
}

std::string scheduleLineText(const PlanEntry& entry, const ScheduleRecord& record) {
    std::string text;
    writeLineText(text, entry, record);
    return text;
}

void formatSchedule(const RunInput& in, const RunOutcome& out, Schedule& schedule) {
    // Lines are written over the previous run's, whose strings keep their memory, byte by byte
    // into buffers already the right size; the date part of the tags follows the lines from day
    // to day.
    schedule.lines.resize(out.schedule.size());
    // Held apart from the containers: the bytes written into the strings could alias them.
    const std::size_t count = out.schedule.size();
    const ScheduleRecord* const records = out.schedule.data();
    ScheduleLine* const lines = schedule.lines.data();
    const PlanEntry* const entries = in.entries.data();
    const DateTime start = in.start;
    ScheduleStamper stamp;
    for (std::size_t i = 0; i < count; ++i) {
        const ScheduleRecord& r = records[i];
        ScheduleLine& line = lines[i];
        line.moment = start.plusSeconds(r.second);
        stamp.at(line.moment);
        overwrite(line.weekday, stamp.weekday());
        overwrite(line.time, stamp.time());
        writeLineText(line.text, entries[r.entry], r);

        // The tag: the moment, then the delay reason (every reason a run gives is longer than
        // the one character a tag leaves out).
        const std::string_view moment = stamp.tag();
        if (!r.showsReason) {
            overwrite(line.tag, moment);
            continue;
        }
        const DelayReasonText reason{r.reason};
        reason.put(put(put(sized(line.tag, moment.size() + 3 + reason.length()), moment), " | "));
    }
}

ResultLabels formatResults(const RunTotals& t) {
    ResultLabels labels;
    writeResults(t, labels);
    return labels;
}

void writeResults(const RunTotals& t, ResultLabels& labels) {
    char buf[96];
    char* at = put(buf, "Dauer: ");
    at = putDuration(at, clampToInt32(t.secsGone));
    overwrite(labels.Timegone, {buf, static_cast<std::size_t>(at - buf)});
    overwrite(labels.Timegone2, labels.Timegone);
    const auto number = [&](std::string& label, std::int64_t v) {
        overwrite(label, {buf, static_cast<std::size_t>(putNumber(buf, v) - buf)});
    };
    number(labels.Met, t.metall.truncated());
    number(labels.Kris, t.kristall.truncated());
    number(labels.Deut, t.deuterium.truncated());
    at = putNumber(buf, satSub(t.energieProduktion, t.energieVerbrauch));
    at = putNumber(put(at, " / "), t.energieProduktion);
    overwrite(labels.ENergie, {buf, static_cast<std::size_t>(at - buf)});

    at = putThousandths(buf, t.verbauteRessourcen);
    overwrite(labels.Punkte, {buf, static_cast<std::size_t>(put(at, " P") - buf)});
    // Summed exactly in fixed point before the division, in a type wide enough for every sum;
    // only the sum saturates.
    const Int128 sum =
        static_cast<Int128>(t.verbauteRessourcen) * 10000 + t.deuterium.raw + t.kristall.raw + t.metall.raw;
    const Currency all = Currency::fromRaw(static_cast<std::int64_t>(std::clamp<Int128>(
        sum, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max())));
    at = putAmountInThousands(put(buf, "Inkl. Res.: "), all);
    overwrite(labels.PunkteToolTip, {buf, static_cast<std::size_t>(put(at, " Punkte") - buf)});
}

std::vector<RunMessage> runMessages(const RunOutcome& out) {
    std::vector<RunMessage> messages;
    for (const RunNote& n : out.notes) {
        if (n.kind == RunNote::Kind::Beep) {
            messages.push_back(RunMessage{true, {}, {}, MsgIcon::None, {}});
            continue;
        }
        // Collects only the stocks below zero, while the main text shows all three; metal at -5
        // and deuterium at -1 give "Metall, Deuterium".
        std::string below;
        const Currency zero{};
        for (const auto& [stock, name] : {std::pair{n.metall, "Metall"}, std::pair{n.kristall, "Kristall"},
                                          std::pair{n.deuterium, "Deuterium"}})
            if (stock < zero) below += (below.empty() ? "" : ", ") + std::string(name);
        messages.push_back(RunMessage{
            false,
            "Negative Ressourcen: Metall: " + currencyText(n.metall) +
                "    Kristall:" + currencyText(n.kristall) + "    Deuterium: " + currencyText(n.deuterium),
            "Simulations-Fehler, bitte melden", MsgIcon::Critical,
            "Nach dem Start von Eintrag Nr. " + std::to_string(n.entry + 1) + " unter null: " + below});
    }
    return messages;
}

// Titles alone decide what belongs together. For messages A, beep, A, beep, B the order becomes 0,
// -1, 1, and the result is A with one repeat noted, one beep, then B.
std::vector<RunMessage> foldRunMessages(const std::vector<RunMessage>& messages) {
    struct Box {
        // Points into the caller's list, which stays unchanged until the boxes are written out.
        const RunMessage* first;
        std::size_t repeats;
    };
    std::vector<Box> boxes;
    std::vector<int> order; // -1 the beep, else an index into boxes
    for (const RunMessage& m : messages) {
        if (m.beep) {
            if (std::find(order.begin(), order.end(), -1) == order.end()) order.push_back(-1);
            continue;
        }
        const auto same =
            std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.first->title == m.title; });
        if (same != boxes.end()) {
            ++same->repeats;
            continue;
        }
        // The index is taken before the box is added, so it names the box pushed next.
        order.push_back(static_cast<int>(boxes.size()));
        boxes.push_back({&m, 0});
    }
    std::vector<RunMessage> out;
    for (int i : order) {
        if (i < 0) {
            out.push_back(RunMessage{true, {}, {}, MsgIcon::None, {}});
            continue;
        }
        const Box& b = boxes[static_cast<std::size_t>(i)];
        // A copy, because the input is const; the first message's text and details stand for the
        // group, and later ones add only to the count.
        RunMessage m = *b.first;
        if (b.repeats > 0)
            m.text += "\n\n… und " + std::to_string(b.repeats) + " weitere Meldungen dieser Art.";
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace pw
