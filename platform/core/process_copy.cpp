/*
 * Runs work in a forked copy of the process and brings its reply back as a string. The child sends
 * an eight-byte length and then the reply through a pipe; the parent reads to the end, waits for
 * the child, and accepts the reply only if the exit status and the length both agree. Whatever
 * else the work changes in ordinary memory stays in the child. Where fork is not available, stubs
 * report that and the work is never run.
 */
#include "platform/core/process_copy.hpp"

#include "platform/core/log.hpp"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#define PLATFORM_CAN_FORK 1
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform {

#ifdef PLATFORM_CAN_FORK

namespace {

// write may take only part of the data or be interrupted by a signal, so it is repeated from where
// it stopped.
bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

bool processCopyAvailable() { return true; }

double processCpuSeconds() {
    double s = 0;
    // The children's share covers only those already waited for, so a copy's time appears once
    // runInProcessCopy has reaped it.
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        if (::getrusage(who, &u) != 0) continue;
        s += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    }
    return s;
}

std::optional<std::string> runInProcessCopy(const std::function<void(std::string& reply)>& work) {
    int fd[2];
    if (::pipe(fd) != 0) {
        logWarning("process copy: no pipe (" + std::string(std::strerror(errno)) + ")");
        return std::nullopt;
    }
    // Taken before the fork so that the child can tell whether its parent is still the same
    // process.
    [[maybe_unused]] const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        logWarning("process copy: fork failed (" + std::string(std::strerror(errno)) + ")");
        ::close(fd[0]);
        ::close(fd[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fd[0]);
#ifdef __linux__
        // A copy whose caller is gone (killed) goes too, instead of searching on for no one.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before the prctl call sends no signal any more; the changed parent id
        // reveals that case.
        if (::getppid() != parent) ::_exit(1);
#endif
        // Stays 1 unless the whole reply was written, so an exception in the work also reaches the
        // parent as a failure.
        int status = 1;
        try {
            std::string reply;
            work(reply);
            // The length first: a reply cut short by the copy's death is told from a whole one.
            const uint64_t n = reply.size();
            if (writeAll(fd[1], reinterpret_cast<const char*>(&n), sizeof n) && writeAll(fd[1], reply.data(), reply.size()))
                status = 0;
        } catch (...) {
        }
        ::_exit(status);
    }
    ::close(fd[1]);
    // The parent's own write end has to be closed by now, or read would never report the end.
    // Reading also comes before waitpid: a child with a reply larger than the pipe holds blocks in
    // write until someone reads, and waiting first would hang both.
    std::string got;
    char buffer[65536];
    for (;;) {
        const ssize_t r = ::read(fd[0], buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got.append(buffer, size_t(r));
    }
    ::close(fd[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    uint64_t n = 0;
    if (got.size() >= sizeof n) std::memcpy(&n, got.data(), sizeof n);
    // A reply of "hello" arrives as 13 bytes, and 13 - 8 matches the announced 5. The size test
    // stands before the subtraction, which would otherwise wrap around on a shorter input.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.size() < sizeof n || got.size() - sizeof n != n) {
        logWarning(WIFSIGNALED(status) ? "process copy: the copy was ended by signal " + std::to_string(WTERMSIG(status))
                                       : "process copy: the copy ended without its whole reply");
        return std::nullopt;
    }
    return got.substr(sizeof n);
}

#else

bool processCopyAvailable() { return false; }

double processCpuSeconds() { return 0; }

std::optional<std::string> runInProcessCopy(const std::function<void(std::string&)>&) {
    logWarning("process copy: not available on this platform");
    return std::nullopt;
}

#endif

}  // namespace platform
