/*
 * Turns the start planet's section of a plan file into a StartState and back. Reading starts from
 * a default StartState, lays the keys that are present over it and stops at the first bad value; a
 * last pass through isValidStartState tests what no single key can show. Reader, writer and check
 * reach the queues through jobOf and one list of letters, which keeps key names and fields paired.
 */
#include "persist/StartStateSection.h"
#include "persist/Ini.h"
#include "util/Text.h"

namespace pw {
namespace {

constexpr char kQueues[] = {'G', 'F', 'W'};

bool isBuildingOrResearch(UnitGroup g) {
    return g != UnitGroup::Satellite && g != UnitGroup::ShipOrDefence;
}

// Both bounds belong to the range; text that parseWholeKey refuses gives nullopt as well.
std::optional<std::int64_t> wholeIn(const std::string& text, std::int64_t lo, std::int64_t hi) {
    const auto v = parseWholeKey(text);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

// "GM:3600"; an empty text is an idle queue.
bool readJob(const std::string& text, char queue, std::optional<QueueJob>& job) {
    // Cleared first, so an empty text and a refused one both leave the queue idle.
    job.reset();
    if (text.empty()) return true;
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    // "GM:3600" splits at the first colon into code and seconds. Blanks around the code are
    // trimmed, and 0 seconds is refused because a running job must have time left.
    const auto id = unitByCode(trimBlanks(text.substr(0, colon)));
    const auto secs = wholeIn(text.substr(colon + 1), 1, kMaxJobSeconds);
    if (!id || !secs || unitKind(*id).queue != queue) return false;
    job = QueueJob{*id, *secs};
    return true;
}

} // namespace

std::int64_t maxStartLevel(UnitId id) {
    // Tested before the group, whose general limit would otherwise apply.
    if (id == UnitId::KleineSchildkuppel) return 1;
    return isBuildingOrResearch(unitKind(id).group) ? 99 : 9999999;
}

std::string jobKey(char queue) {
    return std::string("Auftrag_") + queue;
}

std::optional<QueueJob>& jobOf(StartState& s, char queue) {
    // Letters other than G and F all fall to werft, so callers must pass a letter of kQueues.
    return queue == 'G' ? s.gebaeude : queue == 'F' ? s.forschung : s.werft;
}
const std::optional<QueueJob>& jobOf(const StartState& s, char queue) {
    return queue == 'G' ? s.gebaeude : queue == 'F' ? s.forschung : s.werft;
}

bool isValidStartState(const StartState& s) {
    for (const UnitKind& k : unitTable())
        if (s.level(k.id) < 0 || s.level(k.id) > maxStartLevel(k.id)) return false;
    for (std::int64_t stock : {s.metall, s.kristall, s.deuterium})
        if (stock < 0 || stock > kMaxStartStock) return false;
    for (char q : kQueues) {
        const auto& job = jobOf(s, q);
        if (!job) continue;
        // The job's level (or unit) must still be one the file can hold once it is finished.
        if (unitKind(job->unit).queue != q || job->remaining < 1 || job->remaining > kMaxJobSeconds ||
            s.level(job->unit) + 1 > maxStartLevel(job->unit))
            return false;
    }
    return true;
}

std::optional<StartState> readStartStateSection(const IniDocument& doc, std::string* damagedKey) {
    auto damaged = [damagedKey](std::string key) -> std::optional<StartState> {
        if (damagedKey) *damagedKey = std::move(key);
        return std::nullopt;
    };
    StartState s;
    if (!doc.hasSection(kStartStateSection)) return s;
    for (const UnitKind& k : unitTable()) {
        const auto text = doc.get(kStartStateSection, k.code);
        if (!text) continue;
        const auto v = wholeIn(*text, 0, maxStartLevel(k.id));
        if (!v) return damaged(std::string(k.code));
        s.levels[static_cast<std::size_t>(k.id)] = *v;
    }
    const std::pair<const char*, std::int64_t*> stocks[] = {
        {"Metall", &s.metall}, {"Kristall", &s.kristall}, {"Deuterium", &s.deuterium}};
    for (const auto& [key, value] : stocks) {
        const auto text = doc.get(kStartStateSection, key);
        if (!text) continue;
        const auto v = wholeIn(*text, 0, kMaxStartStock);
        if (!v) return damaged(key);
        *value = *v;
    }
    for (char q : kQueues) {
        const auto text = doc.get(kStartStateSection, jobKey(q));
        if (text && !readJob(*text, q, jobOf(s, q))) return damaged(jobKey(q));
    }
    // A level and the job raising it come from different keys, so they can be compared only now: a
    // building at level 99 is fine alone, but a job on it would make 99 + 1 = 100, over the limit
    // of 99.
    if (!isValidStartState(s)) {
        // What is left is a job whose unit would pass its limit when it is finished.
        for (char q : kQueues)
            if (const auto& job = jobOf(s, q); job && s.level(job->unit) + 1 > maxStartLevel(job->unit))
                return damaged(jobKey(q));
        return damaged({});
    }
    return s;
}

void writeStartStateSection(IniDocument& doc, const StartState& s) {
    for (const UnitKind& k : unitTable())
        doc.set(kStartStateSection, k.code, std::to_string(s.level(k.id)));
    doc.set(kStartStateSection, "Metall", std::to_string(s.metall));
    doc.set(kStartStateSection, "Kristall", std::to_string(s.kristall));
    doc.set(kStartStateSection, "Deuterium", std::to_string(s.deuterium));
    for (char q : kQueues) {
        const auto& job = jobOf(s, q);
        // An idle queue gets an empty value instead of no key, so a job from the document's
        // earlier content does not survive.
        doc.set(kStartStateSection, jobKey(q),
                job ? std::string(unitKind(job->unit).code) + ":" + std::to_string(job->remaining) : "");
    }
}

} // namespace pw
