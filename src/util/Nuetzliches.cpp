/*
 * Turns durations into text through a pattern, fills numbers with zeros, cuts fields out of
 * separated text and looks at folders and files. A duration is cut into units from the largest
 * down, and the numbers then go into a pattern held as a list of pieces. Field access repeats one
 * pair of searches: the text in front of the first separator is the field, the text behind it
 * feeds the next round. That pair answers differently when the separator is missing, and the loop
 * over fields relies on it to know when to stop.
 */
#include "util/Nuetzliches.h"

#include "util/Numeric.h"
#include "util/Text.h"

#include <cmath>
#include <filesystem>
#include <utility>

namespace pw {

namespace {

// A piece of the pattern being filled in; inserted pieces are frozen so that no later
// replacement can touch them.
struct Piece {
    std::string text;
    bool frozen;
};

// Cuts each open piece around its hits: the text between them stays open, the replacement goes in
// frozen. With 5 hours "hh:mm" becomes the frozen "05" and the open ":mm". A needle is only found
// inside one piece, never across a border, so "(d)" with 0 days ends as "(0)" and does not become
// " Tage ".
void replaceAll(std::vector<Piece>& pieces, std::string_view needle, const std::string& replacement) {
    std::vector<Piece> out;
    for (Piece& piece : pieces) {
        if (piece.frozen) {
            out.push_back(std::move(piece));
            continue;
        }
        std::size_t start = 0;
        // The needle must not be empty: it would be found at start again and again without moving
        // on.
        for (std::size_t hit; (hit = piece.text.find(needle, start)) != std::string::npos;
             start = hit + needle.size()) {
            if (hit > start) out.push_back({piece.text.substr(start, hit - start), false});
            out.push_back({replacement, true});
        }
        if (start < piece.text.size()) out.push_back({piece.text.substr(start), false});
    }
    pieces = std::move(out);
}

// The sign stands in front of the filling and does not count as a digit: -5 gives "-05".
std::string atLeastTwoDigits(std::int64_t v) {
    const std::string digits = std::to_string(v < 0 ? -v : v);
    return (v < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}

// The result 0 marks an unknown unit; the comparison is case-sensitive.
std::int64_t secondsPerUnit(std::string_view unit) {
    if (unit == "s") return 1;
    if (unit == "m") return 60;
    if (unit == "h") return 3600;
    if (unit == "d") return 86400;
    return 0;
}

// Splits off the field of `size` seconds: Int of the double quotient, the rest stays in t.
std::int64_t splitOff(std::int64_t& t, double size) {
    // Rounding down keeps the rest between 0 and size - 1 for negative durations too: t = -30 with
    // size 60 gives the field -1 and leaves 30.
    const std::int64_t field = floorToInt(static_cast<double>(t) / size);
    t -= field * static_cast<std::int64_t>(size);
    return field;
}

// Length in bytes of the UTF-8 character that starts text.
std::size_t firstCharLength(std::string_view text) {
    // Starts at 1, so the result is 1 even for empty text; callers that cut by it need at least
    // one byte there.
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

// Value counts in unit; an unknown unit gives an empty text. For 3661, "s", "hh:mm:ss" and "d" the
// fields are 0 days, 1 hour, 1 minute and 1 second, which gives "01:01:01".
std::string FormatDauer(std::int32_t value, std::string_view unit, std::string_view pattern,
                        std::string_view largestUnit) {
    const std::int64_t perUnit = secondsPerUnit(unit);
    if (perUnit == 0) return {};
    // The seconds stay within 32 bits; a larger duration is held at the bound, never wrapped.
    std::int64_t t = clampToInt32(satMul(value, perUnit));

    // Any largestUnit other than "h", "m" or "s" counts as days.
    const bool withDays = largestUnit != "h" && largestUnit != "m" && largestUnit != "s";
    const bool withHours = withDays || largestUnit == "h";
    const bool withMinutes = withHours || largestUnit == "m";
    // Each split takes its share out of t, so the order must run from large to small. A unit above
    // largestUnit stays 0 and its time falls to the next one: 90000 s is 1 day and 1 hour, but 25
    // hours when "h" is the largest.
    const std::int64_t days = withDays ? splitOff(t, 86400.0) : 0;
    const std::int64_t hours = withHours ? splitOff(t, 3600.0) : 0;
    const std::int64_t minutes = withMinutes ? splitOff(t, 60.0) : 0;
    const std::int64_t seconds = t;

    std::vector<Piece> pieces{{std::string(pattern), false}};
    // The order matters: "dd" must come before "d", or the single letter would fill both places
    // one by one. Every d, h, m or s in the caller's pattern is a placeholder, so words with these
    // letters come in through the bracketed marks, whose text is frozen.
    const std::pair<const char*, std::string> steps[] = {{"dd", atLeastTwoDigits(days)},
                                                         {"d", std::to_string(days)},
                                                         {"hh", atLeastTwoDigits(hours)},
                                                         {"h", std::to_string(hours)},
                                                         {"mm", atLeastTwoDigits(minutes)},
                                                         {"m", std::to_string(minutes)},
                                                         {"ss", atLeastTwoDigits(seconds)},
                                                         {"s", std::to_string(seconds)},
                                                         {"(0)", " Tage "},
                                                         {"(1)", "h "},
                                                         {"(2)", "m "},
                                                         {"(3)", "s "},
                                                         {"(&)", "und"}};
    for (const auto& [needle, replacement] : steps)
        replaceAll(pieces, needle, replacement);

    std::string result;
    for (const Piece& piece : pieces)
        result += piece.text;
    return result;
}

// Only the part in front of the comma counts toward width: "7,5" with width 3 becomes "007,5".
// Text that is not numeric or already wide enough stays as it is.
std::string PadZeros(std::string& text, std::int32_t width) {
    if (width <= 0 || !IsNumeric(text)) return text;
    const std::size_t comma = text.find(',');
    const std::size_t wholeLength = comma == std::string::npos ? text.size() : comma;
    const auto wanted = static_cast<std::size_t>(width);
    if (wholeLength < wanted) text.insert(0, wanted - wholeLength, '0');
    return text;
}

// Fills the places behind the comma and adds the comma if there is none: with 2 decimals "3"
// becomes "3,00" and "3,5" becomes "3,50". Longer fractions are not cut.
std::string PadDecimals(std::string& text, std::int32_t decimals) {
    if (decimals < 1 || !IsNumeric(text)) return text;
    const auto wanted = static_cast<std::size_t>(decimals);
    const std::size_t comma = text.rfind(',');
    if (comma == std::string::npos) {
        text += ',' + std::string(wanted, '0');
    } else {
        const std::size_t have = text.size() - comma - 1;
        if (have < wanted) text.append(wanted - have, '0');
    }
    return text;
}

// Without a hit the result is empty, while TextAfter then gives the whole text back.
std::string TextBefore(std::string_view text, std::string_view separator) {
    const std::size_t hit = text.find(separator);
    if (hit == std::string_view::npos || text.empty()) return {};
    return std::string(text.substr(0, hit));
}

std::string TextAfter(std::string_view text, std::string_view separator) {
    const std::size_t hit = text.find(separator);
    if (hit == std::string_view::npos || text.empty()) return std::string(text);
    // Everything behind the separator's first character; for a one-character separator the
    // text behind it. An empty separator counts as found at the first character.
    const std::size_t skip = separator.empty() ? firstCharLength(text) : firstCharLength(separator);
    // The skip never passes the end, since the separator was found there in full. With "::" as
    // separator "a::b" gives ":b".
    return std::string(text.substr(hit + skip));
}

// Fields count from 1; n below 1 or past the last field gives an empty text. For "a:b:c" and n = 2
// the text becomes "a:b:c:", the first round takes "a" and leaves "b:c:", the second takes "b".
std::string GetField(const std::string& text, std::int32_t n, std::string_view separator) {
    const std::string_view sep = separator.empty() ? std::string_view(":") : separator;
    std::string s = text;
    // The closing separator lets TextBefore find the last field as well.
    if (!endsWith(s, sep)) s += sep;
    // One leading separator opens no empty field: the first field of ":a:b" is "a".
    if (startsWith(s, sep)) s.erase(0, firstCharLength(s));
    std::string field;
    for (std::int32_t i = 0; i < n; ++i) {
        field = TextBefore(s, sep);
        std::string rest = TextAfter(s, sep);
        // Once the rest no longer shrinks every further round gives the same field.
        if (rest == s) break;
        s = std::move(rest);
    }
    return field;
}

std::vector<std::string> ListSubfolders(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened sets ec, the loop is skipped and the result is the single
    // empty name.
    fs::directory_iterator it(fs::path(folder.empty() ? "." : folder), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so that an unreadable entry is only passed over and does not end the
        // listing.
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        const std::string name = it->path().filename().string();
        // A plain folder only: no link to one, and no hidden folder (a leading point).
        if (statusError || status.type() != fs::file_type::directory) continue;
        if (name.empty() || name[0] == '.') continue;
        names.push_back(name);
    }
    if (names.empty()) names.emplace_back();
    return names;
}

// Links are followed; a folder or a failed lookup counts as not there.
bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

} // namespace pw
