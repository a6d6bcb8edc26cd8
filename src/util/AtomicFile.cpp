#include "util/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw {

namespace {

// Closes the descriptor when the scope ends, whichever way it ends.
class FileCloser {
  public:
    explicit FileCloser(std::FILE* f) : f_(f) {}
    ~FileCloser() {
        if (f_) std::fclose(f_);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

  private:
    std::FILE* f_;
};

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A name no other writer uses: process id, a counter and the clock, created exclusively.
// The target's name is shortened so that the temporary name stays within the name limit.
int createTempFile(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    const std::string name = path.substr(path.rfind('/') + 1).substr(0, 100);
    const std::string base = folderOf(path) + "/." + name + ".tmp";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        tempPath =
            base + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(tick);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The new file keeps the permissions of the one it replaces.
void copyMode(int fd, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
}

void syncFolder(const std::string& path) {
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

} // namespace

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    FileCloser closer(f);
    // Read in chunks rather than trusting the size: devices and growing files have none.
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n > maxBytes - bytes.size()) return std::nullopt;
        bytes.append(chunk, n);
        if (n < sizeof chunk) break;
    }
    if (std::ferror(f)) return std::nullopt; // a folder, or a read error
    return bytes;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    if (path.empty() || path.back() == '/') return false;
    // A file the user made read-only is not replaced behind his back.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return false;
    std::string tempPath;
    const int fd = createTempFile(path, tempPath);
    if (fd < 0) return false;
    copyMode(fd, path);
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(tempPath.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

} // namespace pw
