#pragma once
// The one way the program reads a file: regular files only, opened without blocking, never more
// than the caller's budget. A FIFO, a device or a folder in a file's place reads as not there,
// so that neither the start-up nor a save can hang on one.
#include <cstdint>
#include <string>

namespace pw {

enum class FileReadStatus : std::uint8_t {
    Ok,
    Missing,    // not there, or something that is no regular file (a link is followed)
    OverBudget, // a regular file larger than the budget
    Failed,     // there, but reading failed (permissions, an I/O error)
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes; // the whole file when status is Ok
    bool ok() const { return status == FileReadStatus::Ok; }
};

FileRead readRegularFile(const std::string& path, std::uint64_t maxBytes);

// True when path names a regular file (a link to one counts).
bool isRegularFile(const std::string& path);

} // namespace pw
