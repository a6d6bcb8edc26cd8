// The runner's flags: `--help`, the usage text of a wrong call, and the manual page, which must
// document exactly the flags the runner knows.
#include "cli/RunnerFlags.h"
#include "support/TempDir.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// The status stays -1 when the process could not be started or did not exit normally, which no
// expected exit code equals.
struct Output {
    int status = -1;
    std::string out, err;
};

// The runner with its standard error kept as well.
Output runCapturingErrors(const std::string& args) {
    pw::test::TempDir dir;
    Output r;
    // popen hands back one stream only, so standard error takes the way through a file in the
    // temporary folder.
    FILE* p = ::popen((std::string(PW_SIM_PATH) + " " + args + " 2>" + dir.file("stderr")).c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;)
        r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // Read only after pclose, which waits for the process to end; before that the file could be
    // incomplete. The folder still exists, as dir lives until the return.
    r.err = dir.read("stderr");
    return r;
}

TEST(RunnerFlags, HelpPrintsTheUsageOnStandardOutputAndSucceeds) {
    // Help wins wherever it stands: it needs no plan file, and even an unknown flag after it does
    // not turn the call into an error.
    for (const std::string args : {"--help", "--tsv --help", "--help --bogus"}) {
        const Output r = runCapturingErrors(args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.out, pw::runnerUsage()) << args;
        EXPECT_EQ(r.err, "") << args;
    }
}

TEST(RunnerFlags, AWrongCallPrintsTheUsageOnStandardError) {
    // "-help" with a single dash is not the help flag, and both "--tsv" alone and an empty call
    // lack the plan file.
    for (const std::string args : {"--bogus x.pwf", "-help", "--tsv", ""}) {
        const Output r = runCapturingErrors(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err, pw::runnerUsage()) << args;
    }
}

TEST(RunnerFlags, UsageNamesEveryFlagWithItsValue) {
    const std::string usage = pw::runnerUsage();
    for (const pw::RunnerFlag& f : pw::runnerFlags()) {
        std::string head = "  " + std::string(f.name);
        if (!f.value.empty()) head += " " + std::string(f.value);
        // The blanks around the head make the match exact: a flag that is merely the beginning of
        // a longer one is not found in the longer one's line.
        EXPECT_NE(usage.find(head + " "), std::string::npos) << f.name;
        EXPECT_NE(usage.find(std::string(f.help) + "\n"), std::string::npos) << f.name;
    }
}

// Roff as the page writes it: "\-" is a hyphen, "\e" a backslash; quotes group a word.
std::string plainRoff(std::string s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The bound check keeps a backslash at the very end from reading past the text; it is then
        // copied like any other character.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '-') {
            out += '-';
            ++i;
        } else if (s[i] != '"') {
            out += s[i];
        }
    }
    return out;
}

// Flag → value word of each paragraph of the page's OPTIONEN section (".TP" then ".B --flag" or
// ".BI --flag \" VALUE\"").
std::map<std::string, std::string> documentedFlags(const std::string& page) {
    std::map<std::string, std::string> flags;
    std::istringstream in(page);
    bool inOptions = false, afterTp = false;
    for (std::string line; std::getline(in, line);) {
        // Each section heading switches the state, so the flags stop counting at the next .SH
        // after OPTIONEN.
        if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONEN";
        if (!inOptions) continue;
        // Only the line directly after .TP can name a flag. Bold text further down in a paragraph
        // is description and is passed over.
        if (afterTp && (line.rfind(".B ", 0) == 0 || line.rfind(".BI ", 0) == 0)) {
            // The macro name is cut off first. ".BI \-\-alarm " SEKUNDEN"" becomes "--alarm
            // SEKUNDEN" and splits into two words; for ".B \-\-tsv" the second read finds nothing
            // and the value stays empty.
            std::istringstream words(plainRoff(line.substr(line.find(' ') + 1)));
            std::string name, value;
            words >> name >> value;
            flags[name] = value;
        }
        // Set last, so that the test above sees whether the line before this one was .TP.
        afterTp = line == ".TP";
    }
    return flags;
}

TEST(RunnerFlags, ManualPageDocumentsExactlyTheRunnersFlags) {
    std::ifstream in(PW_MANUAL_PAGE, std::ios::binary);
    ASSERT_TRUE(in) << PW_MANUAL_PAGE;
    std::stringstream page;
    page << in.rdbuf();
    std::map<std::string, std::string> listed;
    for (const pw::RunnerFlag& f : pw::runnerFlags())
        listed[std::string(f.name)] = std::string(f.value);
    // Comparing whole maps works both ways: a flag missing from the page, one the runner does not
    // know and a differing value word each fail.
    EXPECT_EQ(documentedFlags(page.str()), listed);
}

// Checks the reader itself, which the manual page test relies on. Two traps must stay out of the
// result: "--nicht" in running text, and "--danach" after a .TP but in another section.
TEST(RunnerFlags, ThePageReaderFindsFlagsAndValues) {
    const std::string page = ".SH OPTIONEN\n.TP\n.B \\-\\-tsv\nText \\-\\-nicht\n.TP\n"
                             ".BI \\-\\-alarm \" SEKUNDEN\"\nText\n.SH BEISPIEL\n.TP\n.B \\-\\-danach\n";
    const std::map<std::string, std::string> expected{{"--tsv", ""}, {"--alarm", "SEKUNDEN"}};
    EXPECT_EQ(documentedFlags(page), expected);
}

} // namespace
