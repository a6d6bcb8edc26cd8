#pragma once
// Whole-file reads and crash-safe replacement: a temporary file in the same folder is
// written, flushed and renamed over the target, so a crash leaves the old or the new file.
#include <cstdint>
#include <optional>
#include <string>

namespace pw {

// nullopt when the file is missing, no regular file, unreadable or larger than maxBytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes = 64u << 20);
// Never opens the target: the rename replaces whatever stands there (a folder makes it fail).
// A link to a regular file is followed: its target is replaced and keeps its permissions.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Removes the temporary files of killed saves in folder: files of the writer's name pattern
// older than maxAgeSeconds whose writing process is gone. Returns how many were removed.
int removeStaleTempFiles(const std::string& folder, std::int64_t maxAgeSeconds);

} // namespace pw
