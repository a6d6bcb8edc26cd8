#include "util/AtomicFile.h"
#include "util/Budgets.h"
#include "util/FileRead.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw {

namespace {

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

// The new file keeps the permissions of the regular file it replaces; anything else in its
// place (a FIFO, a dangling link) lends it nothing, so it gets those of any new file.
void copyMode(int fd, const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
}

// The file a save replaces: a link to a regular file is followed to it (so that the link stays
// and its target is replaced); any other link is itself replaced, like any non-regular file.
std::string replacedFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || !isRegularFile(path)) return path;
    const std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
    return target ? std::string(target.get()) : path;
}

// ".NAME.tmpPID-COUNTER-TICK" as createTempFile makes them; the process id, or -1.
long tempFileWriter(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return -1;
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string::npos || tmp == 0) return -1;
    long pid = -1;
    int fields = 0;
    std::size_t i = tmp + 4;
    while (fields < 3) {
        const std::size_t begin = i;
        unsigned long long value = 0;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - begin < 20)
            value = value * 10 + static_cast<unsigned>(name[i++] - '0');
        if (i == begin) return -1;
        if (fields == 0) pid = value > LONG_MAX ? -1 : static_cast<long>(value);
        if (++fields < 3) {
            if (i >= name.size() || name[i] != '-') return -1;
            ++i;
        }
    }
    return i == name.size() ? pid : -1;
}

bool processAlive(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void syncFolder(const std::string& path) {
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// A reader that goes away must fail the write, not end the process with SIGPIPE: the signal is
// blocked while writing and a pending one is taken back before it is unblocked.
class PipeSignalHeld {
  public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigpending(&pendingBefore_);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~PipeSignalHeld() {
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) && !sigismember(&pendingBefore_, SIGPIPE)) {
            const timespec zero{};
            sigtimedwait(&pipe_, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

  private:
    sigset_t pipe_{}, old_{}, pendingBefore_{};
};

// Non-blocking writes, waiting for room as long as the other side keeps taking bytes.
bool writeThroughAll(int fd, const std::string& bytes) {
    const PipeSignalHeld held;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, budget::kOutputStallMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    }
    return true;
}

// Opened without blocking (a FIFO without a reader answers at once) and checked again once open,
// in case something else was put in its place.
OutputStatus writeThrough(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO ? OutputStatus::NoReader : OutputStatus::Failed;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
    ok = ok && writeThroughAll(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    return ok ? OutputStatus::Written : OutputStatus::Failed;
}

} // namespace

OutputStatus writeOutputFile(const std::string& path, const std::string& bytes) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return writeFileAtomically(path, bytes) ? OutputStatus::Written : OutputStatus::Failed;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return writeThrough(path, bytes);
    return OutputStatus::Refused;
}

bool isSameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
    FileRead read = readRegularFile(path, maxBytes);
    if (!read.ok()) return std::nullopt;
    return std::move(read.bytes);
}

bool writeFileAtomically(const std::string& linkOrPath, const std::string& bytes) {
    if (linkOrPath.empty() || linkOrPath.back() == '/') return false;
    const std::string path = replacedFile(linkOrPath);
    // A file the user made read-only is not replaced behind his back.
    if (isRegularFile(path) && ::access(path.c_str(), W_OK) != 0) return false;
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

int removeStaleTempFiles(const std::string& folder, std::int64_t maxAgeSeconds) {
    struct DirCloser {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return 0;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        const long writer = tempFileWriter(name);
        if (writer < 0) continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A save still being written is recent, and its process is alive.
        if (now - st.st_mtime < maxAgeSeconds || processAlive(writer)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

} // namespace pw
