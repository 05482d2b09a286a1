#pragma once
// The persistent data folder and whole-file access.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The data folder that is named, without creating or checking anything: the explicit path if given (from
// --data-dir), else $CUBEHOP_DATA_DIR, else $XDG_DATA_HOME/cubehop, else $HOME/.local/share/cubehop (empty
// variables count as unset; a relative XDG_DATA_HOME is ignored). Empty when none is named (no HOME).
std::filesystem::path namedDataFolder(const std::optional<std::filesystem::path>& explicitPath);

// The game's data folder: the named one, created if missing. When it cannot be used (none named, a file in the
// way, a path under a file, a parent that may not be written) the game falls back to "./cubehop-data" with one
// warning naming both folders; when even that cannot be made, one error and an empty path (no data folder: the
// session keeps everything in memory). Tools that only look must not fall back: they use namedDataFolder.
std::filesystem::path resolveDataFolder(const std::optional<std::filesystem::path>& explicitPath);

// Replaces the file's content atomically: writes the temporary file "<name>.tmp" in the same folder (locked against
// another writer of the same file), flushes and fsyncs it, renames it over the target and fsyncs the folder. A crash
// leaves the old content or the new, never a truncated file, and at most the one temporary file, which the next
// write reuses. Logs an error and returns false on failure (the target is then untouched).
bool writeFileAtomic(const std::filesystem::path& file, std::string_view bytes);

// Every read is bounded: no save or data file of the game comes near this, and a larger one is refused by its
// size before anything is allocated, so a huge or endless file cannot exhaust memory.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{16} << 20;  // 16 MiB

// nullopt when missing, unreadable or larger than maxBytes (the last two logged as warnings).
std::optional<std::string> readFileBytes(const std::filesystem::path& file, std::size_t maxBytes = kMaxDataFileBytes);
// Missing, unreadable or too large -> "".
std::string readTextFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxDataFileBytes);
bool fileExists(const std::filesystem::path& file);                           // a regular file (links followed)
bool deleteFile(const std::filesystem::path& file);  // true when the file is gone (or was never there); no folders

// Removes the leftovers of atomic writes from the folder (not below it): regular files named "<name>.tmp", and
// "<name>.tmp-<pid>-<n>" of older versions; nothing else. Only the folder's owner may call it (a writer of another
// process could be using them). Logs how many it removed, if any.
void sweepTemporaryFiles(const std::filesystem::path& folder);

// While a folder is read-only (another process owns it), writeFileAtomic and deleteFile leave the files in it alone
// and report success: the run said once that nothing it does is saved.
void setReadOnlyDataFolder(const std::filesystem::path& folder, bool readOnly);
bool isReadOnlyDataFolder(const std::filesystem::path& folder);

// Test hook: when set, writeFileAtomic stops right before the rename, as a crash there would (the temporary
// file is left behind), and returns false.
void setAtomicWriteInterruptForTesting(bool interruptBeforeRename);

}  // namespace platform
