// Preloaded into a process under test: kills it with SIGKILL just before the N-th step of
// writing a file (PW_KILL_AT=N), where a step is creating a file below PW_KILL_DIR, flushing a
// file or renaming one. Every moment between opening an output and renaming it into place can so
// be hit on purpose instead of by chance.
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<long> steps{0};

void step() {
    static const long killAt = [] {
        const char* n = std::getenv("PW_KILL_AT");
        return n ? std::atol(n) : 0L;
    }();
    if (killAt > 0 && ++steps == killAt) ::raise(SIGKILL);
}

bool inKillDir(const char* path) {
    const char* dir = std::getenv("PW_KILL_DIR");
    return dir && path && std::strncmp(path, dir, std::strlen(dir)) == 0;
}

template <class F> F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int openWith(const char* name, const char* path, int flags, va_list args) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) mode = static_cast<mode_t>(va_arg(args, int));
    if ((flags & O_CREAT) && inKillDir(path)) step();
    return real<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openWith("open", path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openWith("open64", path, flags, args);
    va_end(args);
    return fd;
}

int fsync(int fd) {
    step();
    return real<int (*)(int)>("fsync")(fd);
}

int rename(const char* from, const char* to) {
    step();
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

} // extern "C"
