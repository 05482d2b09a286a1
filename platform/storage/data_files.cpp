#include "platform/storage/data_files.hpp"

#include "platform/storage/persistence.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

std::atomic<bool> g_interruptBeforeRename{false};

// Folders that another process owns; few, and looked at only when a file is written or deleted.
std::mutex g_readOnlyMutex;
std::vector<fs::path>& readOnlyFolders() {
    static std::vector<fs::path> folders;
    return folders;
}

fs::path folderKey(const fs::path& folder) { return folder.lexically_normal() / ""; }

bool inReadOnlyFolder(const fs::path& file) {
    std::lock_guard lock(g_readOnlyMutex);
    if (readOnlyFolders().empty()) return false;
    const fs::path folder = folderKey(file.has_parent_path() ? file.parent_path() : fs::path("."));
    return std::find(readOnlyFolders().begin(), readOnlyFolders().end(), folder) != readOnlyFolders().end();
}

// "<name>.tmp", or the older "<name>.tmp-<pid>-<n>".
bool isTemporaryFileName(const std::string& name) {
    const std::size_t at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0) return false;
    if (at + 4 == name.size()) return true;
    const std::string rest = name.substr(at + 4);  // "-<pid>-<n>"
    const std::size_t dash = rest.find('-', 1);
    const auto digits = [](const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return rest[0] == '-' && dash != std::string::npos && digits(rest.substr(1, dash - 1)) && digits(rest.substr(dash + 1));
}

std::string errnoText(int error) { return std::generic_category().message(error); }

std::optional<fs::path> envPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return fs::path(value);
}

bool ensureFolder(const fs::path& folder, std::string& why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (fs::is_directory(folder)) return true;
    why = ec ? ec.message() : "a file is in the way";
    return false;
}

