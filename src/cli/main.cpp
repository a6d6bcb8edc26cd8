// planwerk-sim: loads a plan as the menu's load command does, runs it, prints the schedule; with
// --optimise it searches a better order and writes it as a new plan file, with --compose it
// composes the whole list for a target.
#include "app/ComposeJob.h"
#include "app/OptimiseJob.h"
#include "app/PlanRun.h"
#include "cli/FactsReport.h"
#include "cli/RunnerFlags.h"
#include "optimise/Optimiser.h"
#include "persist/PlanFile.h"
#include "util/AtomicFile.h"
#include "util/Nuetzliches.h"
#include "util/Text.h"
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Keeps a record on one line and leaves the tab free as separator. The backslash is escaped as
// well, so that a reader can undo it: a real line break becomes \n, while a backslash followed by
// an n in the text becomes \\n.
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

// Writes one line with tabs between the fields. An empty field still gets its tab, so the columns
// after it keep their position.
template <class Fields> void record(std::ostream& out, const Fields& fields) {
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) out << '\t';
        out << escapeField(f);
        first = false;
    }
    out << '\n';
}

// A braced list cannot deduce the template's parameter, so this overload takes it. The explicit
// template argument is needed: a plain call would choose this overload again and never end.
void record(std::ostream& out, std::initializer_list<std::string> fields) {
    record<std::initializer_list<std::string>>(out, fields);
}

void printMessages(std::ostream& out, const std::vector<pw::RunMessage>& messages) {
    for (const pw::RunMessage& m : messages)
        if (!m.beep) record(out, {"M", m.title, m.text});
}

// The order is fixed: the L lines of the list, the messages, the B lines of the schedule, then the
// result labels. It is printed for a stopped run too, whose M lines then tell why.
void printTsv(const pw::FileRun& r) {
    std::ostream& out = std::cout;
    for (const auto& e : r.plan.list().entries())
        record(out, {"L", e.Text, e.Tag, e.Desc, e.Factor});
    printMessages(out, r.messages);
    for (const auto& l : r.schedule.lines)
        record(out, {"B", l.weekday, l.time, l.text, l.tag});
    const pw::ResultLabels& l = r.labels;
    record(out, {"R", "LBL_Timegone", l.Timegone});
    record(out, {"R", "LBL_Timegone2", l.Timegone2});
    record(out, {"R", "LBL_Met", l.Met});
    record(out, {"R", "LBL_Kris", l.Kris});
    record(out, {"R", "LBL_Deut", l.Deut});
    record(out, {"R", "LBL_ENergie", l.ENergie});
    record(out, {"R", "LBL_Punkte", l.Punkte});
    record(out, {"R", "LBL_Punkte.ToolTip", l.PunkteToolTip});
}

// The same content for a reader, unescaped. Messages are missing here because main() has already
// printed them through sayMessages().
void printTable(const pw::FileRun& r) {
    std::ostream& out = std::cout;
    out << "Bauliste:\n";
    for (const auto& e : r.plan.list().entries())
        out << "  " << e.Text << "\t" << e.Desc << "\t" << e.Factor << '\n';
    out << "\nOptimale Bauzeiten:\n";
    for (const auto& l : r.schedule.lines)
        out << "  " << l.weekday << "  " << l.time << "  " << l.text << "\t(" << l.tag << ")\n";
    const pw::ResultLabels& l = r.labels;
    out << '\n'
        << l.Timegone << '\n'
        << "Metall: " << l.Met << "   Kristall: " << l.Kris << "   Deuterium: " << l.Deut
        << "   Energie: " << l.ENergie << '\n'
        << "Punkte: " << l.Punkte << "   (" << l.PunkteToolTip << ")\n";
}

// A stopped load or run has no facts: its messages instead.
void printFacts(const pw::FileRun& r) {
    std::ostream& out = std::cout;
    if (!r.completed) {
        printMessages(out, r.messages);
        return;
    }
    for (const auto& rec : pw::factsRecords(r.run.plan.entries, r.run.outcome, r.schedule))
        record(out, rec);
}

// Messages as the plain report shows them, where they happen.
void sayMessages(const std::vector<pw::RunMessage>& messages) {
    for (const pw::RunMessage& m : messages)
        if (!m.beep) std::cout << "[" << m.title << "] " << m.text << '\n';
}

