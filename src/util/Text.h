#pragma once
// Text helpers: the program's number reading, code page conversion, UTF-8 length.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

// A number as the user types it: blanks around it are ignored, an optional sign, digits with at
// most one "," or "." as decimal separator, no thousands separators, no exponent. At least one digit.
std::optional<double> parseUserNumber(std::string_view text);
inline bool IsNumeric(std::string_view text) {
    return parseUserNumber(text).has_value();
}

// A whole-number key of a file: blanks trimmed, an optional sign, then digits only.
// Values beyond int64 give nullopt.
std::optional<std::int64_t> parseWholeKey(std::string_view text);

// Windows-1252 (as on disk) to UTF-8 and back; characters 1252 cannot hold become '?'.
std::string cp1252ToUtf8(std::string_view bytes);
std::string utf8ToCp1252(std::string_view utf8);

// Number of characters (code points) of a UTF-8 text; invalid bytes count one each.
std::size_t utf8Length(std::string_view text);

std::string trimBlanks(std::string_view text);

} // namespace pw
