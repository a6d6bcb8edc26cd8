/*
 * Turns a build plan into INI text and back, and says in German where a damaged file stopped the
 * reading. Reading works on one loaded IniDocument: settings and counts are checked first, then
 * the numbered sleep rows and items, and the first problem ends it without a partial plan. Writing
 * sets the plan's keys over a document, old or empty, and bounds the bytes before a file is
 * written. Both directions must agree on section names, key names and the numbering from
 * planItemKey().
 */
#include "persist/PlanFile.h"
#include "buildlist/BuildList.h"
#include "persist/Ini.h"
#include "persist/StartStateSection.h"
#include "persist/TargetSection.h"
#include "util/AtomicFile.h"
#include "util/Budgets.h"
#include "util/DateTime.h"
#include "util/Nuetzliches.h"
#include "util/Text.h"
#include <filesystem>

namespace pw {
namespace {

// The upper limit of both ItemCount keys. The messages in readPlanFile() spell out 9999
// themselves, so a change here has to be made there too.
constexpr std::int64_t kMaxCount = 9999;

// A missing key, a text that does not parse and a number outside lo..hi (both ends allowed) all
// come back as nullopt; callers cannot tell them apart, which is why their messages name every
// case.
std::optional<std::int64_t> wholeKey(const IniDocument& doc, const char* section, const char* key,
                                     std::int64_t lo, std::int64_t hi) {
    const auto text = doc.get(section, key);
    if (!text) return std::nullopt;
    const auto v = parseWholeKey(*text);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

// For keys that may be absent: a missing key and an empty value both read as an empty string.
std::string text(const IniDocument& doc, const char* section, const std::string& key) {
    return doc.get(section, key).value_or(std::string());
}

// Why a file gave no document: missing, no regular file, too large or unreadable.
std::string fileProblem(const std::string& path) {
    // The error_code overloads keep a failing file system query from throwing while a message is
    // being made.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return "Die Datei gibt es nicht.";
    if (!std::filesystem::is_regular_file(status)) return "Das ist keine gewöhnliche Datei.";
    const auto size = std::filesystem::file_size(path, ec);
    // If the size cannot be had, the general message below is used. The shift by 20 turns bytes
    // into whole MiB.
    if (!ec && size > budget::kIniFileBytes)
        return "Die Datei ist größer als " + std::to_string(budget::kIniFileBytes >> 20) +
               " MiB, mehr als eine Bauliste sein kann.";
    return "Die Datei ist nicht lesbar, oder sie hat mehr Zeilen, Schlüssel oder Abschnitte, als eine "
           "Bauliste haben kann.";
}

// Where in the file the damage is: «Zeile 12, Schlüssel "ItemCount"», or where a missing key
// should have stood.
std::string placeText(const IniDocument& doc, const char* section, const std::string& key) {
    const IniPlace place = doc.placeOf(section, key);
    const std::string quoted = "Schlüssel \"" + key + "\"";
    if (place.keyLine > 0) return "Zeile " + std::to_string(place.keyLine) + ", " + quoted;
    if (place.sectionLine > 0)
        return quoted + " fehlt im Abschnitt [" + section + "] (ab Zeile " +
               std::to_string(place.sectionLine) + ")";
    return quoted + " fehlt, es gibt keinen Abschnitt [" + section + "]";
}

// The key the reading stopped at, with what it should hold, and where it stands.
std::string keyProblem(const IniDocument& doc, const char* section, const std::string& key,
                       const std::string& expected) {
    return "[" + std::string(section) + "] " + key + " " + expected + "\n" + placeText(doc, section, key);
}

std::string sectionProblem(const IniDocument& doc, const char* section, const std::string& key) {
    std::string text = "Der Abschnitt [" + std::string(section) + "] ist beschädigt.";
    // The key stays empty when the section's reader named none; the message then has no place
    // line.
    if (!key.empty()) text += "\n" + placeText(doc, section, key);
    return text;
}

} // namespace

// Reader and writer both number their keys through this, with n counted from 1. Another width
// would make the items of existing files count as missing.
std::string planItemKey(const char* prefix, std::size_t n) {
    std::string digits = std::to_string(n);
    return prefix + PadZeros(digits, 3);
}

std::optional<PlanData> readPlanFile(const std::string& path, std::string* problem) {
    // Every failure leaves through here; problem may be null when the caller wants no reason.
    auto stop = [problem](std::string why) -> std::optional<PlanData> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    const IniDocument doc = IniDocument::load(path);
    if (!doc.exists()) return stop(fileProblem(path));
    PlanData plan;
    // These values are all fetched before the first is judged, so the order of the checks below
    // alone decides which problem is reported.
    const auto klick = wholeKey(doc, "Einstellungen", "KlickPuffer", 0, 600);
    const auto showDesc = wholeKey(doc, "Einstellungen", "ShowDesc", INT64_MIN, INT64_MAX);
    // The speed switch is no count: a value other than 0 or 1 reads as its default, unchecked.
    const std::int64_t speed = wholeKey(doc, "Einstellungen", "Speedfaktor_X2", 0, 1).value_or(0);
    const auto items = wholeKey(doc, "Bauliste", "ItemCount", 0, kMaxCount);
    const auto sleeps = wholeKey(doc, "Schlafzeiten", "ItemCount", 0, kMaxCount);
    std::string startKey, targetKey; // the damaged key of a section
    auto start = readStartStateSection(doc, &startKey);
    auto targets = readTargetSection(doc, &targetKey);
    if (!klick)
        return stop(
            keyProblem(doc, "Einstellungen", "KlickPuffer", "fehlt oder ist keine Zahl von 0 bis 600."));
    if (!showDesc)
        return stop(keyProblem(doc, "Einstellungen", "ShowDesc", "fehlt oder ist keine ganze Zahl."));
    if (!items)
        return stop(keyProblem(doc, "Bauliste", "ItemCount", "fehlt oder ist keine Zahl von 0 bis 9999."));
    if (!sleeps)
        return stop(
            keyProblem(doc, "Schlafzeiten", "ItemCount", "fehlt oder ist keine Zahl von 0 bis 9999."));
    if (!start) return stop(sectionProblem(doc, kStartStateSection, startKey));
    if (!targets) return stop(sectionProblem(doc, kTargetSection, targetKey));
    plan.startState = *start;
    plan.targets = std::move(*targets);

    // Lossless, since the range check has held the value to 0..600.
    plan.klickPuffer = static_cast<std::int32_t>(*klick);
    // Kept as the file's text, not as the parsed number, so saving writes back the same spelling.
    // The dereference relies on the showDesc check above.
    plan.showDesc = *doc.get("Einstellungen", "ShowDesc");
    plan.speedfaktorX2 = speed == 1;
    // Taken over unchecked: a missing start time or temperature becomes an empty string and does
    // not stop the reading.
    plan.uniStartZeitTag = text(doc, "Einstellungen", "UniStartZeitTag");
    plan.uniStartZeitMonat = text(doc, "Einstellungen", "UniStartZeitMonat");
    plan.uniStartZeitJahr = text(doc, "Einstellungen", "UniStartZeitJahr");
    plan.uniStartZeitStunden = text(doc, "Einstellungen", "UniStartZeitStunden");
    plan.uniStartZeitMinuten = text(doc, "Einstellungen", "UniStartZeitMinuten");
    plan.tempMax = text(doc, "Einstellungen", "TempMax");

    // The count decides, not the keys present: with ItemCount=2 an Item_ key numbered 3 is
    // ignored.
    for (std::int64_t n = 1; n <= *sleeps; ++n) {
        SleepRow row{text(doc, "Schlafzeiten", planItemKey("Item_", n)),
                     text(doc, "Schlafzeiten", planItemKey("SubItem_", n))};
        if (!parseDateTime(row.start))
            return stop(
                keyProblem(doc, "Schlafzeiten", planItemKey("Item_", n), "ist kein Datum: " + row.start));
        if (!parseDateTime(row.end))
            return stop(
                keyProblem(doc, "Schlafzeiten", planItemKey("SubItem_", n), "ist kein Datum: " + row.end));
        plan.sleepRows.push_back(std::move(row));
    }
    for (std::int64_t n = 1; n <= *items; ++n) {
        std::string item = text(doc, "Bauliste", planItemKey("Item_", n));
        const bool isUnit = unitByCode(item).has_value();
        // Only a malformed GX entry stops the reading. Other unknown texts, even the empty one of
        // a missing key, stay in the plan so that the positions hold.
        if (!isUnit && item.compare(0, 2, "GX") == 0 && !isValidEventTag(item))
            return stop(keyProblem(doc, "Bauliste", planItemKey("Item_", n),
                                   "ist keine Produktionsänderung mit drei Stufen von 0 bis 10: " + item));
        plan.items.push_back(std::move(item));
    }
    return plan;
}

// Looks at the GX prefix only; the three steps behind it are checked in readPlanFile().
bool isPlanItem(std::string_view item) {
    return unitByCode(item).has_value() || item.substr(0, 2) == "GX";
}

// Loads the file afresh and names the first entry isPlanItem() rejects. An empty result can also
// mean that the file or its ItemCount could not be read.
std::string unknownEntryProblem(const std::string& path) {
    const IniDocument doc = IniDocument::load(path);
    const auto items = wholeKey(doc, "Bauliste", "ItemCount", 0, kMaxCount);
    for (std::int64_t n = 1; items && n <= *items; ++n) {
        const std::string key = planItemKey("Item_", n);
        const std::string item = text(doc, "Bauliste", key);
        if (!isPlanItem(item)) return keyProblem(doc, "Bauliste", key, "ist kein bekannter Eintrag: " + item);
    }
    return {};
}

namespace {

void setPlan(IniDocument& doc, const PlanData& plan) {
    doc.set("Einstellungen", "KlickPuffer", std::to_string(plan.klickPuffer));
    doc.set("Einstellungen", "UniStartZeitTag", plan.uniStartZeitTag);
    doc.set("Einstellungen", "UniStartZeitMonat", plan.uniStartZeitMonat);
    doc.set("Einstellungen", "UniStartZeitJahr", plan.uniStartZeitJahr);
    doc.set("Einstellungen", "UniStartZeitStunden", plan.uniStartZeitStunden);
    doc.set("Einstellungen", "UniStartZeitMinuten", plan.uniStartZeitMinuten);
    doc.set("Einstellungen", "TempMax", plan.tempMax);
    doc.set("Einstellungen", "ShowDesc", plan.showDesc);
    doc.set("Einstellungen", "Speedfaktor_X2", plan.speedfaktorX2 ? "1" : "0");
    // Old keys are never removed. When a plan shrinks from 5 items to 3, the keys of items 4 and 5
    // can stay in the file, and this count keeps the reader away from them.
    doc.set("Bauliste", "ItemCount", std::to_string(plan.items.size()));
    for (std::size_t n = 1; n <= plan.items.size(); ++n)
        doc.set("Bauliste", planItemKey("Item_", n), plan.items[n - 1]);
    doc.set("Schlafzeiten", "ItemCount", std::to_string(plan.sleepRows.size()));
    for (std::size_t n = 1; n <= plan.sleepRows.size(); ++n) {
        doc.set("Schlafzeiten", planItemKey("Item_", n), plan.sleepRows[n - 1].start);
        doc.set("Schlafzeiten", planItemKey("SubItem_", n), plan.sleepRows[n - 1].end);
    }
    // Only when it is not the empty planet or the file has the section already, so that a plan
    // that never used it keeps the bytes of a file without it.
    if (!plan.startState.isEmptyPlanet() || doc.hasSection(kStartStateSection))
        writeStartStateSection(doc, plan.startState);
    // An existing section is rewritten even for an empty list, otherwise the old targets would
    // stay and come back at the next reading.
    if (!plan.targets.empty() || doc.hasSection(kTargetSection)) writeTargetSection(doc, plan.targets);
}

// The plan's keys set over doc's content. Where the old file's other lines and keys cannot stay
// within what the reader takes, the plan is written alone rather than into a file that could not
// be read back.
std::optional<std::string> planBytesOver(IniDocument doc, const PlanData& plan) {
    setPlan(doc, plan);
    // boundedBytes() has already tried dropping comments and repeated keys before it gives
    // nullopt.
    std::optional<std::string> bytes = doc.boundedBytes();
    if (!bytes) {
        IniDocument fresh;
        setPlan(fresh, plan);
        bytes = fresh.boundedBytes();
    }
    return bytes;
}

} // namespace

// A missing file loads as an empty document, so the same path creates a new file.
bool writePlanFile(const std::string& path, const PlanData& plan) {
    const std::optional<std::string> bytes = planBytesOver(IniDocument::load(path), plan);
    return bytes && writeFileAtomically(path, *bytes);
}

// Builds the same bytes as writePlanFile(), but hands on the status of writeOutputFile(); a plan
// too large for the budget is Failed with nothing written.
OutputStatus savePlanFile(const std::string& path, const PlanData& plan) {
    const std::optional<std::string> bytes = planBytesOver(IniDocument::load(path), plan);
    return bytes ? writeOutputFile(path, *bytes) : OutputStatus::Failed;
}

// The lines to keep come from base; what stands at path is not read for them.
OutputStatus writePlanFileOver(const std::string& path, std::string_view base, const PlanData& plan) {
    const std::optional<std::string> bytes = planBytesOver(IniDocument::parse(base), plan);
    return bytes ? writeOutputFile(path, *bytes) : OutputStatus::Failed;
}

// Carries over nothing from a file already at path, neither comments nor other keys.
bool writeFreshPlanFile(const std::string& path, const PlanData& plan) {
    IniDocument fresh;
    setPlan(fresh, plan);
    const std::optional<std::string> bytes = fresh.boundedBytes();
    return bytes && writeFileAtomically(path, *bytes);
}

} // namespace pw
