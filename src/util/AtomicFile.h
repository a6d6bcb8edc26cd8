#pragma once
// Whole-file reads and crash-safe replacement: a temporary file in the same folder is
// written, flushed and renamed over the target, so a crash leaves the old or the new file.
#include <optional>
#include <string>

namespace pw {

// nullopt when the file cannot be opened; never reads more than maxBytes (then nullopt).
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes = 64u << 20);
bool writeFileAtomically(const std::string& path, const std::string& bytes);

} // namespace pw
