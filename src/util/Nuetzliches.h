#pragma once
// The shared small helpers: duration formatting, zero filling, field splitting, folders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

std::string FormatDauer(std::int32_t value, std::string_view unit, std::string_view pattern,
                        std::string_view largestUnit);
// Both change the caller's text in place and return it.
std::string PadZeros(std::string& text, std::int32_t width);
std::string PadDecimals(std::string& text, std::int32_t decimals);
std::string GetField(const std::string& text, std::int32_t n, std::string_view separator = ":");
std::string TextBefore(std::string_view text, std::string_view separator);
std::string TextAfter(std::string_view text, std::string_view separator);
// Plain subfolders in enumeration order; one empty name when there are none.
std::vector<std::string> ListSubfolders(const std::string& folder);
bool FileExists(const std::string& path);

} // namespace pw
