#include "platform/storage/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/log.hpp"
#include "platform/storage/data_files.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLockFileName = "cubehop.lock";
constexpr auto kRetryPause = std::chrono::milliseconds(50);

std::atomic<double> g_waitSeconds{0};

// The folders this process holds, by their full path, so that a second engine shares the first one's hold
// (a second flock of the same file from this process would refuse it).
std::mutex g_heldMutex;
std::map<std::string, std::weak_ptr<DataFolderLock>>& held() {
    static std::map<std::string, std::weak_ptr<DataFolderLock>> folders;
    return folders;
}

std::string keyOf(const fs::path& folder) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(folder, ec);
    if (ec) full = fs::absolute(folder, ec).lexically_normal();
    return full.string();
}

bool tryLock(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return false;
    }
    return true;
}

// The owner writes its process id into the lock file, so that the others can name it.
// Only a courtesy for the others' line: a failure changes nothing.
void writeOwner(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) return;
    const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)written;
}

std::string ownerOf(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    text.erase(std::find_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }), text.end());
    return text.empty() ? std::string("another game process") : "game process " + text;
}

}  // namespace

void setDataFolderWait(double seconds) {
    g_waitSeconds.store(std::isfinite(seconds) ? std::clamp(seconds, 0.0, kMaxDataFolderWaitSeconds) : 0.0);
}

DataFolderLock::DataFolderLock(fs::path folder, int fd, bool owned)
    : folder_(std::move(folder)), fd_(fd), owned_(owned) {}

DataFolderLock::~DataFolderLock() {
    if (!owned_) setReadOnlyDataFolder(folder_, false);
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets go of the lock
}

std::shared_ptr<DataFolderLock> DataFolderLock::acquire(const fs::path& folder) {
    const std::string key = keyOf(folder);
    std::lock_guard guard(g_heldMutex);
    if (auto existing = held()[key].lock()) return existing;

    const fs::path lockFile = folder / kLockFileName;
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::shared_ptr<DataFolderLock> lock;
    if (fd < 0) {
        lock.reset(new DataFolderLock(folder, -1, true));
    } else if (tryLock(fd)) {
        lock.reset(new DataFolderLock(folder, fd, true));
    } else if (errno != EWOULDBLOCK) {
        ::close(fd);
        lock.reset(new DataFolderLock(folder, -1, true));
    } else {
        const std::string owner = ownerOf(fd);
        const double wait = g_waitSeconds.load();
        bool taken = false;
        if (wait > 0) {
            log("data folder " + folder.string() + " is in use by " + owner + "; waiting up to " +
                std::to_string(static_cast<long>(std::ceil(wait))) + " s for it");
            // Counted pauses rather than a clock: the wait needs no time of day.
            const long tries = static_cast<long>(std::ceil(wait / 0.05));
            for (long i = 0; i < tries && !taken; ++i) {
                std::this_thread::sleep_for(kRetryPause);
                taken = tryLock(fd);
            }
            if (taken) log("data folder " + folder.string() + " is free; this run owns it");
        }
        if (!taken)
            logWarning("data folder " + folder.string() + " is in use by " + owner +
                       "; this run is read-only: nothing it does is saved (--wait-for-data-dir SECONDS waits for it)");
        lock.reset(new DataFolderLock(folder, fd, taken));
    }
    if (lock->owned_) {
        if (lock->fd_ >= 0) writeOwner(lock->fd_);
        sweepTemporaryFiles(folder);
    } else {
        setReadOnlyDataFolder(folder, true);
    }
    held()[key] = lock;
    return lock;
}

}  // namespace platform