// Returns the status so that a caller can end with "return usage()". Status 2 stands for a wrong
// call or a file that cannot be read or written, 1 for a run or search that gave no full result.
int usage() {
    std::cerr << pw::runnerUsage();
    return 2;
}

// The one line on standard error for an output that was not written; exit status 2.
int outputFailed(const char* what, const std::string& path, pw::OutputStatus status) {
    // Called just for a status other than Written; the ones without a wording of their own share
    // the default line.
    switch (status) {
    case pw::OutputStatus::NoReader:
        std::cerr << "planwerk-sim: " << what << ", niemand liest aus der FIFO: " << path << '\n';
        break;
    case pw::OutputStatus::Refused:
        std::cerr << "planwerk-sim: " << what << ", weder Datei noch Gerät: " << path << '\n';
        break;
    default:
        std::cerr << "planwerk-sim: " << what << ": " << path << '\n';
        break;
    }
    return 2;
}

// The system clock in UTC as a moment of the program's calendar.
pw::DateTime utcNow() {
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The clock counts from 1970, the calendar from 30.12.1899, hence the 25569 days. Their
    // product, 2209161600 seconds, is beyond a 32-bit int, so the LL is needed.
    return pw::DateTime{sinceEpoch + 25569LL * 86400}; // 30.12.1899 to 01.01.1970
}

// "--alarm" takes whole seconds 0..2147483647; an empty value means no alarm.
bool readAlarm(const std::string& text, std::optional<std::int64_t>& lead) {
    // The empty value clears the preset lead of 10 seconds. On a refused text `lead` keeps its
    // value, and the false sends the argument on to the usage text.
    if (text.empty()) {
        lead.reset();
        return true;
    }
    const auto v = pw::parseWholeKey(text);
    if (!v || *v < 0 || *v > 2147483647) return false;
    lead = v;
    return true;
}

// The whole text has to be the number: "12x" fails because parsing stops before the end, a leading
// blank or plus sign is not accepted, and a value too large for T is an error instead of wrapping.
// An unsigned T also refuses a minus sign.
template <typename T> std::optional<T> wholeNumber(const std::string& text) {
    T v{};
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return v;
}

std::optional<double> seconds(const std::string& text) {
    // Whole or with a decimal point; at most a year.
    const auto dot = text.find('.');
    // Without a point `dot` is npos and substr() takes the whole text. With one, both sides need
    // digits: ".5" and "2." are refused. The limit is 366 days, or 31622400 seconds, and applies
    // to the whole part.
    const auto whole = wholeNumber<std::uint32_t>(text.substr(0, dot));
    if (!whole || *whole > 366u * 86400u) return std::nullopt;
    double v = *whole;
    if (dot != std::string::npos) {
        const std::string frac = text.substr(dot + 1);
        if (frac.empty() || frac.size() > 6 || !wholeNumber<std::uint32_t>(frac)) return std::nullopt;
        // Dividing by the number of digits written keeps leading zeros meaningful: "1.05" gives 1
        // + 5 / 100, while "1.5" gives 1 + 5 / 10. Six digits at most always fit the 32-bit type.
        v += *wholeNumber<std::uint32_t>(frac) / std::pow(10.0, static_cast<double>(frac.size()));
    }
    return v;
}

// "dauer" or "entry:CODE:K"
std::optional<pw::OptimiseGoal> goalOf(const std::string& text) {
    // "entry:GM:3" is split at its last colon into the code GM and K = 3. "entry:GM" has no colon
    // left after the prefix and is refused, as are an unknown code and a K below 1.
    if (text == "dauer") return pw::OptimiseGoal::duration();
    if (text.rfind("entry:", 0) != 0) return std::nullopt;
    const std::string rest = text.substr(6);
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto id = pw::unitByCode(rest.substr(0, colon));
    const auto k = wholeNumber<std::int64_t>(rest.substr(colon + 1));
    if (!id || !k || *k < 1) return std::nullopt;
    return pw::OptimiseGoal::entryFinish(*id, *k);
}

// Shared by both searches: `on` is set by --optimise and by --compose, and main() keeps apart
// which one it was. An empty `evaluations` means that no limit was given, which differs from a
// given 0; an empty `out` means no --out.
struct OptimiseArgs {
    bool on = false;
    double seconds = 0;
    pw::OptimiseGoal goal;
    std::uint64_t seed = 1;
    int threads = 0; // 0: every core
    std::optional<std::uint64_t> evaluations;
    std::string out;
};

