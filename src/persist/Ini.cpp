#include "persist/Ini.h"

#include "util/AtomicFile.h"
#include "util/Budgets.h"
#include "util/FileRead.h"
#include "util/Text.h"

#include <iterator>

namespace pw {

namespace {

constexpr std::size_t kMaxValueChars = 255; // the reader's buffer holds 256 with the NUL

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names compare without case: ASCII letters and the Latin-1 capitals (Ä, Ö, Ü, ...) fold to
// their small forms. Texts inside are UTF-8, so a Latin-1 capital is the pair C3 80..C3 9E.
std::string folded(std::string_view name) {
    name = trimmed(name);
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return out;
}

enum class LineKind { Other, Section, Value };

struct Classified {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // trimmed, for value lines
};

Classified classify(std::string_view line) {
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';') return {};
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        if (close == std::string_view::npos) return {};
        return {LineKind::Section, trimmed(t.substr(1, close - 1)), {}};
    }
    const std::size_t equals = t.find('=');
    if (equals == std::string_view::npos) return {};
    return {LineKind::Value, trimmed(t.substr(0, equals)), trimmed(t.substr(equals + 1))};
}

bool isBlankLine(const std::string& text) {
    return trimmed(text).empty();
}

std::string_view withoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The first `count` characters of valid UTF-8.
std::string_view firstChars(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == count) return text.substr(0, i);
    }
    return text;
}

// A text as it will stand in the file: a written name or value ends at a NUL, a line break
// in it would start a new line, and only Windows-1252 characters survive the disk.
std::string asFileText(std::string_view text) {
    std::string out(text.substr(0, text.find('\0')));
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return cp1252ToUtf8(utf8ToCp1252(out));
}

} // namespace

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument doc;
    doc.exists_ = true;
    const std::string text = cp1252ToUtf8(bytes);
    // A line ends at CR LF, LF or a lone CR; a last line without an ending still counts.
    std::size_t begin = 0;
    std::uint32_t number = 0; // the reader's budget keeps the count far below the type's end
    while (begin < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos) {
            doc.addLine(text.substr(begin), ++number);
            break;
        }
        doc.addLine(text.substr(begin, end - begin), ++number);
        begin = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return doc;
}

bool IniDocument::fitsBudget(std::string_view bytes) {
    if (bytes.size() > budget::kIniFileBytes) return false;
    std::uint64_t lines = 0, keys = 0, sections = 0;
    // Line ends as parse() finds them; the marks that matter are ASCII in both encodings.
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) end = bytes.size();
        const Classified c = classify(bytes.substr(begin, end - begin));
        sections += c.kind == LineKind::Section;
        keys += c.kind == LineKind::Value;
        if (++lines > budget::kIniLines || keys > budget::kIniKeys || sections > budget::kIniSections)
            return false;
        if (end == bytes.size()) break;
        begin = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
    }
    return true;
}

IniDocument IniDocument::load(const std::string& path) {
    const FileRead read = readRegularFile(path, budget::kIniFileBytes);
    IniDocument doc;
    if (read.ok() && fitsBudget(read.bytes)) return parse(read.bytes);
    doc.unreadable_ = read.status != FileReadStatus::Missing;
    return doc;
}

IniDocument::Block& IniDocument::preamble() {
    if (blocks_.empty()) blocks_.emplace_back();
    return blocks_.front();
}

void IniDocument::addLine(std::string text, std::uint32_t number) {
    preamble();
    const Classified c = classify(text);
    if (c.kind == LineKind::Section) {
        sections_.emplace(folded(c.name), blocks_.size()); // the first section of a name wins
        blocks_.emplace_back();
    }
    Block& block = blocks_.back();
    if (isBlankLine(text)) {
        block.blankTail.push_back(Line{std::move(text), number});
        return;
    }
    // Blank lines followed by more text are no longer the block's end.
    block.lines.insert(block.lines.end(), std::make_move_iterator(block.blankTail.begin()),
                       std::make_move_iterator(block.blankTail.end()));
    block.blankTail.clear();
    if (c.kind == LineKind::Value && blocks_.size() > 1)
        block.keys.emplace(folded(c.name), block.lines.size()); // the first key of a name wins
    block.lines.push_back(Line{std::move(text), number});
}

