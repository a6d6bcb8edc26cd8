/*
 * Turns a start state into the dialog's texts and back. Writing out cannot fail; reading goes
 * through levels, then stocks, then queue jobs, and returns at the first field that does not pass,
 * so one message names one field. The jobs come last because their check needs the levels already
 * read into the state.
 */
#include "app/StartStateForm.h"
#include "persist/StartStateSection.h"
#include "util/Text.h"

namespace pw {
namespace {

// Same order as kStartQueues and the form's jobs, since one index serves all three.
constexpr const char* kQueueNames[3] = {"Gebäude", "Forschung", "Raumschiffwerft"};

// An empty result means success and v then holds the number; otherwise the result is the range
// text for the message and v is empty. Callers may therefore read *v only after an empty result.
std::string digitsOnly(std::string_view text, std::int64_t lo, std::int64_t hi,
                       std::optional<std::int64_t>& v) {
    v = parseWholeKey(text);
    if (v && *v >= lo && *v <= hi) return {};
    v.reset();
    return "eine ganze Zahl von " + std::to_string(lo) + " bis " + std::to_string(hi);
}

// Whole seconds, "m:ss" or "h:mm:ss" (hours without limit).
std::optional<std::int64_t> readRemaining(const std::string& text) {
    const std::string t = trimBlanks(text);
    std::int64_t total = 0;
    std::size_t from = 0;
    int parts = 0;
    while (true) {
        const auto colon = t.find(':', from);
        const std::string part =
            t.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        // Refuses an empty part, as in "1::30" or "5:", and the length limit keeps std::stoll from
        // throwing on a number too large.
        if (part.empty() || part.size() > 12) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        const std::int64_t v = std::stoll(part);
        // Only the first part is free in size: "90:00" is 5400 seconds, while "1:5" and "1:75" are
        // refused.
        if (parts > 0 && (v > 59 || part.size() != 2)) return std::nullopt;
        // "1:02:03" goes 1, 62, 3723. Checking the limit in each round keeps the next
        // multiplication from overflowing.
        total = total * 60 + v;
        if (total > kMaxJobSeconds) return std::nullopt;
        if (++parts > 3) return std::nullopt;
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    return total;
}

} // namespace

std::string formatRemaining(std::int64_t seconds) {
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // 3725 seconds become "1:02:05"; the hours are not padded.
    return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

StartStateForm formOf(const StartState& s) {
    StartStateForm f;
    for (std::size_t i = 0; i < kUnitCount; ++i)
        f.levels[i] = std::to_string(s.levels[i]);
    f.metall = std::to_string(s.metall);
    f.kristall = std::to_string(s.kristall);
    f.deuterium = std::to_string(s.deuterium);
    // An idle queue leaves both texts empty, which the reader skips.
    for (std::size_t q = 0; q < 3; ++q)
        if (const auto& job = jobOf(s, kStartQueues[q]))
            f.jobs[q] = {std::string(unitKind(job->unit).code), formatRemaining(job->remaining)};
    return f;
}

std::variant<StartState, std::string> readStartStateForm(const StartStateForm& form) {
    StartState s;
    std::optional<std::int64_t> v;
    for (const UnitKind& k : unitTable()) {
        const std::string& text = form.levels[static_cast<std::size_t>(k.id)];
        const bool isCount = k.group == UnitGroup::Satellite || k.group == UnitGroup::ShipOrDefence;
        const std::string what = isCount ? "Die Anzahl" : "Die Stufe";
        // An empty box is the empty planet's 0.
        if (trimBlanks(text).empty()) continue;
        if (const auto range = digitsOnly(text, 0, maxStartLevel(k.id), v); !range.empty())
            return unitDisplayName(k.id) + ": " + what + " muss " + range + " sein.";
        s.levels[static_cast<std::size_t>(k.id)] = *v;
    }
    const std::pair<const char*, const std::string*> stocks[] = {
        {"Metall", &form.metall}, {"Kristall", &form.kristall}, {"Deuterium", &form.deuterium}};
    std::int64_t* values[] = {&s.metall, &s.kristall, &s.deuterium};
    for (std::size_t i = 0; i < 3; ++i) {
        if (const auto range = digitsOnly(*stocks[i].second, 0, kMaxStartStock, v); !range.empty())
            return std::string(stocks[i].first) + ": Der Vorrat muss " + range + " sein.";
        *values[i] = *v;
    }
    for (std::size_t q = 0; q < 3; ++q) {
        const StartStateForm::Job& job = form.jobs[q];
        if (job.code.empty()) continue;
        const std::string where = std::string("Laufender Auftrag (") + kQueueNames[q] + "): ";
        const auto id = unitByCode(job.code);
        // The code must belong to this very queue, so a research unit typed into the building row
        // is refused.
        if (!id || unitKind(*id).queue != kStartQueues[q])
            return where + "Diese Einheit gehört nicht in diese Bauschleife.";
        const auto remaining = readRemaining(job.remaining);
        if (!remaining || *remaining < 1)
            return where + "Die Restzeit muss als Sekunden oder h:mm:ss angegeben werden und mindestens 1 "
                           "Sekunde betragen.";
        // The job adds one level to the level read above: with a maximum of 10, a unit already at
        // 10 cannot have a running job.
        if (s.level(*id) + 1 > maxStartLevel(*id))
            return where + unitDisplayName(*id) + " kann nicht über " + std::to_string(maxStartLevel(*id)) +
                   " hinaus gebaut werden.";
        jobOf(s, kStartQueues[q]) = QueueJob{*id, *remaining};
    }
    return s;
}

} // namespace pw