// FormatDauer() takes 32-bit seconds. Clamping first shows a longer time as the largest value,
// where a bare cast would wrap: 3000000000 becomes 2147483647 and not a negative duration.
std::string dauer(std::int64_t secs) {
    return pw::FormatDauer(static_cast<std::int32_t>(std::clamp<std::int64_t>(secs, INT32_MIN, INT32_MAX)),
                           "s", "dd(0)hh:mm:ss", "d");
}

// A copy of the input (every setting, sleep period and section it holds) with a new build list
// (and target), written once. Exit status 0 written, 2 not readable or writable.
int writeResult(const std::string& file, const std::string& out, const std::vector<pw::PlanEntry>& entries,
                const std::vector<pw::Target>* targets) {
    // The input is read here, after the search, so the settings copied are those on disk at this
    // moment. Both reads finish before the write starts, which is what lets `out` name the input
    // file itself.
    std::optional<pw::PlanData> data = pw::readPlanFile(file);
    const std::optional<std::string> bytes = pw::readWholeFile(file);
    if (!data || !bytes) {
        std::cerr << "planwerk-sim: Datei nicht lesbar: " << file << '\n';
        return 2;
    }
    data->items.clear();
    for (const pw::PlanEntry& e : entries)
        data->items.push_back(pw::tagOf(e));
    // --optimise passes no targets and the input's own stay in the copy; --compose replaces them
    // with those it searched for.
    if (targets) data->targets = *targets;
    // One write of the finished file: a kill leaves the previous OUT, never a copy of the input.
    const pw::OutputStatus written = pw::writePlanFileOver(out, *bytes, *data);
    if (written != pw::OutputStatus::Written) return outputFailed("Datei nicht schreibbar", out, written);
    std::cout << "Geschrieben: " << out << '\n';
    return 0;
}

// The plan as loaded, the search, the new file: a copy of the input (every setting, sleep
// period and section it holds) with the build list's items in the new order.
int runOptimise(const OptimiseArgs& a, const std::string& file) {
    // The plan is run once as it stands, before the search. If that run stops, its messages have
    // been printed and there is nothing to improve, so no file is written.
    const pw::FileRun loaded = pw::runFile(file, false);
    sayMessages(loaded.messages);
    if (!loaded.completed) return 1;
    const pw::RunPlan* plan = &loaded.run.plan;
    pw::OptimiseOptions o;
    o.seed = a.seed;
    o.threads = pw::searchThreads(a.threads);
    o.seconds = a.seconds;
    if (a.evaluations) o.maxEvaluations = *a.evaluations; // else only the time budget ends it
    pw::OptimiseJob job(*plan, a.goal, o);
    const pw::OptimiseResult& r = job.wait();
    if (!r.ok) {
        std::cout << r.message << '\n';
        return 1;
    }
    const bool entryGoal = a.goal.kind == pw::OptimiseGoal::Kind::EntryFinish;
    // The change is new minus old, so a quicker plan gives a negative number. This pair is printed
    // for an entry goal too, where the search aims at something else and the whole duration may
    // even grow.
    std::cout << "Dauer vorher:  " << dauer(r.original.totals.secsGone) << '\n'
              << "Dauer nachher: " << dauer(r.best.totals.secsGone) << "  ("
              << pw::gainText(r.best.totals.secsGone - r.original.totals.secsGone,
                              pw::OptimiseGoal::duration())
              << ")\n";
    // With an entry goal the score's primary value is that entry's finish, so this line shows what
    // the search worked on.
    if (entryGoal)
        std::cout << pw::goalEntryName(*plan, a.goal) << " fertig nach " << dauer(r.bestScore.primary)
                  << " statt " << dauer(r.originalScore.primary) << "  ("
                  << pw::gainText(r.bestScore.primary - r.originalScore.primary, a.goal) << ")\n";
    // The bound is compared with the goal's own score, not with the duration above. A best of 3600
    // against a bound of 3000 leaves a gap of at most 600 seconds; the max keeps the gap from
    // being shown as negative.
    if (r.bound)
        std::cout << "Untere Schranke: " << dauer(*r.bound) << "  (Abstand höchstens "
                  << dauer(std::max<std::int64_t>(0, r.bestScore.primary - *r.bound)) << ", "
                  << pw::boundGapText(r.bestScore.primary, *r.bound) << ")\n";
    std::cout << "Bewertungen: " << r.evaluations << (r.exhaustive ? "  (alle gültigen Reihenfolgen)" : "")
              << '\n';
    for (const pw::MovedEntry& m : r.moved)
        std::cout << "  " << m.text << '\n';
    for (const std::string& note : pw::resultNotes(r))
        std::cout << note << '\n';

    return writeResult(file, a.out, r.entries, nullptr);
}

