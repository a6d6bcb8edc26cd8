#include "util/FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw {

namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

} // namespace

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileRead readRegularFile(const std::string& path, std::uint64_t maxBytes) {
    FileRead result;
    // Checked before opening too: opening some devices has effects of its own.
    if (!isRegularFile(path)) return result;
    // Non-blocking: a FIFO put in the file's place between the check and the open would
    // otherwise wait for a writer for good.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.status = errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed;
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.status = FileReadStatus::Failed;
        return result;
    }
    if (!S_ISREG(st.st_mode)) return result; // swapped for something else after the check
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        result.status = FileReadStatus::OverBudget;
        return result;
    }
    // The size is only a hint (the file may grow while it is read): what arrives is counted.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = FileReadStatus::Failed;
            return result;
        }
        if (n == 0) break;
        if (static_cast<std::uint64_t>(n) > maxBytes - bytes.size()) {
            result.status = FileReadStatus::OverBudget;
            return result;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    result.status = FileReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace pw
