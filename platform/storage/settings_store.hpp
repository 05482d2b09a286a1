#pragma once
// The persistent key-value settings store (32-bit signed integers and strings) on SQLite.
// Reads come from an in-memory copy of the table and see every change at once. Changes reach the database together,
// in one transaction, when commit() is called: the engine does so at the end of every frame, so a frame of play costs
// at most one commit and no disk sync. A killed process loses at most the changes of its last frame, never an older
// value, and never leaves a torn store.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SettingsStore {
public:
    // Where the values live.
    enum class Backing {
        File,          // the database file, read and written
        ReadOnlyFile,  // the database file, read only: changes last for the session
        Memory,        // no file: nothing was read, nothing is kept
    };

    // Opens (creates) the database file in WAL mode: a commit survives a crash of the process at once and a power
    // cut once it was made durable (commitDurably, or closing the store); the store is never corrupted. A file the database reports as corrupt or not a database is
    // logged, moved aside as "<name>.corrupt" (never deleted) and replaced by a fresh store. A file that cannot be
    // opened for writing otherwise (permissions, a read-only folder) is left where it is and opened for reading,
    // with one warning that nothing will be saved; if even that fails, the store lives in memory (logged).
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);
    // Opens an existing database for reading only, for tools that inspect it: never creates, moves or changes a
    // file. On failure returns null with the reason in `error`.
    static std::unique_ptr<SettingsStore> openForReading(const std::filesystem::path& file, std::string& error);
    // For a run that may not save (another process owns the data folder): the values of the file if it can be
    // read (read only, never created or changed), else none; every change lasts for the session.
    static std::unique_ptr<SettingsStore> openWithoutSaving(const std::filesystem::path& file);
    static std::unique_ptr<SettingsStore> inMemory();  // for tests and tools

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool hasKey(std::string_view key) const;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;  // missing or a string -> fallback
    std::string getString(std::string_view key, std::string_view fallback = "") const;  // missing or an int -> fallback
    void setInt(std::string_view key, std::int32_t value);  // replaces any value of either type
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    enum class Type { Int, String };
    struct Entry {
        std::string key;
        Type type = Type::Int;
        std::int32_t intValue = 0;
        std::string stringValue;
    };
    std::vector<Entry> entries() const;  // sorted by key (byte order)

    Backing backing() const;
    bool savesToDisk() const { return backing() == Backing::File; }  // the real store: what is set is kept

    // Changes not yet in the database: those since the last commit, and those a commit could not write because
    // another program held the database (one warning) or a write failed, as on a full disk (one error per key,
    // and one line with the count of failed attempts when the key is saved again). They are kept, never dropped.
    bool hasPendingWrites() const;
    // Writes the pending changes in one transaction (or none of them); never waits long. The store's close commits
    // what is left, waiting longer.
    void commit();
    // The same, then copies the database's log into its file and syncs it to the disk (the engine does so at scene
    // changes).
    void commitDurably();

    // Test hook: while limited, the database file may not grow any more, as on a full disk.
    void limitFileSizeForTesting(bool limited);

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