// The target composed from the plan's start state, settings and sleep periods; the new file is
// the input with the composed list and the target. The input's own list may be empty.
int runCompose(const OptimiseArgs& a, const std::vector<pw::Target>& targets, const std::string& file) {
    // The plan is loaded but not run, because the list it holds plays no part in the search.
    pw::Plan loaded;
    if (pw::loadPlanFile(file, loaded) != pw::LoadStop::None) {
        std::cout << "[" << pw::Simulation::kErrorTitle << "] " << pw::kLoadFailed << '\n';
        return 1;
    }
    const std::optional<pw::RunPlan> plan = loaded.settingsPlan();
    if (!plan) {
        // settingsPlan() does not say why it failed. The temperature is therefore read once more:
        // if it can be read, the date is named as the cause.
        const pw::RunStop why = pw::Simulation::readTemperature(loaded.settings().tempMax)
                                    ? pw::RunStop::Date
                                    : pw::RunStop::Temperature;
        std::cout << "[" << pw::Simulation::kErrorTitle << "] " << pw::runStopMessage(why) << '\n';
        return 1;
    }
    pw::ComposeOptions o;
    o.seed = a.seed;
    o.threads = pw::searchThreads(a.threads);
    o.seconds = a.seconds;
    // Without --evaluations the count is practically unlimited and the time ends the search;
    // main() refuses a call that has neither limit.
    o.maxEvaluations = a.evaluations ? *a.evaluations : UINT64_MAX;
    pw::ComposeJob job(*plan, targets, o);
    const pw::ComposeResult& r = job.wait();
    if (!r.ok) {
        std::cout << r.message << '\n';
        return 1;
    }
    std::cout << "Ziel: " << pw::targetsText(targets) << '\n';
    // The target is still written along with the empty list, so the new file records what it was
    // composed for. The lines below would have no list to describe, hence the early return.
    if (r.metByStart) {
        std::cout << "Das Ziel ist im Startzustand schon erreicht: die Bauliste bleibt leer.\n";
        return writeResult(file, a.out, {}, &targets);
    }
    const std::int64_t d = r.outcome.totals.secsGone;
    std::cout << "Dauer: " << dauer(d) << "  (" << r.entries.size() << " Einträge)\n";
    // Compares the result with the list that holds just the requirements. The change is negative
    // when the extra economy entries make the whole plan quicker.
    if (r.requirementDuration)
        std::cout << "Nur die Voraussetzungen: " << dauer(*r.requirementDuration) << "  ("
                  << r.requirement.size() << " Einträge, "
                  << pw::durationChangeText(d - *r.requirementDuration) << ")\n";
    // Here the bound is a plain value and not optional as in runOptimise(). The gap is again cut
    // off at zero.
    const std::int64_t gap = std::max<std::int64_t>(0, d - r.bound);
    std::cout << "Untere Schranke: " << dauer(r.bound) << "  (Abstand höchstens " << dauer(gap) << ", "
              << pw::boundGapText(d, r.bound) << ")\n";
    std::cout << "Bewertungen: " << r.evaluations
              << (r.proven ? "  (bewiesen: keine Liste endet früher)" : "") << '\n';
    if (!r.economy.empty()) std::cout << "Wirtschaft:\n";
    for (const pw::EconomyEntry& e : r.economy)
        std::cout << "  " << e.text << '\n';
    if (!r.limits.empty()) std::cout << "Begrenzt durch:\n";
    for (const std::string& l : r.limits)
        std::cout << "  " << l << '\n';
    return writeResult(file, a.out, r.entries, &targets);
}

} // namespace