// Closes a descriptor on every path out of a function.
struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int f) : fd(f) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Opens the target's temporary file, emptied and locked against another writer of the same target. The name is
// fixed per target, so a write that was killed leaves one file that the next write takes over. Whoever holds the
// lock owns the name until its rename; a file renamed away while this one waited for the lock is not the temporary
// file any more, so it opens the name again. Returns -1 with errno set on failure.
int openTemporaryFor(const fs::path& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == ELOOP && ::unlink(temp.c_str()) == 0) continue;  // a link is never written through
            return -1;
        }
        int locked = 0;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        // Without locks (a file system that has none) the write still goes through, unguarded.
        struct stat opened {}, named {};
        const bool current = locked != 0 || (::fstat(fd, &opened) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
                                             opened.st_dev == named.st_dev && opened.st_ino == named.st_ino);
        if (current) {
            if (::ftruncate(fd, 0) == 0) return fd;
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool fsyncRetrying(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

fs::path namedDataFolder(const std::optional<fs::path>& explicitPath) {
    if (explicitPath && !explicitPath->empty()) return *explicitPath;
    if (auto own = envPath("CUBEHOP_DATA_DIR")) return *own;
    if (auto xdg = envPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "cubehop";
    if (auto home = envPath("HOME")) return *home / ".local" / "share" / "cubehop";
    return {};
}

fs::path resolveDataFolder(const std::optional<fs::path>& explicitPath) {
    const fs::path folder = namedDataFolder(explicitPath);
    std::string why = "HOME is not set";
    if (!folder.empty() && ensureFolder(folder, why)) return folder;

    const std::string shown = folder.empty() ? std::string("(none named)") : folder.string();
    const fs::path fallback = "./cubehop-data";
    std::string fallbackWhy;
    if (ensureFolder(fallback, fallbackWhy)) {
        logWarning("data folder " + shown + " cannot be used (" + why + "); using " + fallback.string() + " instead");
        return fallback;
    }
    logError("data folder " + shown + " cannot be used (" + why + "), nor " + fallback.string() + " (" + fallbackWhy +
             "); nothing will be saved");
    return {};
}

bool writeFileAtomic(const fs::path& file, std::string_view bytes) {
    if (inReadOnlyFolder(file)) return true;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fs::path temp = file;
    temp += ".tmp";

    const auto failWith = [&](const char* what, int error) {
        logError("cannot write " + file.string() + ": " + what + " (" + errnoText(error) + ")");
        ::unlink(temp.c_str());
        return false;
    };

    FileDescriptor out(openTemporaryFor(temp));
    if (out.fd < 0) {
        const int error = errno;
        logError("cannot write " + file.string() + ": cannot create a temporary file (" + errnoText(error) + ")");
        return false;
    }
    if (!writeAll(out.fd, bytes)) return failWith("write failed", errno);
    if (!fsyncRetrying(out.fd)) return failWith("fsync failed", errno);
    // The descriptor (and with it the lock) is kept until after the rename, so that no other writer of the same
    // file can empty the temporary file between the sync and the rename.

    if (g_interruptBeforeRename.load()) {
        logWarning("write of " + file.string() + " interrupted before the rename (test hook)");
        return false;
    }

    if (::rename(temp.c_str(), file.c_str()) != 0) return failWith("rename failed", errno);

    // The new name must reach the disk too; the content already has, so a failure here is only a warning.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0 || !fsyncRetrying(dir.fd)) {
        const int error = errno;
        logWarning("cannot sync folder " + folder.string() + " after writing " + file.string() + " (" +
                   errnoText(error) + ")");
    }
    requestDataFolderSync();
    return true;
}

std::optional<std::string> readFileBytes(const fs::path& file, std::size_t maxBytes) {
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) logWarning("cannot read " + file.string() + " (" + errnoText(error) + ")");
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        logWarning("cannot read " + file.string() + " (not a regular file)");
        return std::nullopt;
    }
    const auto tooLarge = [&] {
        logWarning("cannot read " + file.string() + " (larger than " + std::to_string(maxBytes) + " bytes)");
        return std::nullopt;
    };
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        // The file may grow while it is read: the bound holds for what is read, not only for the size seen.
        if (bytes.size() > maxBytes) return tooLarge();
        const std::size_t room = maxBytes - bytes.size();  // one byte more than the room shows a file too large
        const ssize_t n = ::read(in.fd, buffer, room < sizeof buffer ? room + 1 : sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            const int error = errno;
            if (error == EINTR) continue;
            logWarning("cannot read " + file.string() + " (" + errnoText(error) + ")");
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string readTextFile(const fs::path& file, std::size_t maxBytes) {
    return readFileBytes(file, maxBytes).value_or(std::string());
}

bool fileExists(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

bool deleteFile(const fs::path& file) {
    if (inReadOnlyFolder(file)) return true;
    if (::unlink(file.c_str()) == 0 || errno == ENOENT) return true;
    const int error = errno;
    logError("cannot delete " + file.string() + " (" + errnoText(error) + ")");
    return false;
}

void sweepTemporaryFiles(const fs::path& folder) {
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (!isTemporaryFileName(path.filename().string()) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    if (removed > 0)
        log("data folder " + folder.string() + ": removed " + std::to_string(removed) + " leftover temporary file" +
            (removed == 1 ? "" : "s"));
}

void setReadOnlyDataFolder(const fs::path& folder, bool readOnly) {
    std::lock_guard lock(g_readOnlyMutex);
    auto& folders = readOnlyFolders();
    const fs::path key = folderKey(folder);
    const auto it = std::find(folders.begin(), folders.end(), key);
    if (readOnly && it == folders.end()) folders.push_back(key);
    if (!readOnly && it != folders.end()) folders.erase(it);
}

bool isReadOnlyDataFolder(const fs::path& folder) {
    std::lock_guard lock(g_readOnlyMutex);
    const auto& folders = readOnlyFolders();
    return std::find(folders.begin(), folders.end(), folderKey(folder)) != folders.end();
}

void setAtomicWriteInterruptForTesting(bool interruptBeforeRename) { g_interruptBeforeRename.store(interruptBeforeRename); }

}  // namespace platform
