// The INI reader and writer on arbitrary file bytes. Any bytes must parse; writing the
// document out and reading it again must give the same document; a value set must read back
// as the reader shows values (trimmed, one pair of quotes removed, 255 characters, no NUL),
// before and after a trip through the file bytes; what a save would write is within the
// reader's budgets and keeps those values (fuzz_budget takes files at the budgets).
#include "persist/Ini.h"
#include "util/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_ini: %s\n", what);
    std::abort();
}

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

// The value the reader must give back for a value handed to set().
std::string expectedValue(std::string_view written) {
    std::string v(written.substr(0, written.find('\0')));
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    v = pw::cp1252ToUtf8(pw::utf8ToCp1252(v));
    std::string_view t = trimmed(v);
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
        t = t.substr(1, t.size() - 2);
    std::size_t seen = 0, cut = t.size();
    for (std::size_t i = 0; i < t.size(); ++i) {
        if ((static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) continue;
        if (seen++ == 255) {
            cut = i;
            break;
        }
    }
    return std::string(t.substr(0, cut));
}

struct Name {
    std::string section, key;
};

// Section and key names as a plain reader of the bytes sees them: the names a caller could
// ask for. Names are taken as the document holds them (UTF-8).
std::vector<Name> namesIn(const std::string& utf8, std::size_t limit) {
    std::vector<Name> names;
    std::string section;
    bool inSection = false;
    std::size_t begin = 0;
    while (begin <= utf8.size() && names.size() < limit) {
        std::size_t end = utf8.find_first_of("\r\n", begin);
        if (end == std::string::npos) end = utf8.size();
        const std::string_view t = trimmed(std::string_view(utf8).substr(begin, end - begin));
        if (!t.empty() && t.front() == '[') {
            const std::size_t close = t.find(']');
            if (close != std::string_view::npos) {
                section = std::string(trimmed(t.substr(1, close - 1)));
                inSection = true;
            }
        } else if (!t.empty() && t.front() != ';' && inSection) {
            const std::size_t eq = t.find('=');
            if (eq != std::string_view::npos)
                names.push_back({section, std::string(trimmed(t.substr(0, eq)))});
        }
        begin = end + 1;
    }
    return names;
}

// A name the writer may be handed: no line break, NUL or character that would make the
// written line mean something else. The program only ever writes fixed names.
bool plainName(const std::string& n, bool isKey) {
    if (n.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
    if (n != std::string(trimmed(n))) return false;
    if (isKey)
        return n.find('=') == std::string::npos && (n.empty() || (n.front() != ';' && n.front() != '['));
    return n.find(']') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    pw::IniDocument doc = pw::IniDocument::parse(bytes);
    const std::string once = doc.serialize();
    const pw::IniDocument again = pw::IniDocument::parse(once);
    check(again.serialize() == once, "serialize(parse(serialize(x))) differs");

    const std::string utf8 = pw::cp1252ToUtf8(once);
    std::vector<Name> names = namesIn(utf8, 64);
    for (const Name& n : names) {
        const auto a = doc.get(n.section, n.key);
        const auto b = again.get(n.section, n.key);
        check(a.has_value() == b.has_value() && (!a || *a == *b), "value changed by the file trip");
        check(!a || pw::utf8Length(*a) <= 255, "value longer than 255 characters");
        check(!a || a->find('\0') == std::string::npos, "value with a NUL");
    }

    // Values to write: slices of the input itself, so that odd bytes reach the writer too.
    names.push_back({"Fuzz", "NeuerSchluessel"});
    if (!names.empty()) names.push_back({names.front().section, "Item_9999"});
    std::vector<std::pair<Name, std::string>> written;
    std::size_t offset = 0;
    for (const Name& n : names) {
        if (written.size() >= 16) break;
        if (!plainName(n.section, false) || !plainName(n.key, true)) continue;
        const std::size_t length = size == 0 ? 0 : (offset * 7 + 3) % (size + 1);
        const std::string value(bytes.substr(offset % (size + 1), length));
        offset += length + 1;
        doc.set(n.section, n.key, value);
        const auto got = doc.get(n.section, n.key);
        check(got.has_value(), "a value just set is missing");
        check(*got == expectedValue(value), "a value just set reads back differently");
        written.emplace_back(n, *got);
    }

    if (const std::optional<std::string> bounded = doc.boundedBytes()) {
        check(pw::IniDocument::fitsBudget(*bounded), "a save writes a file over budget");
        const pw::IniDocument back = pw::IniDocument::parse(*bounded);
        for (const auto& [n, value] : written)
            check(back.get(n.section, n.key) == doc.get(n.section, n.key),
                  "a saved value reads back differently");
    }

    const std::string after = doc.serialize();
    const pw::IniDocument reread = pw::IniDocument::parse(after);
    check(reread.serialize() == after, "serialize after set is not stable");
    for (const auto& [n, value] : written) {
        // A later set of the same name may have replaced it; what counts is the document's value.
        const auto inMemory = doc.get(n.section, n.key);
        const auto onDisk = reread.get(n.section, n.key);
        check(inMemory.has_value() && onDisk.has_value() && *inMemory == *onDisk,
              "set value lost in the file");
    }
    return 0;
}