IniDocument::Block* IniDocument::findSection(std::string_view section) {
    const auto it = sections_.find(folded(section));
    return it == sections_.end() ? nullptr : &blocks_[it->second];
}

const IniDocument::Block* IniDocument::findSection(std::string_view section) const {
    const auto it = sections_.find(folded(section));
    return it == sections_.end() ? nullptr : &blocks_[it->second];
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const Block* block = findSection(section);
    if (!block) return std::nullopt;
    const auto it = block->keys.find(folded(key));
    if (it == block->keys.end()) return std::nullopt;
    std::string_view value = withoutQuotes(classify(block->lines[it->second].text).value);
    value = firstChars(value, kMaxValueChars);
    return std::string(value.substr(0, value.find('\0')));
}

IniPlace IniDocument::placeOf(std::string_view section, std::string_view key) const {
    IniPlace place;
    const Block* block = findSection(section);
    if (!block || block->lines.empty()) return place;
    place.sectionLine = block->lines.front().number; // a section's block begins with its line
    const auto it = block->keys.find(folded(key));
    if (it != block->keys.end()) place.keyLine = block->lines[it->second].number;
    return place;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string name = asFileText(section);
    const std::string keyName = asFileText(key);
    std::string line = keyName + "=" + asFileText(value);

    Block* block = findSection(name);
    if (!block) {
        addLine("[" + name + "]");
        addLine(std::move(line));
        return;
    }
    const auto it = block->keys.find(folded(keyName));
    if (it != block->keys.end()) {
        block->lines[it->second] = Line{std::move(line)};
        return;
    }
    // After the section's last non-blank line, in front of the blank lines that end it.
    block->keys.emplace(folded(keyName), block->lines.size());
    block->lines.push_back(Line{std::move(line)});
}

std::string IniDocument::serialize() const {
    std::string out;
    for (const Block& block : blocks_) {
        for (const std::vector<Line>* part : {&block.lines, &block.blankTail}) {
            for (const Line& line : *part) {
                out += utf8ToCp1252(line.text);
                out += "\r\n";
            }
        }
    }
    return out;
}

IniDocument IniDocument::valuesOnly() const {
    IniDocument out;
    out.exists_ = exists_;
    for (std::size_t b = 1; b < blocks_.size(); ++b) {
        const Block& block = blocks_[b];
        const std::vector<Line>& lines = block.lines;
        if (lines.empty() || sections_.at(folded(classify(lines.front().text).name)) != b) continue;
        out.addLine(lines.front().text);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const Classified c = classify(lines[i].text);
            if (c.kind != LineKind::Value) continue;
            const auto key = block.keys.find(folded(c.name));
            if (key != block.keys.end() && key->second == i) out.addLine(lines[i].text);
        }
    }
    return out;
}

std::optional<std::string> IniDocument::boundedBytes() const {
    std::string bytes = serialize();
    if (fitsBudget(bytes)) return bytes;
    bytes = valuesOnly().serialize();
    if (fitsBudget(bytes)) return bytes;
    return std::nullopt;
}

bool IniDocument::save(const std::string& path) const {
    const std::optional<std::string> bytes = boundedBytes();
    return bytes && writeFileAtomically(path, *bytes);
}

std::string ReadINI(std::string_view section, std::string_view key, const std::string& file,
                    std::string_view defaultValue) {
    const auto value = IniDocument::load(file).get(section, key);
    return value ? *value : std::string(defaultValue);
}

void WriteINI(std::string_view section, std::string_view key, std::string_view value,
              const std::string& file) {
    IniDocument doc = IniDocument::load(file);
    // A file that is there but cannot be read (or is over budget) is not replaced by one value;
    // a FIFO or a dangling link in its place is, without being opened.
    if (doc.unreadable()) return;
    doc.set(section, key, value);
    doc.save(file);
}

} // namespace pw