// Reads the arguments, then checks how they go together, then touches the files, so a wrong call
// ends before any work is done. After that it either hands over to one of the two searches or runs
// the plan once, writes the calendar if asked and prints one of three reports. The status is 0 for
// success, 1 for a stopped run or search or an empty calendar, and 2 for a wrong call or a file
// problem.
int main(int argc, char** argv) {
    bool tsv = false, facts = false, alarmGiven = false, sleepEvents = false;
    std::string file, ics;
    std::optional<std::int64_t> alarm = 10;
    OptimiseArgs opt;
    bool composeOn = false;
    std::optional<std::vector<pw::Target>> targets;
    bool goalSeen = false, seedSeen = false, threadsSeen = false;
    // A pass of its own, so that --help wins wherever it stands, even after a wrong argument or in
    // the place of another flag's value.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help") {
            std::cout << pw::runnerUsage();
            return 0;
        }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        // Only the listed flags exist, so the usage text and the manual page name every one.
        if (a.rfind("--", 0) == 0 && !pw::runnerFlag(a)) return usage();
        // The conditions below also test whether the flag was seen before or lacks its value. Such
        // an argument matches no branch and falls through to the usage text at the end. --tsv and
        // --facts exclude each other in the same way.
        if (a == "--tsv" && !tsv && !facts) {
            tsv = true;
        } else if (a == "--facts" && !tsv && !facts) {
            facts = true;
        } else if (a == "--ics" && ics.empty() && hasValue && argv[i + 1][0] != '\0') {
            ics = argv[++i];
        } else if (a == "--alarm" && !alarmGiven && hasValue && readAlarm(argv[i + 1], alarm)) {
            // readAlarm() has already stored the value while the condition was tested, so just the
            // index moves on. The separate mark is needed because an empty value leaves `alarm`
            // without a number, although the flag was given.
            alarmGiven = true, ++i;
        } else if (a == "--sleep-events" && !sleepEvents) {
            sleepEvents = true;
        } else if ((a == "--optimise" || a == "--compose") && !opt.on && hasValue) {
            // Both searches share `opt.on`, so a second search flag of either kind is refused.
            const auto s = seconds(argv[++i]);
            if (!s) return usage();
            opt.on = true;
            composeOn = a == "--compose";
            opt.seconds = *s;
        } else if (a == "--target" && !targets && hasValue) {
            // A wrong target gets the parser's own message, which says more than the usage text
            // would.
            const pw::TargetParse t = pw::parseTargets(argv[++i]);
            if (!t.targets) {
                std::cerr << "planwerk-sim: " << t.error << '\n';
                return 2;
            }
            targets = t.targets;
        } else if (a == "--goal" && !goalSeen && hasValue) {
            const auto g = goalOf(argv[++i]);
            if (!g) return usage();
            goalSeen = true;
            opt.goal = *g;
        } else if (a == "--seed" && !seedSeen && hasValue) {
            const auto v = wholeNumber<std::uint64_t>(argv[++i]);
            if (!v) return usage();
            seedSeen = true;
            opt.seed = *v;
        } else if (a == "--threads" && !threadsSeen && hasValue) {
            const auto v = wholeNumber<int>(argv[++i]);
            if (!v || *v < 1 || *v > 64) return usage();
            threadsSeen = true;
            opt.threads = *v;
        } else if (a == "--evaluations" && !opt.evaluations && hasValue) {
            const auto v = wholeNumber<std::uint64_t>(argv[++i]);
            if (!v) return usage();
            opt.evaluations = *v;
        } else if (a == "--out" && opt.out.empty() && hasValue) {
            opt.out = argv[++i];
            if (opt.out.empty()) return usage();
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            // One plan file is accepted, and a name that begins with a dash is taken for a flag;
            // such a file can be given as "./-name.pwf".
            file = a;
        } else {
            return usage();
        }
    }
    if (file.empty() || ((alarmGiven || sleepEvents) && ics.empty())) return usage();
    // The search's options belong to --optimise, which needs --out and prints no report.
    const bool searchOptions = goalSeen || seedSeen || threadsSeen || opt.evaluations || !opt.out.empty();
    // A search needs --out and excludes the report and calendar flags; without a search its
    // options are refused. The marks are needed because a given value may equal its default, as
    // "--seed 1" does. --target is left out of the list, so that it gets its own message next.
    if (opt.on ? (tsv || facts || !ics.empty() || opt.out.empty()) : searchOptions) return usage();
    // A target belongs to --compose, which needs one and has no --goal.
    if (targets && !composeOn) {
        std::cerr << "planwerk-sim: --target gilt nur mit --compose\n";
        return 2;
    }
    if (composeOn && (!targets || goalSeen)) return usage();
    // Tested after the loop because --evaluations may stand behind --compose on the command line.
    if (composeOn && !(opt.seconds > 0) && !opt.evaluations) {
        std::cerr << "planwerk-sim: --compose 0 braucht --evaluations: sonst endet die Suche nie\n";
        return 2;
    }
    std::error_code ec;
    // The type is tested before the file is opened, since opening a FIFO could block until someone
    // writes to it. With `ec` a missing path gives false instead of an exception.
    if (!std::filesystem::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary)) {
        std::cerr << "planwerk-sim: Datei nicht lesbar: " << file << '\n';
        return 2;
    }
    if (opt.on) {
        if (!composeOn && opt.seconds <= 0 && !opt.evaluations) {
            std::cerr << "planwerk-sim: --optimise 0 braucht --evaluations N: ohne Zeitbudget begrenzt nur "
                         "die Zahl der Bewertungen die Suche\n";
            return 2;
        }
        // Refused before the search, not after it.
        const std::filesystem::path folder = std::filesystem::absolute(opt.out, ec).parent_path();
        // The path was made absolute first because a bare name such as "neu.pwf" has an empty
        // parent, which is no directory; this way its parent is the working folder.
        if (ec || !std::filesystem::is_directory(folder, ec)) {
            std::cerr << "planwerk-sim: Ordner für --out fehlt: " << folder.string() << '\n';
            return 2;
        }
        // `targets` holds a value whenever `composeOn` is set, because the checks above have ended
        // the program otherwise.
        return composeOn ? runCompose(opt, *targets, file) : runOptimise(opt, file);
    }
    // Only a plan may replace the plan it comes from (--out); a calendar over it would lose it.
    if (!ics.empty() && pw::isSameFile(ics, file)) {
        std::cerr << "planwerk-sim: Der Kalender würde die Bauliste überschreiben: " << ics << '\n';
        return 2;
    }

    // Not const: what the calendar has to say is appended to the run's messages, so the messages
    // are printed after the calendar is done.
    pw::FileRun r = pw::runFile(file, false);
    // The calendar only of a run that went through; its messages go into the report. One that
    // would hold no event is not written, and the run counts as stopped.
    bool calendarWritten = true;
    if (r.completed && !ics.empty()) {
        // The calendar gets the file's name without its folders. For a path without a slash
        // find_last_of() gives npos, and npos + 1 is 0, so the whole name is taken; "plaene/a.pwf"
        // gives "a.pwf".
        const pw::CalendarFile calendar =
            pw::runCalendar(r.run.plan, r.run.outcome, r.plan.previewUnits(),
                            file.substr(file.find_last_of('/') + 1), alarm, sleepEvents, utcNow());
        // The report is still printed in this case, but `calendarWritten` turns the exit status
        // into 1. A failed write below is different: it ends the program with 2 and without a
        // report.
        if (calendar.events == 0) {
            calendarWritten = false;
            r.messages.push_back(
                {false, pw::kNothingBefore10000, "Kalender-Export", pw::MsgIcon::Exclamation, {}});
        } else if (const pw::OutputStatus written = pw::writeOutputFile(ics, calendar.bytes);
                   written != pw::OutputStatus::Written) {
            // The messages collected so far are printed here because the usual place for them is
            // no longer reached. With --tsv or --facts standard output stays empty, and the error
            // goes to standard error alone.
            if (!tsv && !facts) sayMessages(r.messages);
            if (!tsv && !facts)
                std::cout << "[" << pw::Simulation::kErrorTitle
                          << "] Der Kalender konnte nicht gespeichert werden...\n";
            return outputFailed("Kalender nicht schreibbar", ics, written);
        }
        // Skipped when no calendar was written, since the message above already covers that case.
        if (calendar.leftOut > 0 && calendarWritten)
            r.messages.push_back({false,
                                  pw::leftOutMessage(calendar.leftOut),
                                  "Kalender-Export",
                                  pw::MsgIcon::Exclamation,
                                  {}});
    }
    // The plain table does not contain the messages, so they come before it; with --tsv they are M
    // lines inside the report, and printing them here as well would break its format.
    if (!tsv && !facts) sayMessages(r.messages);
    if (facts)
        printFacts(r);
    else if (tsv)
        printTsv(r);
    else
        printTable(r);
    // A stopped run has printed its report or messages by now, and the status is what tells a
    // script about it.
    return r.completed && calendarWritten ? 0 : 1;
}
