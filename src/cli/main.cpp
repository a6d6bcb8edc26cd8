// planwerk-sim: loads a plan as the menu's load command does, runs it, prints the schedule.
#include "app/RecordingPlatform.h"
#include "app/Session.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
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

void record(std::ostream& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) out << '\t';
        out << escapeField(f);
        first = false;
    }
    out << '\n';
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

int usage() {
    std::cerr << "Aufruf: planwerk-sim [--tsv] DATEI.pwf\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool tsv = false;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--tsv" && !tsv)
            tsv = true;
        else if (file.empty() && !a.empty() && a[0] != '-')
            file = a;
        else
            return usage();
    }
    if (file.empty()) return usage();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary)) {
        std::cerr << "planwerk-sim: Datei nicht lesbar: " << file << '\n';
        return 2;
    }

    pw::RecordingPlatform platform; // questions are answered No
    if (!tsv)
        platform.onMessage = [](const pw::RecordedCall& m) {
            std::cout << "[" << m.title << "] " << m.text << '\n';
        };
    const std::string programDir = std::filesystem::absolute(argv[0], ec).parent_path().string();
    pw::Session session(pw::ProgramFolder(programDir), platform);
    session.setFoldRunMessages(false); // the report lists every message as it came
    const bool completed = session.LoadBauliste(file, false);
    if (tsv)
        printTsv(session, platform);
    else
        printTable(session);
    return completed ? 0 : 1;
}
