// planwerk-sim: loads a plan as the menu's load command does, runs it, prints the schedule.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include "cli/FactsReport.h"
#include "util/Text.h"
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string escapeField(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

template <class Fields> void record(std::ostream& out, const Fields& fields) {
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) out << '\t';
        out << escapeField(f);
        first = false;
    }
    out << '\n';
}

void record(std::ostream& out, std::initializer_list<std::string> fields) {
    record<std::initializer_list<std::string>>(out, fields);
}

void printTsv(const pw::Session& s, const pw::RecordingPlatform& platform) {
    std::ostream& out = std::cout;
    for (const auto& e : s.buildList().entries())
        record(out, {"L", e.Text, e.Tag, e.Desc, e.Factor});
    for (const auto& m : platform.of("message"))
        record(out, {"M", m.title, m.text});
    for (const auto& l : s.schedule().lines)
        record(out, {"B", l.weekday, l.time, l.text, l.tag});
    const pw::ResultLabels& r = s.results();
    record(out, {"R", "LBL_Timegone", r.Timegone});
    record(out, {"R", "LBL_Timegone2", r.Timegone2});
    record(out, {"R", "LBL_Met", r.Met});
    record(out, {"R", "LBL_Kris", r.Kris});
    record(out, {"R", "LBL_Deut", r.Deut});
    record(out, {"R", "LBL_ENergie", r.ENergie});
    record(out, {"R", "LBL_Punkte", r.Punkte});
    record(out, {"R", "LBL_Punkte.ToolTip", r.PunkteToolTip});
}

void printTable(const pw::Session& s) {
    std::ostream& out = std::cout;
    out << "Bauliste:\n";
    for (const auto& e : s.buildList().entries())
        out << "  " << e.Text << "\t" << e.Desc << "\t" << e.Factor << '\n';
    out << "\nOptimale Bauzeiten:\n";
    for (const auto& l : s.schedule().lines)
        out << "  " << l.weekday << "  " << l.time << "  " << l.text << "\t(" << l.tag << ")\n";
    const pw::ResultLabels& r = s.results();
    out << '\n'
        << r.Timegone << '\n'
        << "Metall: " << r.Met << "   Kristall: " << r.Kris << "   Deuterium: " << r.Deut
        << "   Energie: " << r.ENergie << '\n'
        << "Punkte: " << r.Punkte << "   (" << r.PunkteToolTip << ")\n";
}

// A stopped load or run has no facts: its messages instead.
void printFacts(const pw::Session& s, const pw::RecordingPlatform& platform, bool completed) {
    std::ostream& out = std::cout;
    if (!completed) {
        for (const auto& m : platform.of("message"))
            record(out, {"M", m.title, m.text});
        return;
    }
    for (const auto& r : pw::factsRecords(s))
        record(out, r);
}

int usage() {
    std::cerr
        << "Aufruf: planwerk-sim [--tsv | --facts] [--ics KALENDER.ics [--alarm SEKUNDEN] [--sleep-events]] "
           "DATEI.pwf\n";
    return 2;
}

// The system clock in UTC as a moment of the program's calendar.
pw::DateTime utcNow() {
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return pw::DateTime{sinceEpoch + 25569LL * 86400}; // 30.12.1899 to 01.01.1970
}

// "--alarm" takes whole seconds 0..2147483647; an empty value means no alarm.
bool readAlarm(const std::string& text, std::optional<std::int64_t>& lead) {
    if (text.empty()) {
        lead.reset();
        return true;
    }
    const auto v = pw::parseWholeKey(text);
    if (!v || *v < 0 || *v > 2147483647) return false;
    lead = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool tsv = false, facts = false, alarmGiven = false, sleepEvents = false;
    std::string file, ics;
    std::optional<std::int64_t> alarm = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--tsv" && !tsv && !facts)
            tsv = true;
        else if (a == "--facts" && !tsv && !facts)
            facts = true;
        else if (a == "--ics" && ics.empty() && i + 1 < argc && argv[i + 1][0] != '\0')
            ics = argv[++i];
        else if (a == "--alarm" && !alarmGiven && i + 1 < argc && readAlarm(argv[i + 1], alarm))
            alarmGiven = true, ++i;
        else if (a == "--sleep-events" && !sleepEvents)
            sleepEvents = true;
        else if (file.empty() && !a.empty() && a[0] != '-')
            file = a;
        else
            return usage();
    }
    if (file.empty() || ((alarmGiven || sleepEvents) && ics.empty())) return usage();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary)) {
        std::cerr << "planwerk-sim: Datei nicht lesbar: " << file << '\n';
        return 2;
    }

    pw::RecordingPlatform platform; // questions are answered No
    if (!tsv && !facts)
        platform.onMessage = [](const pw::RecordedCall& m) {
            std::cout << "[" << m.title << "] " << m.text << '\n';
        };
    const std::string programDir =
        pw::ProgramFolder::executableDir(std::filesystem::absolute(argv[0], ec).parent_path().string());
    pw::Session session(pw::ProgramFolder(programDir), platform);
    session.setFoldRunMessages(false); // the report lists every message as it came
    const bool completed = session.LoadBauliste(file, false);
    // The calendar only of a run that went through; its messages go into the report.
    if (completed && !ics.empty() && !session.exportCalendar(ics, alarm, sleepEvents, utcNow())) {
        std::cerr << "planwerk-sim: Kalender nicht schreibbar: " << ics << '\n';
        return 2;
    }
    if (facts)
        printFacts(session, platform, completed);
    else if (tsv)
        printTsv(session, platform);
    else
        printTable(session);
    return completed ? 0 : 1;
}
