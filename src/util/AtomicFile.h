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

// An output the user named (a save, a calendar, an export, the runner's --out and --ics). A
// regular file, a link to one or nothing at path is replaced as writeFileAtomically does. A
// character device or a FIFO is written through by opening it (so that "/dev/stdout" works and a
// node stays a node); a FIFO nobody reads from, a socket or a block device is refused. A write
// that makes no progress for kOutputStallMilliseconds fails.
enum class OutputStatus : std::uint8_t {
    Written,
    Failed,   // the write failed (no room, no right, a folder in the way)
    NoReader, // a FIFO without a reader
    Refused,  // a socket, a block device: nothing to write to
};
OutputStatus writeOutputFile(const std::string& path, const std::string& bytes);

// True when both paths name one existing file (links followed, however they are spelled).
bool isSameFile(const std::string& a, const std::string& b);

// Removes the temporary files of killed saves in folder: files of the writer's name pattern
// older than maxAgeSeconds whose writing process is gone. Returns how many were removed.
int removeStaleTempFiles(const std::string& folder, std::int64_t maxAgeSeconds);

} // namespace pw
