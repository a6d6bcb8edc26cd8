#pragma once
// INI files as the program keeps them: Windows-1252 with CR LF on disk (LF accepted when
// reading), names matched without case, the first occurrence of a section or key wins, lines
// beginning with ";" are comments, values read back are cut to 255 characters. Texts passed in
// and out are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pw {

// Where a key stands in the file it was read from: the line of its section and its own line,
// counted from 1; 0 where the section or key is missing or was set since the file was read.
struct IniPlace {
    std::uint32_t sectionLine = 0;
    std::uint32_t keyLine = 0;
};

class IniDocument {
  public:
    // Parses the bytes of a file (Windows-1252). Never fails: anything that is no section
    // or value line is kept as it stands and ignored.
    static IniDocument parse(std::string_view bytes);
    // Reads the file; a missing, unreadable or over-budget file gives an empty document
    // (exists() false). Something that is no regular file reads as missing.
    static IniDocument load(const std::string& path);
    // Whether bytes stay within the reader's budgets (size, lines, keys, sections; see
    // util/Budgets.h). Counted without building anything, so it is cheap on any input.
    static bool fitsBudget(std::string_view bytes);

    bool exists() const { return exists_; }
    // A file was there but could not be read or was over budget: a save must not replace it
    // with a document that lost its content.
    bool unreadable() const { return unreadable_; }
    // The value of key in [section]: blanks around it trimmed, one pair of surrounding single
    // or double quotes removed, cut at a NUL and to 255 characters. nullopt when missing.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const { return findSection(section) != nullptr; }
    // The lines get() reads a value from, for telling the user where a file is damaged.
    IniPlace placeOf(std::string_view section, std::string_view key) const;
    // Replaces an existing key's value in place, appends a new key at the end of its section,
    // appends a missing section at the end of the document.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // The document as file bytes: Windows-1252, every line ending in CR LF.
    std::string serialize() const;
    // The bytes a save writes, within the reader's budget whatever the line ends of what was
    // read: the whole document, or where that is over budget only what a reader sees in it
    // (the first section of each name with the first key of each name). nullopt when even that
    // is over budget.
    std::optional<std::string> boundedBytes() const;
    // Writes boundedBytes() crash-safely (temporary file, flush, rename). False on failure.
    bool save(const std::string& path) const;

  private:
    struct Line {
        std::string text;         // UTF-8, without line ending
        std::uint32_t number = 0; // in the file read, from 1; 0 for a line added since
    };
    // A section line and the lines up to the next one. Keys are indexed by their folded name
    // (first occurrence only) so that a plan of thousands of values reads in linear time.
    // The blank lines at the block's end are kept apart: a new key goes in front of them, and
    // appending there must not move (or even look at) every one of them again.
    struct Block {
        std::vector<Line> lines;                           // up to the block's last non-blank line
        std::vector<Line> blankTail;                       // the blank lines after it
        std::unordered_map<std::string, std::size_t> keys; // folded key -> index into lines
    };

    void addLine(std::string text, std::uint32_t number = 0);
    IniDocument valuesOnly() const;
    Block& preamble();
    Block* findSection(std::string_view section);
    const Block* findSection(std::string_view section) const;

    std::vector<Block> blocks_; // blocks_[0]: the lines before the first section line
    std::unordered_map<std::string, std::size_t> sections_; // folded name -> first block
    bool exists_ = false;
    bool unreadable_ = false;
};

// The two single-value calls every caller uses. Neither reports an error: an unreadable file
// reads as missing keys, a failed write is lost.
std::string ReadINI(std::string_view section, std::string_view key, const std::string& file,
                    std::string_view defaultValue = {});
void WriteINI(std::string_view section, std::string_view key, std::string_view value,
              const std::string& file);

} // namespace pw
